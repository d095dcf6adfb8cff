#include "join/unique_names.h"

#include "initext/text_case.h"

namespace quiltera {
namespace {

std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

bool NameList::Contains(std::string_view name) const { return folded_.count(Folded(name)) != 0; }

void NameList::Add(std::string_view name) { folded_.insert(Folded(name)); }

std::string MakeUniqueName(std::string_view name, NameList& names) {
    // Names only ever join the list, so a candidate found taken stays taken: the search may
    // go on where the last one for this name stopped.
    const std::string folded = Folded(name);
    long long& suffix = names.nextSuffix_[folded];
    for (;; ++suffix) {
        const std::string tag = "_" + std::to_string(suffix);
        if (names.folded_.insert(folded + tag).second) {
            ++suffix;
            return std::string(name) + tag;
        }
    }
}

}  // namespace quiltera
