// The layer line record: any line is taken apart without a crash, a record's rebuilt line reads
// back as the same record, and every change either holds or is refused with the record as it
// was. Input: the first line is a text to set, the rest the layer line.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dispprop/layer_line.h"
#include "error/error.h"
#include "fuzz/fuzz_input.h"

using namespace quiltera;

namespace {

void CheckFieldsRoundTrip(std::string_view line) {
    const int count = CountFields(line, '=');
    std::vector<std::string> fields(static_cast<std::size_t>(count));
    SplitFields(line, '=', count, fields);
    const std::string joined = JoinFields(line, '=', count, fields);
    // Only the number of fields is compared here, not their text.
    fuzz::Check(CountFields(joined, '=') == count, "joined fields count as many");
}

// Works on its own copy of the record, so the caller's stays as read. Check aborts rather than
// throws, so the catch below sees only what the record's own calls throw.
void CheckSetName(LayerLine record, const std::string& text) {
    const std::string before = record.Rebuild();
    try {
        record.SetName1(text);
        fuzz::Check(IsSingleField(text) && record.Name1() == text, "name set");
    } catch (const Error&) {
        // A refusal must come from a text that isn't a single field, and the rebuilt line shows
        // that nothing was half changed.
        fuzz::Check(!IsSingleField(text) && record.Rebuild() == before, "refused name");
    }
}

void CheckLevels(LayerLine record) {
    for (int block = 0; block < record.DetailBlocks(); ++block) {
        for (int field = 0; field < kLevelFieldsPerBlock; ++field) {
            // The result is dropped: the call only has to survive whatever text the field holds.
            record.LevelText(block, field);
            try {
                const int level = record.Level(block, field);
                // A level of INT_MAX is set back unchanged, since adding 1 would overflow a signed
                // int, which is undefined.
                record.SetLevel(block, field, level < INT_MAX ? level + 1 : level);
            } catch (const ConversionError&) {
                // Text that isn't a number gives way to the field's own index, so field 2 must
                // then read back as 2.
                record.SetLevel(block, field, field);
                fuzz::Check(record.Level(block, field) == field, "level set");
            }
        }
    }
    const auto again = LayerLine::Read(record.Rebuild());
    fuzz::Check(again && again->DetailBlocks() == record.DetailBlocks(), "changed line reads");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    // Without a newline, substr(0, npos) takes the whole input as the text to set and the layer
    // line is empty.
    const std::string text(input.substr(0, newline));
    const std::string_view line =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    CheckFieldsRoundTrip(line);
    const auto record = LayerLine::Read(line);
    if (!record) return 0;
    const std::string rebuilt = record->Rebuild();
    const auto again = LayerLine::Read(rebuilt);
    // Compared with the first rebuild, not with the input line. Check doesn't return on false, so
    // `again` holds a record in the lines below.
    fuzz::Check(again && again->Rebuild() == rebuilt, "rebuilt line reads back the same");
    fuzz::Check(again->Name1() == record->Name1() && again->Name2() == record->Name2() &&
                    again->Colour() == record->Colour() && again->Style() == record->Style() &&
                    again->DetailBlocks() == record->DetailBlocks(),
                "rebuilt record keeps its fields");
    CheckSetName(*record, text);
    CheckLevels(*record);
    return 0;
}
