#include "initext/section_toolkit.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "error/error.h"
#include "initext/int_text.h"

namespace quiltera {
namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

unsigned char UpperAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 0x20) : c;
}

std::size_t SkipBlanks(std::string_view line, std::size_t i) {
    while (i < line.size() && IsBlank(static_cast<unsigned char>(line[i]))) ++i;
    return i;
}

// The text between `begin` and `end` without the blanks at its end.
std::string_view TrimEnd(std::string_view line, std::size_t begin, std::size_t end) {
    while (end > begin && IsBlank(static_cast<unsigned char>(line[end - 1]))) --end;
    return line.substr(begin, end - begin);
}

// The entry number of a line shaped like a numbered entry, or nullopt (also when the number is
// too large to name any line).
std::optional<std::int64_t> EntryNumber(std::string_view line) {
    if (!IsNumberedEntry(line)) return std::nullopt;
    std::int64_t number = 0;
    for (std::size_t i = SkipBlanks(line, 0); IsDigit(static_cast<unsigned char>(line[i])); ++i) {
        number = number * 10 + (line[i] - '0');
        if (number > INT32_MAX) return std::nullopt;
    }
    return number;
}

// The count line of a numbered section: its index and value, both -1 when the section has no
// count line (it doesn't match, or would lie past the end of the list).
struct Block {
    int countLine;
    int count;
};

// Nullopt when the header is absent.
std::optional<Block> FindBlock(std::string_view header, std::string_view countKey, int offset,
                               const StringList& lines) {
    const int s = lines.IndexOf(header);
    if (s < 0) return std::nullopt;
    const std::int64_t countLine = static_cast<std::int64_t>(s) + offset;
    if (countLine < 0 || countLine >= lines.Count()) return Block{-1, -1};
    const int at = static_cast<int>(countLine);
    int count = -1;
    try {
        count = ReadCountValue(countKey, lines.Get(at));
    } catch (const ConversionError& error) {
        throw error.OnLine(at);
    }
    return count == -1 ? Block{-1, -1} : Block{at, count};
}

// The block's lines that hold "=", in order, as far as they lie inside the list: entry k of
// the block is the k-th of them.
std::vector<int> EntryLines(const StringList& lines, const Block& block) {
    std::vector<int> entryLines;
    for (int i = 0; i < block.count && i < lines.Count() - block.countLine - 1; ++i) {
        const int line = block.countLine + 1 + i;
        if (lines.Get(line).find('=') != std::string::npos) entryLines.push_back(line);
    }
    return entryLines;
}

}  // namespace

bool IsNumberedEntry(std::string_view line) {
    std::size_t i = SkipBlanks(line, 0);
    const std::size_t digits = i;
    while (i < line.size() && IsDigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == digits) return false;
    i = SkipBlanks(line, i);
    return i < line.size() && line[i] == '=';
}

bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    key = {};
    value = {};
    const std::size_t start = SkipBlanks(line, 0);
    const std::size_t eq = line.find('=', start);
    if (eq == std::string_view::npos) return false;
    key = TrimEnd(line, start, eq);
    value = TrimEnd(line, SkipBlanks(line, eq + 1), line.size());
    return true;
}

bool SplitKeyValue(std::string_view line, std::string& key, std::string& value) {
    std::string_view keyView;
    std::string_view valueView;
    const bool split = SplitKeyValue(line, keyView, valueView);
    key = keyView;
    value = valueView;
    return split;
}

int KeyValueLinesEnd(const StringList& lines, int header) {
    int end = header + 1;
    for (; end < lines.Count(); ++end) {
        const std::string_view line = lines.Get(end);
        const bool isHeader = line.size() >= 2 && line.front() == '[' && line.back() == ']';
        if (isHeader || line.find('=') == std::string::npos) break;
    }
    return end;
}

int ReadCountValue(std::string_view name, std::string_view line) {
    std::string key;
    std::string value;
    if (!SplitKeyValue(line, key, value)) return -1;
    if (key.size() < name.size()) return -1;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (UpperAscii(static_cast<unsigned char>(key[i])) !=
            UpperAscii(static_cast<unsigned char>(name[i])))
            return -1;
    }
    return StrToInt(value);
}

void ReadNumberedBlock(std::string_view header, std::string_view countKey, int offset,
                       StringList& entries, const StringList& lines, int& count) {
    entries.Clear();
    const auto block = FindBlock(header, countKey, offset, lines);
    if (!block) return;
    count = block->count;
    if (count == -1) return;
    std::string key;
    std::string value;
    for (const int line : EntryLines(lines, *block)) {
        SplitKeyValue(lines.Get(line), key, value);
        entries.Add(std::to_string(entries.Count()) + "=" + value);
    }
}

void WriteNumberedBlock(std::string_view header, std::string_view countKey, int offset,
                        const StringList& entries, StringList& lines, int& count) {
    const auto block = FindBlock(header, countKey, offset, lines);
    if (!block) return;
    count = block->count;
    if (entries.Count() < count) count = entries.Count();
    if (count == -1) return;
    const std::vector<int> entryLines = EntryLines(lines, *block);
    std::vector<bool> written(entryLines.size(), false);
    int placed = 0;
    for (int e = 0; e < entries.Count(); ++e) {
        const std::string_view entry = entries.Get(e);
        const auto number = EntryNumber(entry);
        if (!number || *number >= static_cast<std::int64_t>(entryLines.size())) continue;
        const auto n = static_cast<std::size_t>(*number);
        // The first entry that names a line keeps it, as the earlier entries win when the list
        // is longer than the block.
        if (written[n]) continue;
        written[n] = true;
        lines.Put(entryLines[n], entry);
        ++placed;
    }
    count = placed;
}

}  // namespace quiltera
