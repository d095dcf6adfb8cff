/*
 * Pins down, mostly with tables of cases, how lines of an INI-like text are told apart, split at
 * "=" and read or written as numbered blocks. A block is found from its header line: the count
 * line stands a given number of lines below it, and the entries follow the count line. The line
 * helpers are tested first; the block tests then share one case type, whose fields serve reading
 * and writing differently. The last test chains both: the entries that a read numbers from 0, a
 * write puts back on the lines they came from.
 */
#include "initext/section_toolkit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "error/error.h"

namespace quiltera {
namespace {

using Lines = std::vector<std::string>;

TEST(IsBlank, OnlyTheSixBlanks) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop. Zero and 0xA0, the no-break space of Windows-1252, must come out as not blank.
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const bool blank =
            c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        EXPECT_EQ(IsBlank(static_cast<unsigned char>(c)), blank);
    }
}

TEST(IsNumberedEntry, Cases) {
    struct Case {
        std::string line;
        bool entry;
    };
    // An entry is digits up to the first "=", with blanks allowed before and after them but not
    // between; a sign makes it no entry. The literal with 0xA0 before the 1 is in two pieces
    // because a hex escape would take in the digit after it.
    const Case cases[] = {
        {"0=\\MAP1\\map.ini", true},
        {"  12 = x", true},
        {"7=", true},
        {"\t3\t=", true},
        {"", false},
        {"12", false},
        {"12 ", false},
        {"=x", false},
        {"a=1", false},
        {"-1=x", false},
        {"+1=x", false},
        {"1 2=x", false},
        {"12a=x", false},
        {"\xA0"
         "1=x",
         false},  // 0xA0 is no blank
        {"1\xA0=x", false},
        {"\xB9=x", false},  // superscript one is no digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsNumberedEntry(c.line), c.entry);
    }
}

TEST(SplitKeyValue, Cases) {
    // Both lengths are there to catch a fixed buffer: key and value must come back whole.
    const std::string longValue(5000, 'v');
    const std::string longKey(4097, 'k');
    struct Case {
        std::string line;
        bool found;
        std::string key, value;
    };
    // The first "=" splits the line, so "a=b=c" gives "a" and "b=c". Blanks go from both ends of
    // each part and stay inside it, as in "a b". An empty key still counts as found.
    const Case cases[] = {
        {"  NUMBER = 12  ", true, "NUMBER", "12"},
        {"a=b=c", true, "a", "b=c"},
        {"=5", true, "", "5"},
        {"KEY=", true, "KEY", ""},
        {"KEY=   ", true, "KEY", ""},
        {"no equals sign", false, "", ""},
        {"", false, "", ""},
        {" \t = \t ", true, "", ""},
        {"a b = c d", true, "a b", "c d"},
        {"\vk\f=\r v \n", true, "k", "v"},
        {"\xA0k\xA0=\xA0v\xA0", true, "\xA0k\xA0", "\xA0v\xA0"},  // 0xA0 is kept
        {"k=" + longValue, true, "k", longValue},                 // never cut
        {longKey + "=v", true, longKey, "v"},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters are shown, so that the long cases don't flood the output.
        SCOPED_TRACE(c.line.substr(0, 40));
        // The old contents show that both strings are emptied even when the line has no "=" and
        // the result is false.
        std::string key = "old key";
        std::string value = "old value";
        EXPECT_EQ(SplitKeyValue(c.line, key, value), c.found);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(value, c.value);
    }
}

TEST(ReadCountValue, Cases) {
    struct Case {
        std::string name, line;
        int value;
    };
    // The key only has to begin with the name, ignoring the case of A-Z: "NUMBER2=3" gives 3 and
    // "NUM=3" doesn't match. An empty name therefore matches every key. No match gives -1, which
    // is also what "NUMBER=-1" gives, so a caller can't tell the two apart.
    const Case cases[] = {
        {"NUMBER", "number=3", 3},
        {"NUMBER", "NUMBER2=3", 3},
        {"NUMBER", "NUMBERS=12", 12},
        {"NUMBER", "  NUMBER = 7 ", 7},
        {"NUMBER", "NUM=3", -1},
        {"NUMBER", "NUMBER", -1},
        {"NUMBER", "NUMBER=-1", -1},
        {"NUMBER", "XNUMBER=3", -1},
        {"NUMBER", "=3", -1},
        {"CAT_NUMBER", "cat_number=+4", 4},
        {"CAT_NUMBER", "NUMBER=4", -1},
        {"", "anything=5", 5},
        {"", "=5", 5},
        {"\xC9", "\xE9=1", -1},  // only A-Z fold here
        {"\xC9", "\xC9=1", 1},
        {"NUMBER", "NUMBER=2147483647", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.line);
        EXPECT_EQ(ReadCountValue(c.name, c.line), c.value);
    }
}

TEST(ReadCountValue, ValueThatIsNoIntegerThrowsQuotingIt) {
    struct Case {
        std::string line, message;
    };
    // Unlike a key that doesn't match, a matching key with a bad value throws. The value is
    // trimmed before it is quoted, so " 12a " appears as "12a". The line with a NUL has its
    // length, 10, given, and its literal is split because "\02" would be read as one octal escape.
    const Case cases[] = {
        {"NUMBER=", "\"\" is not a valid integer value"},
        {"NUMBER=x", "\"x\" is not a valid integer value"},
        {"NUMBER = 12a ", "\"12a\" is not a valid integer value"},
        {"NUMBER=$1F", "\"$1F\" is not a valid integer value"},
        {"NUMBER=0x1F", "\"0x1F\" is not a valid integer value"},
        {"NUMBER=99999999999", "\"99999999999\" is not a valid integer value"},
        {"NUMBER=1 2", "\"1 2\" is not a valid integer value"},
        // Control bytes are escaped, so that the message is neither cut nor acts on a console.
        {std::string("NUMBER=1\0"
                     "2",
                     10),
         "\"1\\x002\" is not a valid integer value"},
        {"NUMBER=\x1B[2J\x7F", "\"\\x1B[2J\\x7F\" is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            ReadCountValue("NUMBER", c.line);
            // Without this a value wrongly accepted would pass unnoticed, since the returned
            // number isn't looked at.
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// A file's lines around a "[LAYERS]" section, for the block operations.
struct BlockCase {
    // The cases fill these fields by position, so a new field or another order means changing both
    // tables.
    const char* name;
    std::string header, countKey;
    // Lines from the header down to the count line: 1 is the line right below, 3 leaves two lines
    // between them.
    int offset;
    Lines file;
    Lines entries;  // read: expected; write: given
    // Set to an odd value such as 42 or 7 where the test must show whether the count was touched.
    int countBefore;
    // After a read this is the number in the count line; after a write it is the number of lines
    // written.
    int countAfter;
    Lines fileAfter;  // write only
};

TEST(ReadNumberedBlock, Cases) {
    // The header must be the whole line, ignoring case. The count then says how many lines belong
    // to the block, with or without "=". In the seen case 3 covers "0=A B", the blank line and
    // "1=C D", so "2=E F" is left out and two entries come back while the count stays 3. Entries
    // get new numbers from 0 and trimmed values. A missing header leaves the count alone, but a
    // count line that is missing or doesn't match sets it to -1.
    const BlockCase cases[] = {
        {"entries numbered from 1 come back from 0",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[X]", "[LAYERS]", "NUMBER=2", "1= a  b ", "2=c", "[GROUPS]"},
         {"0=a  b", "1=c"},
         0,
         2,
         {}},
        {"header found ignoring case",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[layers]", "number = 1", "0=x"},
         {"0=x"},
         0,
         1,
         {}},
        {"header with a trailing blank is not the header",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS] ", "NUMBER=1", "0=x"},
         {},
         42,
         42,
         {}},
        {"header absent leaves count untouched",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[GROUPS]", "NUMBER=1", "0=x"},
         {},
         42,
         42,
         {}},
        {"count line that doesn't match",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUM=1", "0=x"},
         {},
         42,
         -1,
         {}},
        {"count line past the end", "[LAYERS]", "NUMBER", 1, {"[X]", "[LAYERS]"}, {}, 42, -1, {}},
        {"offset 3 for [POI]",
         "[POI]",
         "CAT_NUMBER",
         3,
         {"[POI]", "A=1", "B=2", "CAT_NUMBER=2", "5=cafe, 1", "6=bar, 2"},
         {"0=cafe, 1", "1=bar, 2"},
         0,
         2,
         {}},
        // A line without "=" takes no number: entries are numbered among the entry lines.
        {"a blank line in the block: the seen case",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=3", "0=A B", "", "1=C D", "2=E F"},
         {"0=A B", "1=C D"},
         0,
         3,
         {}},
        {"a line without = among entries numbered by position",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=4", "0=a", "x", "2=c", "3=d"},
         {"0=a", "1=c", "2=d"},
         0,
         4,
         {}},
        {"nearest unaffected: every line holds =",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=3", "0=a", "=", "2=c", "3=d"},
         {"0=a", "1=", "2=c"},
         0,
         3,
         {}},
        {"count beyond the file stops at the end",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=5", "0=a", "1=b"},
         {"0=a", "1=b"},
         0,
         5,
         {}},
        {"count of zero", "[LAYERS]", "NUMBER", 1, {"[LAYERS]", "NUMBER=0", "0=a"}, {}, 9, 0, {}},
        {"only count lines below the count line",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=1", "0=a", "1=b"},
         {"0=a"},
         0,
         1,
         {}},
        {"long value comes back whole",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=1", "0=" + std::string(5000, 'z')},
         {"0=" + std::string(5000, 'z')},
         0,
         1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale entry shows that the list is emptied in every case, also when no header is
        // found.
        StringList entries({"stale"});
        int count = c.countBefore;
        const StringList file(c.file);
        ReadNumberedBlock(c.header, c.countKey, c.offset, entries, file, count);
        EXPECT_EQ(entries.Lines(), c.entries);
        EXPECT_EQ(count, c.countAfter);
        EXPECT_EQ(file.Lines(), c.file);
    }
}

TEST(NumberedBlock, CountValueThatIsNoIntegerThrowsWithItsLine) {
    const StringList file({"[X]", "[LAYERS]", "NUMBER=x", "0=a"});
    StringList entries;
    int count = 0;
    try {
        ReadNumberedBlock("[LAYERS]", "NUMBER", 1, entries, file, count);
        ADD_FAILURE() << "read: no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.Line(), 2);
        EXPECT_EQ(std::string(e.what()), "\"x\" is not a valid integer value");
    }
    // Writing works on a copy, so that `file` remains to compare with.
    StringList written(file);
    try {
        WriteNumberedBlock("[LAYERS]", "NUMBER", 1, StringList({"0=b"}), written, count);
        ADD_FAILURE() << "write: no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.Line(), 2);
    }
    // The count has to be read before the first entry is written; otherwise the throw would leave
    // a half-changed text.
    EXPECT_EQ(written.Lines(), file.Lines());
}

TEST(KeyValueLinesEnd, StopsAtTheFirstLineWithoutEqualsOrAHeader) {
    struct Case {
        const char* what;
        Lines lines;
        int end;
    };
    const Case cases[] = {
        {"one key line, then a blank line", {"[VERSION]", "V=1", "", "[MAP]"}, 2},
        {"two key lines, then a header", {"[VERSION]", "V=1", "W=2", "[MAP]", "K=1"}, 3},
        {"a header holding =", {"[VERSION]", "V=1", "[X=Y]", "K=1"}, 2},
        {"a line without =", {"[VERSION]", "text", "V=1"}, 1},
        {"not a whole header: blanks around the brackets",
         {"[VERSION]", " [A]=1", "[B] =2", "x"},
         3},
        {"key lines to the end", {"[VERSION]", "V=1", "W=2"}, 3},
        {"the header is the last line", {"A=1", "[VERSION]"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StringList lines(c.lines);
        // The search starts from the header's own index, so the header line itself doesn't stop
        // it.
        EXPECT_EQ(KeyValueLinesEnd(lines, lines.IndexOf("[VERSION]")), c.end);
    }
}

TEST(WriteNumberedBlock, Cases) {
    // The number in an entry, not its place in the list, picks the line: in {"x=A", "1=B"} the
    // second entry goes to the second line with "=" and the first goes nowhere. The block is
    // measured by the count line as in reading, and that line is never rewritten: with "NUMBER=3"
    // and one entry, one line changes, the count comes back as 1 and the text still says 3. Lines
    // are replaced, not added, so entries beyond the block or the end of the text are dropped.
    const BlockCase cases[] = {
        {"every line holds =: entries go back in order",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=2", "1=a", "2=b", "[GROUPS]"},
         {"0=A", "1=B"},
         0,
         2,
         {"[LAYERS]", "NUMBER=2", "0=A", "1=B", "[GROUPS]"}},
        {"more entries than the count writes only count lines",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=2", "0=a", "1=b", "x=keep"},
         {"0=A", "1=B", "2=C"},
         0,
         2,
         {"[LAYERS]", "NUMBER=2", "0=A", "1=B", "x=keep"}},
        {"fewer entries than the count keep the last lines",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=3", "0=a", "1=b", "2=c"},
         {"0=A"},
         0,
         1,
         {"[LAYERS]", "NUMBER=3", "0=A", "1=b", "2=c"}},
        // Entry k goes to the block's k-th line with "=": a line without it keeps its place.
        {"a blank line in the block: the seen case",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=3", "0=A B", "", "1=C D", "2=E F"},
         {"0=A B", "1=CQ D"},
         0,
         2,
         {"[LAYERS]", "NUMBER=3", "0=A B", "", "1=CQ D", "2=E F"}},
        {"line without = keeps its place, later entries their lines",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=4", "0=a", "", "2=c", "3=d"},
         {"0=A", "1=C", "2=D"},
         0,
         3,
         {"[LAYERS]", "NUMBER=4", "0=A", "", "1=C", "2=D"}},
        {"an entry numbered past the entry lines is not written",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=3", "0=a", "", "2=c", "3=d"},
         {"0=A", "2=X"},
         0,
         1,
         {"[LAYERS]", "NUMBER=3", "0=A", "", "2=c", "3=d"}},
        {"entry numbered outside the block is not written",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=2", "0=a", "1=b", "[GROUPS]"},
         {"0=A", "5=F"},
         0,
         1,
         {"[LAYERS]", "NUMBER=2", "0=A", "1=b", "[GROUPS]"}},
        {"entry without a number is not written",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=2", "0=a", "1=b"},
         {"x=A", "1=B"},
         0,
         1,
         {"[LAYERS]", "NUMBER=2", "0=a", "1=B"}},
        {"the first entry naming a line wins",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=2", "0=a", "1=b"},
         {"0=A", "0=Z"},
         0,
         1,
         {"[LAYERS]", "NUMBER=2", "0=A", "1=b"}},
        {"never appends past the end",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=3", "0=a"},
         {"0=A", "1=B", "2=C"},
         0,
         1,
         {"[LAYERS]", "NUMBER=3", "0=A"}},
        {"count line past the end",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]"},
         {"0=A"},
         7,
         -1,
         {"[LAYERS]"}},
        {"count line that doesn't match",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUM=1", "0=a"},
         {"0=A"},
         7,
         -1,
         {"[LAYERS]", "NUM=1", "0=a"}},
        {"header absent leaves count untouched",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[GROUPS]", "NUMBER=1", "0=a"},
         {"0=A"},
         7,
         7,
         {"[GROUPS]", "NUMBER=1", "0=a"}},
        {"offset 3 for [POI]",
         "[POI]",
         "CAT_NUMBER",
         3,
         {"[POI]", "A=1", "B=2", "CAT_NUMBER=1", "0=x, 1"},
         {"0=y, 2"},
         0,
         1,
         {"[POI]", "A=1", "B=2", "CAT_NUMBER=1", "0=y, 2"}},
        {"entry written byte for byte",
         "[LAYERS]",
         "NUMBER",
         1,
         {"[LAYERS]", "NUMBER=1", "0=a"},
         {" 0 = \xE9 \t"},
         0,
         1,
         {"[LAYERS]", "NUMBER=1", " 0 = \xE9 \t"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is changed in place, so each case works on its own copy.
        StringList file(c.file);
        int count = c.countBefore;
        WriteNumberedBlock(c.header, c.countKey, c.offset, StringList(c.entries), file, count);
        EXPECT_EQ(file.Lines(), c.fileAfter);
        EXPECT_EQ(count, c.countAfter);
    }
}

TEST(NumberedBlock, ReadThenWriteGivesEveryEntryItsLine) {
    struct Case {
        const char* name;
        Lines file, after;
    };
    // In the second case the block is "0=a", "blank" and "2=c". Reading gives "0=a" and "1=c", and
    // writing puts the latter on the second line with "=", where "2=c" stood. "3=after" lies
    // outside the count of 3 and keeps its number.
    const Case cases[] = {
        {"renumbered from 0, blanks around values gone",
         {"[LAYERS]", "NUMBER=3", "1= a ", "2=b", "3=c", "[GROUPS]"},
         {"[LAYERS]", "NUMBER=3", "0=a", "1=b", "2=c", "[GROUPS]"}},
        {"a line without = stays put, the entries are numbered among themselves",
         {"[LAYERS]", "NUMBER=3", "0=a", "blank", "2=c", "3=after"},
         {"[LAYERS]", "NUMBER=3", "0=a", "blank", "1=c", "3=after"}},
        {"block cut short by the end of the file",
         {"[LAYERS]", "NUMBER=9", "0=a", "", "2=c"},
         {"[LAYERS]", "NUMBER=9", "0=a", "", "1=c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StringList file(c.file);
        StringList entries;
        int count = 0;
        ReadNumberedBlock("[LAYERS]", "NUMBER", 1, entries, file, count);
        // The same variable goes in and comes out changed: in the last case the read leaves 9 in
        // it and the write turns that into 2.
        WriteNumberedBlock("[LAYERS]", "NUMBER", 1, entries, file, count);
        EXPECT_EQ(file.Lines(), c.after);
        // Equal only if each entry found a line: one that was dropped would make the count
        // smaller.
        EXPECT_EQ(count, entries.Count());
    }
}

}  // namespace
}  // namespace quiltera
