// The names already used in one section of the merged configuration, and the renaming of a
// clashing name. Names are compared with letter case ignored (text_case.h).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quiltera {

class NameList {
public:
    // True when the list holds `name`, letter case ignored.
    bool Contains(std::string_view name) const;
    void Add(std::string_view name);

private:
    friend std::string MakeUniqueName(std::string_view name, NameList& names);

    std::unordered_set<std::string> folded_;
    // Per folded name, a suffix below which every candidate is known to be taken.
    std::unordered_map<std::string, long long> nextSuffix_;
};

// name + "_" + c for the smallest c >= 0 whose result the list doesn't hold; the result is
// added to the list. The same result as trying c = 0, 1, 2 ... on every call, in time that
// doesn't grow with the number of earlier clashes of the same name.
std::string MakeUniqueName(std::string_view name, NameList& names);

}  // namespace quiltera
