/*
 * Checks how the colour line of a source map is moved to new layer numbers and joined to the
 * merged configuration. ShiftLayColorLine adds an offset to the first token of each counted entry,
 * and MergeLayColorLines adds up two counts and strings the entries together without shifting
 * them. MergeColourSection does both within whole files: it finds the [COLORS4BITS] sections,
 * shifts the source's line and then merges, inserts or appends it.
 */
#include "join/lay_color.h"

#include <gtest/gtest.h>

#include <vector>

namespace quiltera {
namespace {

// A line is a count followed by entries of three tokens, of which the first is shifted and the
// other two are carried as text. With offset 10, "2 0 12 3 5 9 1" has the entries "0 12 3" and "5
// 9 1", which become "10 12 3" and "15 9 1".
TEST(ShiftLayColorLine, Cases) {
    struct Case {
        std::string line;
        int offset;
        std::string shifted;
    };
    // The key is written anew as "LAY_COLOR=" whatever stood before the "=", even when there is
    // none. In the last case the count "1x" is read as 1 but carried unchanged, while "3y" is read
    // as 3 and replaced by 5.
    const Case cases[] = {
        {"LAY_COLOR=1 0 9 1", 4, "LAY_COLOR=1 4 9 1"},
        {"LAY_COLOR=2 0 12 3 5 9 1", 10, "LAY_COLOR=2 10 12 3 15 9 1"},
        {"lay_color = 1 0 9 1", 4, "LAY_COLOR=1 4 9 1"},              // any key, blanks after "="
        {"LAY_COLOR=2 -1 7 7 3 8 8", 5, "LAY_COLOR=2 -1 7 7 8 8 8"},  // negative carried
        {"LAY_COLOR=0", 5, "LAY_COLOR=0"},
        {"LAY_COLOR=", 5, "LAY_COLOR="},
        {"no equals", 5, "LAY_COLOR="},
        // Tokens of any length.
        {"LAY_COLOR=1000 1234 abcd efgh", 1, "LAY_COLOR=1000 1235 abcd efgh"},
        {"LAY_COLOR=1 99999999999 a b", 1, "LAY_COLOR=1 100000000000 a b"},
        // A single blank before a carried token is kept as it is; longer runs become one space.
        {"LAY_COLOR=1 0\t9\t1", 2, "LAY_COLOR=1 2\t9\t1"},
        {"LAY_COLOR=1   0   9  1", 2, "LAY_COLOR=1 2 9 1"},
        {"LAY_COLOR=2 0 9 1  1 8 8", 2, "LAY_COLOR=2 2 9 1 3 8 8"},
        // A count larger than the entries stops at the end of the line, trailing blanks too.
        {"LAY_COLOR=3 0 9 1", 2, "LAY_COLOR=3 2 9 1"},
        {"LAY_COLOR=3 0 9 1   ", 2, "LAY_COLOR=3 2 9 1"},
        {"LAY_COLOR=2 0 9", 2, "LAY_COLOR=2 2 9"},
        // Text after the counted entries is not carried.
        {"LAY_COLOR=1 0 9 1 5 5 5", 2, "LAY_COLOR=1 2 9 1"},
        // Numbers are a sign and the leading digits.
        {"LAY_COLOR=1x 3y a b", 2, "LAY_COLOR=1x 5 a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ShiftLayColorLine(c.line, c.offset), c.shifted);
    }
}

// The second line has to be shifted beforehand, as its numbers are taken over as they are.
TEST(MergeLayColorLines, Cases) {
    struct Case {
        std::string first, second, merged;
    };
    // An empty count adds nothing, so "" and 1 give 1. Entries aren't checked against the count:
    // "1000 x" and "1 y" give 1001 followed by "x y".
    const Case cases[] = {
        {"LAY_COLOR=1 0 12 3", "LAY_COLOR=1 4 9 1", "LAY_COLOR=2 0 12 3 4 9 1"},
        {"LAY_COLOR=0", "LAY_COLOR=2 3 1 1 4 2 2", "LAY_COLOR=2 3 1 1 4 2 2"},
        {"LAY_COLOR= 2 0 1 1 1 2 2", "LAY_COLOR=1 5 5 5", "LAY_COLOR=3 0 1 1 1 2 2 5 5 5"},
        {"LAY_COLOR=1000 x", "LAY_COLOR=1 y", "LAY_COLOR=1001 x y"},
        {"LAY_COLOR=", "LAY_COLOR=1 4 9 1", "LAY_COLOR=1 4 9 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " + " + c.second);
        EXPECT_EQ(MergeLayColorLines(c.first, c.second), c.merged);
    }
}

TEST(MergeColourSection, Cases) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        Lines merged, source, result;
    };
    // In the first case the source's "1 0 9 1" is shifted by 4 to "1 4 9 1" and then merged with
    // "1 0 12 3" into "2 0 12 3 4 9 1". Headers match in any letter case, but as whole lines. A
    // merged header keeps its own spelling, and an appended one takes the source's. Other lines of
    // the source, such as "A=1" and "B=2", aren't copied.
    const Case cases[] = {
        {"both have it: the line is merged",
         {"[COLORS4BITS]", "LAY_COLOR=1 0 12 3", "X=1"},
         {"[colors4bits]", "LAY_COLOR=1 0 9 1"},
         {"[COLORS4BITS]", "LAY_COLOR=2 0 12 3 4 9 1", "X=1"}},
        {"only the source has it: appended after an empty line",
         {"[LAYERS]"},
         {"A=1", "[Colors4Bits]", "LAY_COLOR=1 0 9 1", "B=2"},
         {"[LAYERS]", "", "[Colors4Bits]", "LAY_COLOR=1 4 9 1"}},
        {"the merged header is the last line: the shifted line goes below it",
         {"[LAYERS]", "[COLORS4BITS]"},
         {"[COLORS4BITS]", "LAY_COLOR=1 0 9 1"},
         {"[LAYERS]", "[COLORS4BITS]", "LAY_COLOR=1 4 9 1"}},
        {"the source's header is its last line: nothing",
         {"[COLORS4BITS]", "LAY_COLOR=1 0 12 3"},
         {"[COLORS4BITS]"},
         {"[COLORS4BITS]", "LAY_COLOR=1 0 12 3"}},
        {"the merged section has no colour line: the shifted line goes below the header",
         {"[COLORS4BITS]", "[ICS_FILE]", "icons.ics"},
         {"[COLORS4BITS]", "LAY_COLOR=1 0 9 1"},
         {"[COLORS4BITS]", "LAY_COLOR=1 4 9 1", "[ICS_FILE]", "icons.ics"}},
        {"the source's section has no colour line: nothing",
         {"[COLORS4BITS]", "LAY_COLOR=1 0 12 3"},
         {"[COLORS4BITS]", "", "[POI]"},
         {"[COLORS4BITS]", "LAY_COLOR=1 0 12 3"}},
        {"the source lacks it: nothing",
         {"[COLORS4BITS]", "LAY_COLOR=1 0 12 3"},
         {"[LAYERS]", "LAY_COLOR=1 0 9 1"},
         {"[COLORS4BITS]", "LAY_COLOR=1 0 12 3"}},
        {"a header with a blank is another line",
         {"[COLORS4BITS] ", "LAY_COLOR=1 0 12 3"},
         {"[COLORS4BITS]", "LAY_COLOR=1 0 9 1"},
         {"[COLORS4BITS] ", "LAY_COLOR=1 0 12 3", "", "[COLORS4BITS]", "LAY_COLOR=1 4 9 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StringList merged(c.merged);
        // The merged list is changed in place. The offset is 4 in each case, so a source number of
        // 0 shows up as 4 wherever its line was taken over.
        MergeColourSection(merged, StringList(c.source), 4);
        EXPECT_EQ(merged.Lines(), c.result);
    }
}

}  // namespace
}  // namespace quiltera
