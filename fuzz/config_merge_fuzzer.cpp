// The merges of one export.cfg into another: the numbered sections, the colour line and the
// icon file section. Input: the merged configuration, then a line "%%%%" and the source.
// Nothing crashes, a refused merge changes nothing, and a merge that carries the target's
// names from one merge to the next gives what merges that start afresh give.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "error/error.h"
#include "fuzz/fuzz_input.h"
#include "join/config_merge.h"
#include "join/lay_color.h"

using namespace quiltera;

namespace {

// Merges the source twice, once carrying the names and once without; the layer offset of the
// last merge, or -1.
int CheckSection(const SectionShape& shape, StringList& merged, const StringList& source) {
    StringList fresh = merged;
    SectionNames names;
    int offset = -1;
    for (int round = 0; round < 2; ++round) {
        const StringList before = merged;
        const auto carried = MergeNumberedSection(shape, merged, source, names);
        const auto plain = MergeNumberedSection(shape, fresh, source);
        fuzz::Check(carried.has_value() == plain.has_value() && merged == fresh,
                    "carried names merge as fresh ones");
        if (!carried) {
            fuzz::Check(merged == before, "a refused merge changes nothing");
            break;
        }
        fuzz::Check(carried->targetCount >= 0 && carried->sourceCount >= 0, "counts");
        offset = carried->targetCount;
    }
    return offset;
}

void CheckColourLines(const StringList& merged, const StringList& source) {
    const int lines = std::min(source.Count(), 32);
    for (int i = 0; i < lines; ++i) {
        const std::string_view line = source.Get(i);
        ShiftLayColorLine(line, i);
        if (merged.Count() > 0) MergeLayColorLines(merged.Get(0), line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts =
        fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), 1);
    StringList merged = StringList::FromText(parts[0].bytes);
    const StringList source =
        StringList::FromText(parts.size() > 1 ? std::string_view(parts[1].bytes) : "");
    try {
        int layerOffset = CheckSection(kLayersSection, merged, source);
        CheckSection(kGroupsSection, merged, source);
        CheckSection(kPoiSection, merged, source);
        MergeColourSection(merged, source, std::max(layerOffset, 0));
    } catch (const ConversionError&) {
        // a count that isn't a number: the expected refusal
    }
    CarryIconFileSection(merged, source);
    CheckColourLines(merged, source);
    return 0;
}
