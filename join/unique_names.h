// The names already used in one section of the merged configuration, and the renaming of a
// clashing name. Names are compared with letter case ignored (text_case.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quiltera {

// A set of names, letter case ignored, with constant-time search and insertion: a join
// compares every entry with tens of thousands of names.
//
// A merge of one source section first runs NoteOrClash on every name the source's entries
// hold, then renames the clashing ones with MakeUniqueName, and ends with EndMerge. A noted
// name is not in the list during the merge (equal names of one source don't clash with each
// other), but no renaming may make it; at EndMerge it joins the list.
class NameList {
public:
    // Room for `names` more names taking `bytes` more bytes, so that a merge whose counts are
    // known doesn't grow the tables step by step (they still grow when more come).
    void Reserve(std::size_t names, std::size_t bytes);

    // True when the list holds `name`, letter case ignored.
    bool Contains(std::string_view name) const;
    void Add(std::string_view name);

    // True when the list holds `name`. Otherwise the name is noted: reserved for the merge under
    // way, so that MakeUniqueName doesn't make it, and in the list from EndMerge on.
    bool NoteOrClash(std::string_view name);
    // The noted names join the list.
    void EndMerge();

private:
    friend std::string MakeUniqueName(std::string_view name, NameList& names);

    struct Slot {
        std::uint32_t index;  // into names_, + 1; 0 is an empty slot
        std::uint32_t hash;   // the name's hash: most mismatches end here, and a rehash needs it
    };
    struct Name {
        std::uint32_t offset;  // of the folded name in text_: a section's names take one block
        std::uint32_t length : 31;
        std::uint32_t listed : 1;  // in the list now (a noted name is not, until EndMerge)
    };
    std::string_view Folded(const Name& name) const {
        return {text_.data() + name.offset, name.length};
    }
    // The slot of `folded` in slots_: where it is, or the empty one where it would go.
    std::size_t Find(std::string_view folded, std::uint32_t hash) const;
    // The index of `folded` in names_, or names_.size() when it is missing.
    std::size_t IndexOf(std::string_view folded) const;
    // The index of `folded`; when missing it is added, listed or not, and `added` is set.
    std::size_t Insert(std::string_view folded, bool listed, bool& added);
    // Room in slots_ for `names` names in all.
    void MakeRoom(std::size_t names);
    void Rehash(std::size_t slots);

    std::string text_;
    std::vector<Name> names_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> noted_;  // names noted since the last EndMerge
    // By name index: MakeUniqueName's candidates for that name below this suffix are all taken.
    // A search stops at the first free one, so it never passes the number of names. Only the
    // few names that clashed have one, so it isn't kept with every name.
    std::unordered_map<std::uint32_t, std::uint32_t> nextSuffix_;
    mutable std::string scratch_;
};

// name + "_" + c for the smallest c >= 0 whose result the list neither holds nor has noted;
// the result is added to the list. The same result as trying c = 0, 1, 2 ... on every call, in
// time that doesn't grow with the number of earlier clashes of the same name.
std::string MakeUniqueName(std::string_view name, NameList& names);

}  // namespace quiltera
