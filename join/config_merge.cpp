#include "join/config_merge.h"

#include <string>
#include <vector>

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
int CountAt(const SectionShape& shape, const StringList& lines, int header) {
    const int at = header + shape.countOffset;
    if (at >= lines.Count()) return -1;
    return ReadCountValue(shape.countKey, lines.Get(at));
}

// A block whose count is real: not negative and with that many lines below the count line.
bool Holds(const StringList& lines, const Block& block) {
    return block.count >= 0 && block.count < lines.Count() - block.countLine;
}

}  // namespace

std::optional<MergeCounts> MergeNumberedSection(const SectionShape& shape, StringList& target,
                                                const StringList& source) {
    const int targetHeader = target.IndexOf(shape.header);
    const int sourceHeader = source.IndexOf(shape.header);
    if (targetHeader < 0 || sourceHeader < 0) return std::nullopt;
    const Block to{targetHeader + shape.countOffset, CountAt(shape, target, targetHeader)};
    const Block from{sourceHeader + shape.countOffset, CountAt(shape, source, sourceHeader)};
    if (!Holds(target, to) || !Holds(source, from)) return std::nullopt;

    std::string key;
    std::string value;
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(from.count));
    for (int i = 0; i < from.count; ++i) {
        if (!SplitKeyValue(source.Get(from.countLine + 1 + i), key, value)) return std::nullopt;
        values.push_back(value);
    }

    NameList names;
    for (int e = 0; e < to.count; ++e) {
        if (SplitKeyValue(target.Get(to.countLine + 1 + e), key, value))
            names.Add(GetField(value, shape.nameField, shape.separator));
    }
    std::vector<std::string> entries;
    entries.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::string& v = values[i];
        const std::string name = GetField(v, shape.nameField, shape.separator);
        if (names.Contains(name))
            v = ReplaceField(v, shape.nameField, MakeUniqueName(name, names), shape.separator);
        entries.push_back(std::to_string(to.count + static_cast<int>(i)) + "=" + v);
    }

    target.Put(to.countLine, std::string(shape.countKey) + "=" + std::to_string(to.count + from.count));
    target.InsertLines(to.countLine + 1 + to.count, std::move(entries));
    return MergeCounts{to.count, from.count};
}

void CarryIconFileSection(StringList& merged, const StringList& source) {
    constexpr std::string_view kHeader = "[ICS_FILE]";
    if (merged.IndexOf(kHeader) >= 0) return;
    const int t = source.IndexOf(kHeader);
    if (t < 0) return;
    std::vector<std::string> lines{"", source.Get(t)};
    if (t + 1 < source.Count()) lines.push_back(source.Get(t + 1));
    merged.InsertLines(merged.Count(), std::move(lines));
}

}  // namespace quiltera
