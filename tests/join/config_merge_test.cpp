/*
 * Checks how sections of one configuration are joined into another: numbered entries are appended
 * with new numbers and distinct names, the count line is rewritten, and an icon section is carried
 * over if the target has none. Tables of target, source and expected lines cover renaming, refused
 * sections and counts that are no numbers. Two more tests run a pair of lists side by side,
 * differing in whether names are kept or insertions held aside, and require equal results. The
 * last one follows a whole join: layers, groups and poi, then the colour section, which needs the
 * target count of the layers merge, then the icon section.
 */
#include "join/config_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "error/error.h"
#include "join/lay_color.h"

namespace quiltera {
namespace {

using Lines = std::vector<std::string>;

// A source name clashes if the target holds it, or if a renaming in the same merge has made it. It
// then gets "_" and the first number from 0 whose result neither target nor source holds, letter
// case ignored. With Inn in the target and Inn, INN_1 and inn_0 in the source, _0 and _1 are
// taken, so Inn becomes Inn_2. Two equal source names that the target lacks both stay as they are.
TEST(MergeNumberedSection, AppendsRenumbersAndRenames) {
    struct Case {
        const char* what;
        // The shape settles the header, the key of the count line and its distance below the
        // header, and where the name lies in a value: the whole value for groups, the second field
        // for layers, the text before the comma for poi.
        const SectionShape* shape;
        Lines target, source, result;
        // Both counts are those read before the merge. Their sum is the new count line: 2 and 3
        // give CAT_NUMBER=5 in the first poi case.
        int targetCount, sourceCount;
    };
    // In the layers case the source keys 5 and 9 become 2 and 3, numbered on from the target's
    // count of 2. ROADS meets Roads, and the suffix goes right after the name field, so the tab
    // and double blank around it survive: "4\tROADS_0  12 0". The new entries go in after the
    // target's second entry, above the empty line.
    const Case cases[] = {
        {"groups: a clash gets _0, the rest stays",
         &kGroupsSection,
         {"[GROUPS]", "NUMBER=2", "0=Water", "1=Roads"},
         {"[GROUPS]", "NUMBER=2", "0=Roads", "1=Rail"},
         {"[GROUPS]", "NUMBER=4", "0=Water", "1=Roads", "2=Roads_0", "3=Rail"},
         2,
         2},
        {"layers: name field 2, letter case ignored; keys dropped, values trimmed; what follows "
         "the entries stays below them",
         &kLayersSection,
         {"[X]", "[Layers]", "NUMBER = 2", "0=4 Roads 12", "1=4 Rail 7", "", "[GROUPS]"},
         {"[layers]", "number=2", "5 =  4\tROADS  12 0  ", "9=1 Lake 3"},
         {"[X]", "[Layers]", "NUMBER=4", "0=4 Roads 12", "1=4 Rail 7", "2=4\tROADS_0  12 0",
          "3=1 Lake 3", "", "[GROUPS]"},
         2,
         2},
        {"poi: offset 3, names up to the comma with their blanks",
         &kPoiSection,
         {"[POI]", "A=1", "B=2", "CAT_NUMBER=2", "0=Cities ,5", "1=Towns,1"},
         {"[POI]", "a", "b", "CAT_NUMBER=3", "0=Cities ,12", "1=Cities,3", "2=Towns ,4"},
         {"[POI]", "A=1", "B=2", "CAT_NUMBER=5", "0=Cities ,5", "1=Towns,1", "2=Cities _0,12",
          "3=Cities,3", "4=Towns ,4"},
         2,
         3},
        {"equal source names that don't clash stay; clashing ones are numbered on",
         &kGroupsSection,
         {"[GROUPS]", "NUMBER=1", "0=Water"},
         {"[GROUPS]", "NUMBER=4", "0=Rail", "1=Rail", "2=Water", "3=water"},
         {"[GROUPS]", "NUMBER=5", "0=Water", "1=Rail", "2=Rail", "3=Water_0", "4=water_1"},
         1,
         4},
        {"a renamed name counts, an existing _0 is skipped",
         &kGroupsSection,
         {"[GROUPS]", "NUMBER=2", "0=Water", "1=Water_0"},
         {"[GROUPS]", "NUMBER=2", "0=Water", "1=water"},
         {"[GROUPS]", "NUMBER=4", "0=Water", "1=Water_0", "2=Water_1", "3=water_2"},
         2,
         2},
        // A renaming never makes a name that an entry of the source holds, before or after it.
        {"layers: the name a later source entry holds is skipped",
         &kLayersSection,
         {"[LAYERS]", "NUMBER=1", "0=l1 Roads 0"},
         {"[LAYERS]", "NUMBER=2", "0=l2 Roads_0 0", "1=l3 Roads 0"},
         {"[LAYERS]", "NUMBER=3", "0=l1 Roads 0", "1=l2 Roads_0 0", "2=l3 Roads_1 0"},
         1,
         2},
        {"groups: the same seen case",
         &kGroupsSection,
         {"[GROUPS]", "NUMBER=1", "0=Roads"},
         {"[GROUPS]", "NUMBER=2", "0=Roads_0", "1=Roads"},
         {"[GROUPS]", "NUMBER=3", "0=Roads", "1=Roads_0", "2=Roads_1"},
         1,
         2},
        {"poi: an earlier source entry's name is skipped too, letter case ignored",
         &kPoiSection,
         {"[POI]", "a", "b", "CAT_NUMBER=1", "0=Inn,1"},
         {"[POI]", "a", "b", "CAT_NUMBER=3", "0=Inn,2", "1=INN_1,3", "2=inn_0,4"},
         {"[POI]", "a", "b", "CAT_NUMBER=4", "0=Inn,1", "1=Inn_2,2", "2=INN_1,3", "3=inn_0,4"},
         1,
         3},
        {"nearest unaffected: a source name that no candidate meets changes nothing",
         &kLayersSection,
         {"[LAYERS]", "NUMBER=1", "0=l1 Roads 0"},
         {"[LAYERS]", "NUMBER=2", "0=l2 Roads_x 0", "1=l3 Roads 0"},
         {"[LAYERS]", "NUMBER=3", "0=l1 Roads 0", "1=l2 Roads_x 0", "2=l3 Roads_0 0"},
         1,
         2},
        // An entry without a name has nothing to clash with, in every section.
        {"layers: an absent name field is not renamed",
         &kLayersSection,
         {"[LAYERS]", "NUMBER=1", "0=4"},
         {"[LAYERS]", "NUMBER=1", "0=4"},
         {"[LAYERS]", "NUMBER=2", "0=4", "1=4"},
         1,
         1},
        {"groups: an empty value is not renamed",
         &kGroupsSection,
         {"[GROUPS]", "NUMBER=1", "0="},
         {"[GROUPS]", "NUMBER=1", "0 =  "},
         {"[GROUPS]", "NUMBER=2", "0=", "1="},
         1,
         1},
        {"poi: an empty name before the comma is not renamed",
         &kPoiSection,
         {"[POI]", "a", "b", "CAT_NUMBER=1", "0=,5"},
         {"[POI]", "a", "b", "CAT_NUMBER=1", "0= ,6"},
         {"[POI]", "a", "b", "CAT_NUMBER=2", "0=,5", "1=,6"},
         1,
         1},
        {"nearest unaffected: a one-field layer line whose field 2 is there clashes as before",
         &kLayersSection,
         {"[LAYERS]", "NUMBER=1", "0=4 x"},
         {"[LAYERS]", "NUMBER=1", "0=4 X"},
         {"[LAYERS]", "NUMBER=2", "0=4 x", "1=4 X_0"},
         1,
         1},
        {"a count of 0 still rewrites the count line",
         &kLayersSection,
         {"[LAYERS]", "number = 1", "0=1 A"},
         {"[LAYERS]", "NUMBER=0", "[GROUPS]"},
         {"[LAYERS]", "NUMBER=1", "0=1 A"},
         1,
         0},
        {"a target entry without '=' is no name but keeps its place",
         &kGroupsSection,
         {"[GROUPS]", "NUMBER=2", "Water", "1=Roads"},
         {"[GROUPS]", "NUMBER=2", "0=Water", "1=Roads"},
         {"[GROUPS]", "NUMBER=4", "Water", "1=Roads", "2=Water", "3=Roads_0"},
         2,
         2},
        {"the target's entries run to the end of the list",
         &kGroupsSection,
         {"[GROUPS]", "NUMBER=1", "0=A"},
         {"[GROUPS]", "NUMBER=1", "0=B"},
         {"[GROUPS]", "NUMBER=2", "0=A", "1=B"},
         1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StringList target(c.target);
        const auto counts = MergeNumberedSection(*c.shape, target, StringList(c.source));
        // The result is empty when a section is refused, so the test must stop here before the
        // counts are read.
        ASSERT_TRUE(counts);
        EXPECT_EQ(counts->targetCount, c.targetCount);
        EXPECT_EQ(counts->sourceCount, c.sourceCount);
        // Compares the whole list, so lines outside the section are covered as well.
        EXPECT_EQ(target.Lines(), c.result);
    }
}

// Names kept from one merge to the next give what a names list built afresh for each merge gives.
TEST(MergeNumberedSection, KeptNamesGiveTheResultsOfFreshOnes) {
    // "1=1" has a single field and so no name. "[END]" makes each merge insert in the middle of
    // the list instead of at its end.
    const Lines base{"[LAYERS]", "NUMBER=3", "0=1 Roads", "1=1", "2=1 Roads_0", "[END]"};
    // The numbers climb from source to source: roads skips the existing Roads_0 and becomes
    // roads_1, the next Roads is Roads_2, the second source's is Roads_3 and the third's ROADS_4.
    // Roads_2 in the third source meets a name made by the first and becomes Roads_2_0.
    const std::vector<Lines> sources{
        {"[LAYERS]", "NUMBER=4", "0=2 roads", "1=2 Roads", "2=2", "3=2 Lake"},
        {"[LAYERS]", "NUMBER=4", "0=3 Roads", "1=3", "2=3 _0", "3=3 lake"},
        {"[LAYERS]", "NUMBER=3", "0=4 1_0", "1=4 Roads_2", "2=4 ROADS"},
    };
    StringList kept(base), fresh(base);
    // Starts empty and goes with the same list and the same shape through all merges. It must take
    // in appended names that were not renamed too: Lake from the first source is what turns the
    // second source's lake into lake_0.
    SectionNames names;
    for (const auto& source : sources) {
        const auto a = MergeNumberedSection(kLayersSection, kept, StringList(source), names);
        const auto b = MergeNumberedSection(kLayersSection, fresh, StringList(source));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(kept.Lines(), fresh.Lines());
    }
    // A line with one field has no name and is never renamed.
    EXPECT_EQ(fresh.Lines(),
              (Lines{"[LAYERS]", "NUMBER=14", "0=1 Roads", "1=1", "2=1 Roads_0", "3=2 roads_1",
                     "4=2 Roads_2", "5=2", "6=2 Lake", "7=3 Roads_3", "8=3", "9=3 _0",
                     "10=3 lake_0", "11=4 1_0", "12=4 Roads_2_0", "13=4 ROADS_4", "[END]"}));
}

TEST(MergeNumberedSection, FailsWithoutChangeOnSectionsThatDontHoldTheirCount) {
    // A sound section for the other side of each case, so that a refusal can come only from the
    // broken one.
    const Lines good{"[GROUPS]", "NUMBER=1", "0=A"};
    struct Case {
        const char* what;
        Lines target, source;
    };
    // The header must match as a whole line, so a trailing blank hides it, and the count line must
    // stand at its exact place, so an empty line before it counts as none. A source entry without
    // '=' is refused, although the same in the target is accepted and keeps its place.
    const Case cases[] = {
        {"no header in the target", {"[GROUP]", "NUMBER=1", "0=A"}, good},
        {"no header in the source", good, {"[GROUPS] ", "NUMBER=1", "0=B"}},
        {"no count line in the target", {"[GROUPS]", "NUM=1", "0=A"}, good},
        {"no count line in the source", good, {"[GROUPS]", "", "NUMBER=1", "0=B"}},
        {"the source's header is its last line", good, {"[GROUPS]"}},
        {"the target's header is its last line", {"[GROUPS]"}, good},
        {"a negative target count", {"[GROUPS]", "NUMBER=-2", "0=A"}, good},
        {"a negative source count", good, {"[GROUPS]", "NUMBER=-3", "0=B"}},
        {"the target announces more entries than follow", {"[GROUPS]", "NUMBER=2", "0=A"}, good},
        {"the source announces more entries than follow",
         good,
         {"[GROUPS]", "NUMBER=3", "0=B", "1=C"}},
        {"a source entry without '='", good, {"[GROUPS]", "NUMBER=2", "0=B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StringList target(c.target);
        EXPECT_FALSE(MergeNumberedSection(kGroupsSection, target, StringList(c.source)));
        // In the last case the source's first entry is good and only the second is bad, so a merge
        // that inserted entries while still checking them would be caught here.
        EXPECT_EQ(target.Lines(), c.target);
    }
}

// A count that can't be read as a number throws, where a missing or misplaced one gives an empty
// result. Trailing characters ("1a") and an empty value are no numbers either. In the third case
// the target alone would give the empty result, yet the source's count is still converted and its
// error wins.
TEST(MergeNumberedSection, ACountThatIsNoNumberIsAConversionError) {
    struct Case {
        const char* what;
        Lines target, source;
    };
    const Case cases[] = {
        {"in the target", {"[LAYERS]", "NUMBER=x"}, {"[LAYERS]", "NUMBER=0"}},
        {"in the source", {"[LAYERS]", "NUMBER=0"}, {"[LAYERS]", "NUMBER=1a"}},
        {"in the source, the target without a count line",
         {"[LAYERS]", "NUM=0"},
         {"[LAYERS]", "NUMBER="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StringList target(c.target);
        EXPECT_THROW(MergeNumberedSection(kLayersSection, target, StringList(c.source)),
                     ConversionError);
        // The error must be raised before the target is touched.
        EXPECT_EQ(target.Lines(), c.target);
    }
}

TEST(CarryIconFileSection, Cases) {
    struct Case {
        const char* what;
        Lines merged, source, result;
    };
    // The header goes to the end of the list below a new empty line, spelled as in the source,
    // with at most one line after it: "[X]" is left behind in the first case. A header with a
    // trailing blank is not recognised, and a section already present is neither replaced nor
    // extended.
    const Case cases[] = {
        {"carried with the line below it",
         {"[LAYERS]"},
         {"[ICS_FILE]", "icons.ics", "[X]"},
         {"[LAYERS]", "", "[ICS_FILE]", "icons.ics"}},
        {"the source's header as its last line is carried alone",
         {"[LAYERS]"},
         {"A=1", "[ics_file]"},
         {"[LAYERS]", "", "[ics_file]"}},
        {"the merged configuration has its own",
         {"[ICS_FILE]", "mine.ics"},
         {"[ICS_FILE]", "other.ics"},
         {"[ICS_FILE]", "mine.ics"}},
        {"the source has none", {"[LAYERS]"}, {"[ICS_FILE] ", "x"}, {"[LAYERS]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StringList merged(c.merged);
        CarryIconFileSection(merged, StringList(c.source));
        EXPECT_EQ(merged.Lines(), c.result);
    }
}

// The join's steps for each map, on a merged list whose inserted entries are held aside, give
// what the same steps give when every insertion shifts the lines below it at once (Lines()
// puts the list together after each step). Sections in several orders, counts of 0, a section
// missing, colour and icon sections appended at the end and found again by the next map.
TEST(MergeNumberedSection, HeldInsertionsGiveTheLinesOfPlainOnes) {
    // These sections serve as base and as source, so their names clash at each merge. In the first
    // case Roads and Lake gain _0 with map 1 and _1 with map 2, and the layer count goes from 2 to
    // 4 to 6.
    const Lines layers{"[LAYERS]", "NUMBER=2", "0=1 Roads 3", "1=1 Lake 4"};
    const Lines groups{"[GROUPS]", "NUMBER=1", "0=Roads"};
    const Lines poi{"[POI]", "A=1", "B=2", "CAT_NUMBER=2", "0=Cities ,5", "1=Towns,1"};
    const Lines colour{"[COLORS4BITS]", "LAY_COLOR=1 0 9 1"};
    const Lines icon{"[ICS_FILE]", "FILE=a.ics"};
    // Puts an empty line after each part, the last one included, so entries added to a section
    // always have lines below them.
    const auto join = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
            all.push_back("");
        }
        return all;
    };
    struct Case {
        const char* what;
        Lines base;
        std::vector<Lines> sources;
    };
    const Case cases[] = {
        {"layers, groups, poi in file order; colour and icon carried from map 1",
         join({layers, groups, poi}),
         {join({layers, groups, poi, colour, icon}), join({layers, groups, poi, colour})}},
        {"poi first, layers last, no blank lines between",
         Lines{"[POI]", "A", "B", "CAT_NUMBER=1", "0=X,1", "[GROUPS]", "NUMBER=1", "0=G",
               "[LAYERS]", "NUMBER=1", "0=1 L 1"},
         {join({poi, groups, layers, colour}), join({layers, poi, groups}),
          join({groups, layers, poi, icon})}},
        {"counts of 0 in the base and in a source",
         Lines{"[LAYERS]", "NUMBER=0", "[GROUPS]", "NUMBER=0", "[POI]", "A", "B", "CAT_NUMBER=0"},
         {join({layers, groups, poi}),
          Lines{"[LAYERS]", "NUMBER=0", "[GROUPS]", "NUMBER=0", "[POI]", "A", "B", "CAT_NUMBER=0"},
          join({layers, groups, poi})}},
        {"a colour header without its line right above the layers",
         Lines{"[COLORS4BITS]", "[LAYERS]", "NUMBER=1", "0=1 L 1", "[GROUPS]", "NUMBER=0", "[POI]",
               "A", "B", "CAT_NUMBER=0"},
         {join({colour, layers, groups, poi}), join({layers, groups, poi, colour})}},
        {"map 2 lacks its groups: the steps stop there",
         join({layers, groups, poi}),
         {join({layers, groups, poi}), join({layers, poi}), join({layers, groups, poi})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StringList held(c.base), plain(c.base);
        // One set of names for each section and each list, kept across the sources of a case.
        // Declared inside the loop, they start empty for the next case, whose lists are new.
        SectionNames heldNames[3], plainNames[3];
        const SectionShape* shapes[] = {&kLayersSection, &kGroupsSection, &kPoiSection};
        for (const auto& lines : c.sources) {
            const StringList source(lines);
            std::optional<MergeCounts> counts[3];
            bool merged = true;
            for (int s = 0; s < 3 && merged; ++s) {
                const auto a = MergeNumberedSection(*shapes[s], held, source, heldNames[s]);
                const auto b = MergeNumberedSection(*shapes[s], plain, source, plainNames[s]);
                // Called for its effect on the list, the result being dropped. Doing the same to
                // held here would put its insertions in place and leave nothing to compare.
                plain.Lines();
                // Once both agree on having a value, testing a alone is enough to read the two.
                ASSERT_EQ(a.has_value(), b.has_value());
                if (a) {
                    EXPECT_EQ(a->targetCount, b->targetCount);
                }
                counts[s] = a;
                merged = a.has_value();
            }
            // Sections merged before the failure stay. When map 2 lacks its groups, its layers are
            // already in both lists, its poi, colour and icon steps are skipped and map 3 is never
            // reached; the comparison below the loop then covers the partly merged lists.
            if (!merged) break;
            // Index 0 is the layers merge, first in shapes, and it has a value because every merge
            // of this map succeeded. Its targetCount is the number of layers before this map's
            // were added: 2 for map 1 and 4 for map 2 in the first case.
            MergeColourSection(held, source, counts[0]->targetCount);
            MergeColourSection(plain, source, counts[0]->targetCount);
            plain.Lines();
            CarryIconFileSection(held, source);
            CarryIconFileSection(plain, source);
            plain.Lines();
            // Must stop on a difference, since Get throws for an index beyond the shorter list.
            ASSERT_EQ(held.Count(), plain.Count());
            // Reads line by line, as calling Lines() on held would put it together before the next
            // map.
            for (int i = 0; i < plain.Count(); ++i) EXPECT_EQ(held.Get(i), plain.Get(i)) << i;
        }
        // The text is compared first, while held may still have insertions aside; Lines() comes
        // last because it ends that state.
        EXPECT_EQ(held.ToText(), plain.ToText());
        EXPECT_EQ(held.Lines(), plain.Lines());
    }
}

}  // namespace
}  // namespace quiltera
