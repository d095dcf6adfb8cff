#include "join/lay_color.h"

#include "initext/section_toolkit.h"

namespace quiltera {
namespace {

constexpr std::string_view kKey = "LAY_COLOR=";
constexpr std::string_view kHeader = "[COLORS4BITS]";

bool Blank(char c) { return IsBlank(static_cast<unsigned char>(c)); }

std::size_t SkipBlanks(std::string_view line, std::size_t i) {
    while (i < line.size() && Blank(line[i])) ++i;
    return i;
}

std::size_t SkipToken(std::string_view line, std::size_t i) {
    while (i < line.size() && !Blank(line[i])) ++i;
    return i;
}

// Where the count token starts: after the first "=" and the blanks that follow it.
std::size_t CountStart(std::string_view line) {
    const std::size_t eq = line.find('=');
    return SkipBlanks(line, eq == std::string_view::npos ? line.size() : eq + 1);
}

// An optional sign and the leading digits; saturated far beyond any real count or number.
long long LeadingNumber(std::string_view token) {
    constexpr long long kLimit = 1'000'000'000'000LL;
    std::size_t i = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) ++i;
    long long value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        if (value < kLimit) value = value * 10 + (token[i] - '0');
    }
    return negative ? -value : value;
}

// The line below a colour header is its LAY_COLOR line only when it is a key line: a section
// without one (the header last, or another header or a blank line right below it) must not
// have that next line taken for it and overwritten.
bool HasColourLine(const StringList& lines, int header) {
    return header + 1 < lines.Count() && lines.Get(header + 1).find('=') != std::string::npos;
}

}  // namespace

std::string ShiftLayColorLine(std::string_view line, int offset) {
    std::string result(kKey);
    std::size_t i = CountStart(line);
    std::size_t end = SkipToken(line, i);
    result += line.substr(i, end - i);
    const long long count = LeadingNumber(line.substr(i, end - i));
    i = end;
    for (long long entry = 0; entry < count; ++entry) {
        std::size_t start = SkipBlanks(line, i);
        if (start == line.size()) break;
        end = SkipToken(line, start);
        long long layer = LeadingNumber(line.substr(start, end - start));
        if (layer >= 0) layer += offset;
        result += ' ';
        result += std::to_string(layer);
        i = end;
        for (int carried = 0; carried < 2; ++carried) {
            start = SkipBlanks(line, i);
            if (start == line.size()) break;
            end = SkipToken(line, start);
            result += start - i == 1 ? line.substr(i, 1) : std::string_view(" ");
            result += line.substr(start, end - start);
            i = end;
        }
    }
    return result;
}

std::string MergeLayColorLines(std::string_view first, std::string_view second) {
    long long total = 0;
    std::string rest;
    for (const std::string_view line : {first, second}) {
        const std::size_t start = CountStart(line);
        const std::size_t end = SkipToken(line, start);
        total += LeadingNumber(line.substr(start, end - start));
        rest += line.substr(end);
    }
    return std::string(kKey) + std::to_string(total) + rest;
}

void MergeColourSection(StringList& merged, const StringList& source, int layerOffset) {
    const int s = source.IndexOf(kHeader);
    if (s < 0 || !HasColourLine(source, s)) return;
    std::string shifted = ShiftLayColorLine(source.Get(s + 1), layerOffset);
    const int h = merged.IndexOf(kHeader);
    if (h < 0) {
        merged.InsertLines(merged.Count(),
                           std::vector<std::string>{"", std::string(source.Get(s)), shifted});
    } else if (!HasColourLine(merged, h)) {
        merged.Insert(h + 1, std::move(shifted));
    } else {
        merged.Put(h + 1, MergeLayColorLines(merged.Get(h + 1), shifted));
    }
}

}  // namespace quiltera
