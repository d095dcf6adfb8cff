#include "join/config_merge.h"

#include <string>
#include <string_view>
#include <vector>

#include "initext/int_text.h"
#include "initext/section_toolkit.h"
#include "join/fields.h"
#include "join/unique_names.h"

namespace quiltera {
namespace {

// A numbered section found in a list: the count line's index and value.
struct Block {
    int countLine;
    int count;
};

// The count value at header + offset, -1 when the line lies past the end or isn't a count line.
int CountAt(const SectionShape& shape, const StringList& lines, int header, bool inSource) {
    const int at = header + shape.countOffset;
    if (at >= lines.Count()) return -1;
    try {
        return ReadCountValue(shape.countKey, lines.Get(at));
    } catch (const ConversionError& error) {
        throw MergeCountError(error.OnLine(at), inSource);
    }
}

// A block whose count is real: not negative and with that many lines below the count line.
bool Holds(const StringList& lines, const Block& block) {
    return block.count >= 0 && block.count < lines.Count() - block.countLine;
}

// The names of the target's entries, afresh.
void FillNames(const SectionShape& shape, const StringList& target, const Block& to,
               SectionNames& names) {
    names.names = NameList();
    names.names.Reserve(static_cast<std::size_t>(to.count), 0);
    std::string_view key;
    std::string_view value;
    for (int e = 0; e < to.count; ++e) {
        if (SplitKeyValue(target.Get(to.countLine + 1 + e), key, value))
            names.names.Add(FieldView(value, shape.nameField, shape.separator));
    }
    names.filled = true;
}

// "<number>=<value>" into `entry`, the number written straight in.
void MakeEntry(int number, std::string_view value, std::string& entry) {
    entry.clear();
    AppendDecimal(entry, number);
    entry += '=';
    entry += value;
}

// The source's entries numbered on from `first`, clashing names renamed against `names`
// (noted there, and renamed ones added; EndMerge is the caller's).
StringList SourceEntries(const SectionShape& shape, const StringList& source, const Block& from,
                         int first, NameList& names) {
    // Views into the source, which stays as it is throughout.
    const auto count = static_cast<std::size_t>(from.count);
    std::vector<std::string_view> values(count);
    std::vector<std::string_view> sourceNames(count);
    std::size_t nameBytes = 0;
    // The entries' bytes: the values and the numbers, renamings aside.
    std::size_t entryBytes = 0;
    std::string_view key;
    for (std::size_t i = 0; i < count; ++i) {
        SplitKeyValue(source.Get(from.countLine + 1 + static_cast<int>(i)), key, values[i]);
        sourceNames[i] = FieldView(values[i], shape.nameField, shape.separator);
        nameBytes += sourceNames[i].size();
        entryBytes += values[i].size() + 8;
    }
    names.Reserve(count, nameBytes);
    // Every source name is known before the first renaming, so that none makes a name that a
    // later source entry holds. No name is made before, so a clash is one with the target.
    // An entry without a name has nothing to clash with: renaming it would change another field.
    std::vector<bool> clashes(count, false);
    for (std::size_t i = 0; i < count; ++i)
        clashes[i] = !sourceNames[i].empty() && names.NoteOrClash(sourceNames[i]);
    StringList entries;
    entries.ReserveBytes(entryBytes);
    std::string entry;
    for (std::size_t i = 0; i < count; ++i) {
        const int number = first + static_cast<int>(i);
        if (!clashes[i]) {
            MakeEntry(number, values[i], entry);
        } else {
            const std::string name = MakeUniqueName(sourceNames[i], names);
            MakeEntry(number, ReplaceField(values[i], shape.nameField, name, shape.separator),
                      entry);
        }
        entries.Add(entry);
    }
    return entries;
}

}  // namespace

std::optional<MergeCounts> MergeNumberedSection(const SectionShape& shape, StringList& target,
                                                const StringList& source) {
    SectionNames names;
    return MergeNumberedSection(shape, target, source, names);
}

std::optional<MergeCounts> MergeNumberedSection(const SectionShape& shape, StringList& target,
                                                const StringList& source, SectionNames& names) {
    const int targetHeader = target.IndexOf(shape.header);
    const int sourceHeader = source.IndexOf(shape.header);
    if (targetHeader < 0 || sourceHeader < 0) return std::nullopt;
    const Block to{targetHeader + shape.countOffset, CountAt(shape, target, targetHeader, false)};
    const Block from{sourceHeader + shape.countOffset, CountAt(shape, source, sourceHeader, true)};
    if (!Holds(target, to) || !Holds(source, from)) return std::nullopt;

    // Every source entry must hold "=", checked before anything changes.
    for (int i = 0; i < from.count; ++i) {
        if (source.Get(from.countLine + 1 + i).find('=') == std::string::npos) return std::nullopt;
    }

    if (!names.filled || names.entries != to.count) FillNames(shape, target, to, names);
    StringList entries = SourceEntries(shape, source, from, to.count, names.names);
    // For the next merge: exactly the names of the target's entries, as a fresh list would hold.
    names.names.EndMerge();
    names.entries = to.count + from.count;

    target.Put(to.countLine,
               std::string(shape.countKey) + "=" + std::to_string(to.count + from.count));
    target.InsertLines(to.countLine + 1 + to.count, std::move(entries));
    return MergeCounts{to.count, from.count};
}

void CarryIconFileSection(StringList& merged, const StringList& source) {
    constexpr std::string_view kHeader = "[ICS_FILE]";
    if (merged.IndexOf(kHeader) >= 0) return;
    const int t = source.IndexOf(kHeader);
    if (t < 0) return;
    std::vector<std::string> lines{"", std::string(source.Get(t))};
    if (t + 1 < source.Count()) lines.emplace_back(source.Get(t + 1));
    merged.InsertLines(merged.Count(), lines);
}

}  // namespace quiltera
