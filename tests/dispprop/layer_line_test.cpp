/*
 * Runs tables of layer lines through the field helpers and then through LayerLine itself. A line
 * is a key, the first "=", and fields parted by whitespace: two names, blocks of six level fields,
 * surplus fields if there are some, then colour and style. The helper tests fix how such text is
 * counted, split and joined. The record tests go the path of an edit: Read parses, a setter
 * changes one field, Rebuild writes the line back in its own spacing.
 */
#include "dispprop/layer_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error/error.h"

namespace quiltera {
namespace {

// Byte 0xA0 belongs to a field and doesn't part fields. It is a constant joined with + because a
// hex escape swallows the hex digits after it: "\xA0B" would be read as one escape.
const std::string kNbsp = "\xA0";

// Read reports a line without detail block by an empty optional. Throwing here makes such a sample
// line fail with its text instead of dereferencing nothing.
LayerLine MustRead(const std::string& line) {
    std::optional<LayerLine> record = LayerLine::Read(line);
    if (!record) throw Error("no detail block in " + line);
    return *record;
}

std::string WithLevel(const std::string& line, int block, int field, int level) {
    LayerLine record = MustRead(line);
    record.SetLevel(block, field, level);
    return record.Rebuild();
}

// The four texts set in the order of their fields; an empty text is left as it is.
std::string WithTexts(const std::string& line, const std::vector<std::string>& texts) {
    LayerLine record = MustRead(line);
    // The indexes are unchecked, so each list must hold four entries. Empty can stand for "leave
    // it" because the setters refuse an empty text.
    if (!texts[0].empty()) record.SetName1(texts[0]);
    if (!texts[1].empty()) record.SetName2(texts[1]);
    if (!texts[2].empty()) record.SetColour(texts[2]);
    if (!texts[3].empty()) record.SetStyle(texts[3]);
    return record.Rebuild();
}

// Only the first "=" ends the key, so "0=A=B C" has the two fields "A=B" and "C". Spaces in the
// key count for nothing, and bytes from 0x80 up are field text.
TEST(CountFields, CountsRunsAfterTheFirstSeparator) {
    struct Case {
        std::string text;
        int fields;
    };
    const Case cases[] = {
        {"", 0},
        {"no separator here", 0},
        {"0=", 0},
        {"0=   \t ", 0},
        {"0=A", 1},
        {"0=A=B C", 2},
        {"0=  A \t\r\n\v\f B  ", 2},
        {"key with spaces = A B C", 3},
        {"0=A" + kNbsp + "B C", 2},
        {"0=" + kNbsp, 1},
        {"0=\x80\xFF", 1},
        {"0=A B 0 1 2 3 4 5 RED MSOLID_LINE", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountFields(c.text, '='), c.fields);
    }
}

// The count is an upper limit: zero or less writes nothing, and "0=A" with 3 replaces just the
// first entry. Without a separator the target stays untouched.
TEST(SplitFields, FillsFromTheFrontAndLeavesTheRest) {
    struct Case {
        std::string text;
        int count;
        std::vector<std::string> expected;  // starting from {"x", "y", "z"}
    };
    const Case cases[] = {
        {"0=A B C", 0, {"x", "y", "z"}},
        {"0=A B C", -1, {"x", "y", "z"}},
        {"A B C", 3, {"x", "y", "z"}},
        {"0=A", 3, {"A", "y", "z"}},
        {"0=A B C D", 2, {"A", "B", "z"}},
        {"0=\tA=1  " + kNbsp + "B\rC", 3, {"A=1", kNbsp + "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.count));
        // SplitFields writes into the caller's vector, so each case needs a fresh one; otherwise
        // "y" and "z" could be leftovers of the case before.
        std::vector<std::string> fields = {"x", "y", "z"};
        SplitFields(c.text, '=', c.count, fields);
        EXPECT_EQ(fields, c.expected);
    }
}

// The key is kept up to the separator with its own spaces, and the old text after it is dropped.
// No separator or a count of 0 gives an empty string, not the bare key.
TEST(JoinFields, KeepsTheKeyAndJoinsWithOneSpace) {
    const std::vector<std::string> fields = {"A", "B", "C"};
    struct Case {
        std::string text;
        int count;
        std::string expected;
    };
    const Case cases[] = {
        {"12= old text", 3, "12=A B C"},
        {" k  =x", 2, " k  =A B"},
        {"0=", 1, "0=A"},
        {"0=x", 0, ""},
        {"no separator", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JoinFields(c.text, '=', c.count, fields), c.expected);
    }
}

// Names are taken from the front, colour and style from the back, and whole blocks of six from
// what lies between: 15 fields leave 11, one block; 16 leave 12, two blocks.
TEST(LayerLineRead, GivesTheRolesOfTheFields) {
    struct Case {
        std::string line;
        int blocks;
        std::string name1, name2, colour, style;
        std::vector<std::string> firstBlock;
    };
    // Each value equals its field index, so a read shifted by one field shows up at once.
    const std::vector<std::string> zeroToFive = {"0", "1", "2", "3", "4", "5"};
    const Case cases[] = {
        {"0=A B 0 1 2 3 4 5 RED MSOLID_LINE", 1, "A", "B", "RED", "MSOLID_LINE", zeroToFive},
        {"0=A=B C 0 1 2 3 4 5 RED MSOLID_LINE", 1, "A=B", "C", "RED", "MSOLID_LINE", zeroToFive},
        {"3=Roads\tR1  2 5 0 0 2 9 BLACK  US_STREET_LINE",
         1,
         "Roads",
         "R1",
         "BLACK",
         "US_STREET_LINE",
         {"2", "5", "0", "0", "2", "9"}},
        // 15 fields: one block and five surplus fields.
        {"0=A B 0 1 2 3 4 5 s1 s2 s3 s4 s5 RED X", 1, "A", "B", "RED", "X", zeroToFive},
        // 16 fields: two blocks.
        {"0=A B 0 1 2 3 4 5 6 7 8 9 10 11 RED X", 2, "A", "B", "RED", "X", zeroToFive},
        {"0=A" + kNbsp + "A B 0 1 2 3 4 5 C S", 1, "A" + kNbsp + "A", "B", "C", "S", zeroToFive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto record = LayerLine::Read(c.line);
        // Must be an ASSERT: the lines below dereference the optional.
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->DetailBlocks(), c.blocks);
        EXPECT_EQ(record->Name1(), c.name1);
        EXPECT_EQ(record->Name2(), c.name2);
        EXPECT_EQ(record->Colour(), c.colour);
        EXPECT_EQ(record->Style(), c.style);
        for (int j = 0; j < kLevelFieldsPerBlock; ++j)
            EXPECT_EQ(record->LevelText(0, j), c.firstBlock[static_cast<std::size_t>(j)]);
    }
}

// Ten fields are the least that hold a block. Nine leave five for the levels, one too few, and
// Read returns empty rather than throwing.
TEST(LayerLineRead, LinesWithoutDetailBlockCarryNoProperties) {
    const std::string lines[] = {
        "",
        "A B 0 1 2 3 4 5 RED MSOLID_LINE",  // no "="
        "0=A B 0 1 2 3 4 RED MSOLID_LINE",  // 9 fields
        "0=",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(LayerLine::Read(line).has_value());
    }
}

TEST(LayerLineRead, LevelsConvertOrRaise) {
    // Read accepts "x" because levels stay text until Level converts them. Level checks no scale
    // either: 18 and -1 come back as they are.
    const auto record = LayerLine::Read("0=A B 0 17 18 -1 +4 x RED S");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->Level(0, 0), 0);
    EXPECT_EQ(record->Level(0, 1), 17);
    EXPECT_EQ(record->Level(0, 2), 18);
    EXPECT_EQ(record->Level(0, 3), -1);
    EXPECT_EQ(record->Level(0, 4), 4);
    EXPECT_THROW(record->Level(0, 5), ConversionError);
    // One block of six fields allows block 0 and fields 0 to 5 only; an index outside raises
    // Error.
    EXPECT_THROW(record->LevelText(1, 0), Error);
    EXPECT_THROW(record->LevelText(0, 6), Error);
    EXPECT_THROW(record->LevelText(-1, 0), Error);
}

// Rebuild puts two spaces around the names, the colour and the style and one between level fields,
// whatever the line had before. Blanks after the "=" and at the end go, while the key keeps its
// own.
TEST(LayerLineRebuild, WritesTheRebuiltSpacing) {
    struct Case {
        std::string line;
        // A level is field 2 + block * 6 + field, counted from 0: block 1, field 5 is field 13,
        // the "11" that becomes 4 below.
        int block, field, level;
        std::string expected;
    };
    const Case cases[] = {
        {"0=A B 0 1 2 3 4 5 RED MSOLID_LINE", 0, 1, 7, "0=A  B  0 7 2 3 4 5  RED  MSOLID_LINE"},
        {"3=Roads\tR1  2 5 0 0 2 9 BLACK  US_STREET_LINE", 0, 0, 3,
         "3=Roads  R1  3 5 0 0 2 9  BLACK  US_STREET_LINE"},
        // The surplus field stays between the last level field and the colour.
        {"12=A B 0 1 2 3 4 5 extra RED S", 0, 5, 17, "12=A  B  0 1 2 3 4 17 extra  RED  S"},
        // Second block, "to" of "Names visible"; the non-integer field stays as it is.
        {"0=A B x 1 2 3 4 5 6 7 8 9 10 11 RED S", 1, 5, 4,
         "0=A  B  x 1 2 3 4 5 6 7 8 9 10 4  RED  S"},
        {" 7 =  A B 0 1 2 3 4 5 RED S  ", 0, 0, 0, " 7 =A  B  0 1 2 3 4 5  RED  S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(WithLevel(c.line, c.block, c.field, c.level), c.expected);
    }
    // The line has a detail block, so MustRead passes and the Error comes from block 1, which a
    // line of ten fields lacks.
    EXPECT_THROW(WithLevel("0=A B 0 1 2 3 4 5 RED S", 1, 0, 1), Error);
}

TEST(LayerLineRebuild, WritesTheGivenTextsAndKeepsTheOthers) {
    const std::string line = "0=A B 0 1 2 3 4 5 RED MSOLID_LINE";
    const std::string longName(500, 'n');
    struct Case {
        std::vector<std::string> texts;
        std::string expected;
    };
    const Case cases[] = {
        {{"N1", "N2", "BLUE", "DOT_LINE"}, "0=N1  N2  0 1 2 3 4 5  BLUE  DOT_LINE"},
        {{"", "N2", "", "DOT_LINE"}, "0=A  N2  0 1 2 3 4 5  RED  DOT_LINE"},
        {{"", "", "", ""}, "0=A  B  0 1 2 3 4 5  RED  MSOLID_LINE"},
        {{longName, kNbsp, "\xC4\xD6", "S=1"},
         "0=" + longName + "  " + kNbsp + "  0 1 2 3 4 5  \xC4\xD6  S=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(WithTexts(line, c.texts), c.expected);
    }
}

// One blank character is enough to refuse a text, even at its end as in "tab\t", since it would
// shift or split the fields when the line is read again.
TEST(LayerLineRebuild, RefusesTextsThatAreNotOneField) {
    const std::string line = "0=A B 0 1 2 3 4 5 RED MSOLID_LINE";
    for (const std::string& bad :
         {std::string(), std::string("two words"), std::string("tab\t"), std::string("\r")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsSingleField(bad));
        LayerLine record = MustRead(line);
        EXPECT_THROW(record.SetName1(bad), Error);
        EXPECT_THROW(record.SetName2(bad), Error);
        EXPECT_THROW(record.SetColour(bad), Error);
        EXPECT_THROW(record.SetStyle(bad), Error);
        // Four refused setters leave the record as read; just the spacing differs from the input.
        EXPECT_EQ(record.Rebuild(), "0=A  B  0 1 2 3 4 5  RED  MSOLID_LINE");
    }
    EXPECT_TRUE(IsSingleField("A" + kNbsp + "B"));
}

// Key and fields have no fixed length: 300 and 1000 characters come back uncut, and only level
// field 2 changes, from 2 to 9.
TEST(LayerLineRebuild, KeepsLongKeysAndFieldsWhole) {
    const std::string key(300, '9');
    const std::string field(1000, 'f');
    const std::string line = key + "=" + field + " B 0 1 2 3 4 5 " + field + " S";
    EXPECT_EQ(WithLevel(line, 0, 2, 9), key + "=" + field + "  B  0 1 9 3 4 5  " + field + "  S");
}

}  // namespace
}  // namespace quiltera
