// Loading a text into a string list and the section toolkit on it. Input: a first line
// "<offset> <header> <count key>" (offset 0..9), the rest the text. The split into lines keeps
// every byte, and reading and writing a numbered block neither crashes nor adds or removes a
// line, whatever the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "error/error.h"
#include "fuzz/fuzz_input.h"
#include "initext/section_toolkit.h"
#include "initext/string_list.h"

using namespace quiltera;

namespace {

struct Block {
    int offset = 1;
    std::string header = "[LAYERS]";
    std::string countKey = "NUMBER";
};

Block ReadBlock(std::string_view line) {
    Block block;
    if (line.empty()) return block;
    if (line[0] >= '0' && line[0] <= '9') block.offset = line[0] - '0';
    const std::size_t a = line.find(' ');
    if (a == std::string_view::npos) return block;
    const std::size_t b = line.find(' ', a + 1);
    block.header = std::string(line.substr(a + 1, b == std::string_view::npos ? b : b - a - 1));
    if (b != std::string_view::npos) block.countKey = std::string(line.substr(b + 1));
    return block;
}

void CheckLines(std::string_view text, const StringList& lines) {
    std::size_t kept = 0;
    for (const auto& line : lines.Lines()) {
        fuzz::Check(line.find_first_of("\r\n") == std::string::npos, "a line holds no line end");
        kept += line.size();
        std::string key, value;
        fuzz::Check(SplitKeyValue(line, key, value) == (line.find('=') != std::string::npos),
                    "key and value exactly when there is '='");
        IsNumberedEntry(line);
    }
    std::size_t ends = 0;
    for (char c : text) ends += c == '\r' || c == '\n';
    fuzz::Check(kept + ends == text.size(), "every byte but line ends is kept");
    fuzz::Check(StringList::FromText(lines.ToText()) == lines, "saved text loads the same lines");
}

void CheckBlock(const Block& block, const StringList& lines) {
    try {
        StringList entries;
        int count = -2;
        ReadNumberedBlock(block.header, block.countKey, block.offset, entries, lines, count);
        if (count >= 0) fuzz::Check(entries.Count() <= count, "no more entries than counted");
        StringList written = lines;
        int writtenCount = -2;
        WriteNumberedBlock(block.header, block.countKey, block.offset, entries, written,
                           writtenCount);
        fuzz::Check(written.Count() == lines.Count(), "writing adds or removes no line");
        StringList again;
        int againCount = -2;
        ReadNumberedBlock(block.header, block.countKey, block.offset, again, written, againCount);
        fuzz::Check(againCount == count && again == entries, "written block reads the same");
    } catch (const ConversionError&) {
        // a count that isn't a number: the expected refusal
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const Block block = ReadBlock(input.substr(0, newline));
    const std::string_view text =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    const StringList lines = StringList::FromText(text);
    CheckLines(text, lines);
    lines.IndexOf(block.header);
    CheckBlock(block, lines);
    return 0;
}
