#include "join/unique_names.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "initext/int_text.h"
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

// Eight bytes a step, multiplied and folded in, with a final mix: names are hashed for every
// entry of a join, and a byte a step was a good part of its time. The slot is taken from the
// high bits.
std::uint32_t Hash(std::string_view folded) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
    std::uint64_t hash = folded.size() * kMultiplier;
    const auto mixIn = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= folded.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, folded.data() + i, 8);
        mixIn(word);
    }
    if (i < folded.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, folded.data() + i, folded.size() - i);
        mixIn(word);
    }
    hash *= 0xBF58476D1CE4E5B9u;
    return static_cast<std::uint32_t>(hash >> 32);
}

// At least `needed`, growing by a quarter: a join's tables grow merge by merge, and doubling
// would hold up to twice what they need. Still linear.
std::size_t Grown(std::size_t capacity, std::size_t needed) {
    return needed <= capacity ? capacity : std::max(needed, capacity + capacity / 4);
}

// Slots for `names` names: at most two thirds full, so that searches stay short.
std::size_t SlotsFor(std::size_t names) { return names + names / 2 + 1; }

}  // namespace

std::size_t NameList::Find(std::string_view folded, std::uint32_t hash) const {
    const std::size_t size = slots_.size();
    // The hash scaled to the table: any table size will do.
    std::size_t slot = static_cast<std::size_t>((std::uint64_t{hash} * size) >> 32);
    for (;; slot = slot + 1 == size ? 0 : slot + 1) {
        const Slot& entry = slots_[slot];
        if (entry.index == 0 || (entry.hash == hash && Folded(names_[entry.index - 1]) == folded))
            return slot;
    }
}

void NameList::Rehash(std::size_t slots) {
    std::vector<Slot> old(slots, Slot{0, 0});
    old.swap(slots_);
    // The names are all different: each goes to the first free slot of its run.
    for (const Slot& entry : old) {
        if (entry.index == 0) continue;
        std::size_t slot = static_cast<std::size_t>((std::uint64_t{entry.hash} * slots) >> 32);
        while (slots_[slot].index != 0) slot = slot + 1 == slots ? 0 : slot + 1;
        slots_[slot] = entry;
    }
}

void NameList::MakeRoom(std::size_t names) {
    if (SlotsFor(names) > slots_.size())
        Rehash(Grown(slots_.size(), std::max<std::size_t>(SlotsFor(names), 64)));
}

void NameList::Reserve(std::size_t names, std::size_t bytes) {
    const std::size_t total = names_.size() + names;
    names_.reserve(Grown(names_.capacity(), total));
    text_.reserve(Grown(text_.capacity(), text_.size() + bytes));
    MakeRoom(total);
}

std::size_t NameList::Insert(std::string_view folded, bool listed, bool& added) {
    MakeRoom(names_.size() + 1);
    const std::uint32_t hash = Hash(folded);
    const std::size_t slot = Find(folded, hash);
    added = slots_[slot].index == 0;
    if (added) {
        names_.reserve(Grown(names_.capacity(), names_.size() + 1));
        text_.reserve(Grown(text_.capacity(), text_.size() + folded.size()));
        names_.push_back({static_cast<std::uint32_t>(text_.size()),
                          static_cast<std::uint32_t>(folded.size()), listed ? 1u : 0u});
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
    names_[Insert(scratch_, true, added)].listed = 1;
}

bool NameList::NoteOrClash(std::string_view name) {
    Fold(name, scratch_);
    bool added = false;
    const std::size_t index = Insert(scratch_, false, added);
    if (added) noted_.push_back(static_cast<std::uint32_t>(index));
    return names_[index].listed;
}

void NameList::EndMerge() {
    for (const std::uint32_t i : noted_) names_[i].listed = true;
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
    std::uint32_t* next = known ? &names.nextSuffix_[static_cast<std::uint32_t>(base)] : nullptr;
    std::uint32_t suffix = next ? *next : 0;
    for (bool added = false;; ++suffix) {
        candidate.resize(stem);
        candidate += '_';
        AppendDecimal(candidate, suffix);
        names.Insert(candidate, true, added);
        if (added) {
            if (next) *next = suffix + 1;
            return std::string(name).append(candidate, stem);
        }
    }
}

}  // namespace quiltera
