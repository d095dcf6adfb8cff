#include "join/unique_names.h"

#include <array>
#include <functional>

#include "initext/text_case.h"

namespace quiltera {
namespace {

void Fold(std::string_view text, std::string& folded) {
    static const auto kFolded = [] {
        std::array<char, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[c] = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
        return table;
    }();
    folded.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        folded[i] = kFolded[static_cast<unsigned char>(text[i])];
}

std::uint32_t Hash(std::string_view folded) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(folded));
}

}  // namespace

std::size_t NameList::Find(std::string_view folded, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& entry = slots_[slot];
        if (entry.index == 0 || (entry.hash == hash && Folded(names_[entry.index - 1]) == folded))
            return slot;
    }
}

void NameList::Rehash(std::size_t slots) {
    slots_.assign(slots, Slot{0, 0});
    const std::size_t mask = slots - 1;
    // The names are all different: each goes to the first free slot of its run.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        std::size_t slot = names_[i].hash & mask;
        while (slots_[slot].index != 0) slot = (slot + 1) & mask;
        slots_[slot] = {static_cast<std::uint32_t>(i + 1), names_[i].hash};
    }
}

std::size_t NameList::Insert(std::string_view folded, bool listed, bool& added) {
    // At most half full, so that searches stay short.
    if (2 * (names_.size() + 1) > slots_.size()) Rehash(slots_.empty() ? 64 : 2 * slots_.size());
    const std::uint32_t hash = Hash(folded);
    const std::size_t slot = Find(folded, hash);
    added = slots_[slot].index == 0;
    if (added) {
        names_.push_back({static_cast<std::uint32_t>(text_.size()),
                          static_cast<std::uint32_t>(folded.size()), hash, listed, 0});
        text_ += folded;
        slots_[slot] = {static_cast<std::uint32_t>(names_.size()), hash};
    }
    return slots_[slot].index - 1;
}

std::size_t NameList::IndexOf(std::string_view folded) const {
    if (slots_.empty()) return names_.size();
    const Slot& slot = slots_[Find(folded, Hash(folded))];
    return slot.index == 0 ? names_.size() : slot.index - 1;
}

bool NameList::Contains(std::string_view name) const {
    Fold(name, scratch_);
    const std::size_t index = IndexOf(scratch_);
    return index < names_.size() && names_[index].listed;
}

void NameList::Add(std::string_view name) {
    Fold(name, scratch_);
    bool added = false;
    names_[Insert(scratch_, true, added)].listed = true;
}

bool NameList::NoteOrClash(std::string_view name) {
    Fold(name, scratch_);
    bool added = false;
    const std::size_t index = Insert(scratch_, false, added);
    if (added) noted_.push_back(index);
    return names_[index].listed;
}

void NameList::EndMerge() {
    for (const std::size_t i : noted_) names_[i].listed = true;
    noted_.clear();
}

std::string MakeUniqueName(std::string_view name, NameList& names) {
    std::string candidate;
    Fold(name, candidate);
    const std::size_t stem = candidate.size();
    // Names only ever join the list, and noted ones join it at the end of the merge, so a
    // candidate found taken stays taken: the search may go on where the last one for this name
    // stopped. A name the list doesn't know keeps no such place; its search starts at 0.
    const std::size_t base = names.IndexOf(candidate);
    const bool known = base < names.names_.size();
    std::uint32_t suffix = known ? names.names_[base].nextSuffix : 0;
    for (bool added = false;; ++suffix) {
        candidate.resize(stem);
        candidate += '_';
        candidate += std::to_string(suffix);
        names.Insert(candidate, true, added);
        if (added) {
            if (known) names.names_[base].nextSuffix = suffix + 1;
            return std::string(name).append(candidate, stem);
        }
    }
}

}  // namespace quiltera
