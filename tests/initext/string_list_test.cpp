/*
 * Checks a list of byte lines: splitting text, writing it back with CRLF, loading and saving
 * files, editing, bounds errors and lookup without regard to letter case. The first tests walk
 * tables of inputs or short scripts of edits. The last two put the list and a plain std::vector
 * through the same steps, the vector being the model the list must agree with. Tests share no
 * state; those that touch the disk make their own temporary directory.
 */
#include "initext/string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "error/error.h"
#include "initext/text_case.h"
#include "tests/files.h"
#include "tests/temp_dir.h"

namespace quiltera {
namespace {

using Lines = std::vector<std::string>;

// CRLF, a lone CR and a lone LF each end a line, and an end closes a line instead of separating
// two, so "a\r\n" gives one line and not two. In "a\r\r\nb" the first CR ends "a", the CRLF ends
// an empty line and "b" is left. LF followed by CR is no pair, so "a\n\rb" has an empty line in
// the middle too.
TEST(StringList, FromTextSplitsAtEveryLineEnd) {
    struct Case {
        std::string text;
        Lines lines;
    };
    // Texts with a NUL inside are built with an explicit length, because a plain literal would be
    // cut at the NUL.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"a\r\n\r\n", {"a", ""}},
        {"  x = 1 \t\r\n", {"  x = 1 \t"}},
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
        {"\xE9\xA0\xFF\x81\n\x80", {"\xE9\xA0\xFF\x81", "\x80"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringList::FromText(c.text).Lines(), c.lines);
    }
}

// An empty list gives no bytes while a list of one empty line gives "\r\n", so the two remain
// distinct and FromText can restore either.
TEST(StringList, ToTextEndsEveryLineWithCrLf) {
    struct Case {
        Lines lines;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {{std::string("\0\xFF", 2)}, std::string("\0\xFF\r\n", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringList(c.lines).ToText(), c.text);
    }
}

TEST(StringList, FileRoundTripNormalisesLineEndsOnly) {
    testing::TempDir dir;
    const auto file = dir / "map.ini";
    struct Case {
        std::string before, after;
    };
    const Case cases[] = {
        {"[VERSION]\nv=1\n", "[VERSION]\r\nv=1\r\n"},  // LF alone
        {"[VERSION]\r\nv=1", "[VERSION]\r\nv=1\r\n"},  // no end after the last line
        {"a\rb\r\nc\n", "a\r\nb\r\nc\r\n"},            // mixed
        {" x = \xE9 \t\r\n", " x = \xE9 \t\r\n"},      // blanks and high bytes kept
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // The same file serves every case; WriteBytes truncates it, so nothing of a longer earlier
        // case is left behind.
        testing::WriteBytes(file, c.before);
        StringList list;
        // Loading must replace the contents. If it appended, "stale" would lead every saved file,
        // and the empty case would no longer be empty.
        list.Add("stale");
        list.LoadFromFile(file);
        list.SaveToFile(file);
        EXPECT_EQ(testing::ReadBytes(file), c.after);
    }
}

TEST(StringList, LoadFailureNamesTheFileAndKeepsTheList) {
    testing::TempDir dir;
    StringList list({"kept"});
    const auto missing = dir / "export.cfg";
    try {
        list.LoadFromFile(missing);
        // Reached only if the load returns normally. FAIL leaves the test at once, so the check
        // after the catch block is not run.
        FAIL() << "no error";
    } catch (const Error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(missing.string()), std::string::npos) << message;
        EXPECT_NE(message.find("No such file"), std::string::npos) << message;
    }
    EXPECT_EQ(list.Lines(), Lines{"kept"});
}

// Put, Insert and Delete leave first, a, B, c, last without the B at index 2. Inserting at Count()
// is valid and appends. The second argument of DeleteLines is a number of lines and may reach past
// the end: from index 4 of six lines, 10 removes just the two that remain.
TEST(StringList, EditingOperations) {
    StringList list({"a", "b", "c"});
    list.Put(1, "B");
    list.Insert(0, "first");
    list.Insert(list.Count(), "last");
    list.Delete(2);
    EXPECT_EQ(list.Lines(), (Lines{"first", "a", "c", "last"}));
    list.InsertLines(1, {"x", "y"});
    EXPECT_EQ(list.Lines(), (Lines{"first", "x", "y", "a", "c", "last"}));
    list.DeleteLines(4, 10);
    EXPECT_EQ(list.Lines(), (Lines{"first", "x", "y", "a"}));
    list.DeleteLines(0, 2);
    EXPECT_EQ(list.Get(0), "y");
    list.Add("z");
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, IndexOutOfRangeThrows) {
    StringList list({"a", "b"});
    EXPECT_THROW(list.Get(2), Error);
    EXPECT_THROW(list.Get(-1), Error);
    EXPECT_THROW(list.Put(2, "x"), Error);
    EXPECT_THROW(list.Insert(3, "x"), Error);
    EXPECT_THROW(list.Insert(-1, "x"), Error);
    EXPECT_THROW(list.InsertLines(3, {"x"}), Error);
    EXPECT_THROW(list.Delete(2), Error);
    EXPECT_THROW(list.DeleteLines(3, 1), Error);
    EXPECT_THROW(list.DeleteLines(0, -1), Error);
    // A refused call must throw before it changes anything.
    EXPECT_EQ(list.Lines(), (Lines{"a", "b"}));
}

TEST(StringList, IndexOfFindsTheFirstWholeLineIgnoringCase) {
    const StringList list({"[VERSION]", "x", "[layers] ", "[layers]", "[LAYERS]", "[\xC9TAT]"});
    struct Case {
        std::string text;
        int index;
    };
    const Case cases[] = {
        {"[LAYERS]", 3},  // the one with a trailing blank doesn't count
        {"[Layers] ", 2}, {"[version]", 0}, {"[\xE9tat]", 5},  // É / é
        {"[GROUPS]", -1}, {"", -1},         {"[LAYERS", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(list.IndexOf(c.text), c.index);
    }
    EXPECT_EQ(StringList().IndexOf(""), -1);
    EXPECT_EQ(StringList({"a", ""}).IndexOf(""), 1);
}

// Lines inserted in the middle are held aside; every operation must see what a plain vector of
// lines holds after the same steps. Insertions come back to where the last one ended (as a
// join's do), go anywhere else, and outnumber the blocks held aside.
TEST(StringList, HeldInsertionsReadAsAPlainVector) {
    // The fixed seed makes the generator repeat its sequence on each run, so a failing round and
    // step can be reproduced with the same standard library.
    std::mt19937 random(15);
    // Gives 0 to n - 1. n must be at least 1, since n - 1 would wrap round at 0; callers therefore
    // test count first or pass count + 1.
    const auto pick = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    // Short and long lines (past 63 bytes too), headers among them, in both letter cases.
    const Lines words{"[LAYERS]",
                      "[layers]",
                      "",
                      "0=a",
                      "NUMBER=3",
                      "number=3",
                      std::string(70, 'x'),
                      std::string(64, 'X'),
                      "[GROUPS]",
                      "1=Roads 5",
                      std::string(63, 'y')};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Lines plain{"[VERSION]", "[LAYERS]", "NUMBER=0", "", "[GROUPS]", "NUMBER=0"};
        StringList list(plain);
        // Only insertions update this. Deletions can leave it beyond the end of the list, which is
        // why it is compared with count before use.
        std::size_t lastEnd = 0;
        for (int step = 0; step < 200; ++step) {
            const std::size_t count = plain.size();
            switch (pick(9)) {
                case 0:
                case 1:
                case 2: {  // insert, mostly where the last insertion ended
                    const std::size_t at =
                        pick(3) != 0 && lastEnd <= count ? lastEnd : pick(count + 1);
                    Lines lines(pick(4) + 1);
                    for (auto& line : lines) line = words[pick(words.size())];
                    plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), lines.begin(),
                                 lines.end());
                    // A single line can go in by any of the three routes, several lines only by
                    // the last two. The result must be the same.
                    if (lines.size() == 1 && pick(2) == 0) {
                        list.Insert(static_cast<int>(at), lines[0]);
                    } else if (pick(2) == 0) {
                        list.InsertLines(static_cast<int>(at), lines);
                    } else {  // a list's bytes handed over, the list gone right after
                        list.InsertLines(static_cast<int>(at), StringList(lines));
                    }
                    lastEnd = at + lines.size();
                    break;
                }
                case 3: {
                    const std::string& word = words[pick(words.size())];
                    plain.push_back(word);
                    list.Add(word);
                    break;
                }
                case 4:
                    if (count > 0) {  // a view of the line replaced keeps what it showed
                        const std::size_t at = pick(count);
                        // The view refers to the list's bytes and not to a copy, so the comparison
                        // after Put fails if Put writes over the old line in place.
                        const std::string_view before = list.Get(static_cast<int>(at));
                        const std::string old = plain[at];
                        plain[at] = words[pick(words.size())];
                        list.Put(static_cast<int>(at), plain[at]);
                        EXPECT_EQ(before, old);
                    }
                    break;
                case 5: {
                    const std::string& word = words[pick(words.size())];
                    // A linear search is the model: among lines that differ only in case, such as
                    // "[LAYERS]" and "[layers]", the lowest index must win.
                    const auto found = std::find_if(
                        plain.begin(), plain.end(),
                        [&](const auto& line) { return EqualsIgnoreCase(line, word); });
                    EXPECT_EQ(list.IndexOf(word),
                              found == plain.end() ? -1 : static_cast<int>(found - plain.begin()));
                    break;
                }
                case 6:
                    if (count > 0) {
                        const std::size_t at = pick(count);
                        EXPECT_EQ(list.Get(static_cast<int>(at)), plain[at]);
                    }
                    break;
                case 7:
                    if (pick(8) == 0 && count > 0) {  // a deletion puts the lines together
                        const std::size_t at = pick(count);
                        // Cut to the lines that remain, because erasing past the end of the vector
                        // is undefined. It may be 0, which must delete nothing.
                        const std::size_t n = std::min(pick(3), count - at);
                        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at),
                                    plain.begin() + static_cast<std::ptrdiff_t>(at + n));
                        list.DeleteLines(static_cast<int>(at), static_cast<int>(n));
                    }
                    break;
                default: {
                    std::string text;
                    for (const auto& line : plain) text += line + "\r\n";
                    EXPECT_EQ(list.ToText(), text);
                    // Equality must depend on the lines alone, not on whether a list was built by
                    // edits or in one go.
                    EXPECT_TRUE(StringList(list) == StringList(plain));
                }
            }
            // Stops at the first difference, as later steps take their indexes from the vector's
            // size and would miss the list's range.
            ASSERT_EQ(list.Count(), static_cast<int>(plain.size()));
        }
        // Moved with its held blocks, and what it is moved from is empty.
        StringList moved(std::move(list));
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(moved.ToText(), StringList(plain).ToText());
        EXPECT_EQ(moved.Lines(), plain);
    }
}

// Lines put from the list's own lines, and more bytes than one block of them holds: every line
// keeps its bytes however its neighbours were made.
TEST(StringList, LinesKeepTheirBytesAcrossBlocks) {
    Lines plain;
    StringList list;
    for (int i = 0; i < 300; ++i) {
        // Every line has its own length, 1000 to 1299 bytes, so mixed-up lines show even when
        // their letters agree. Together they come to 344850 bytes.
        plain.push_back(std::string(1000 + i, static_cast<char>('a' + i % 26)));
        list.Add(plain.back());
    }
    for (int i = 0; i < 300; i += 7) {
        const int from = (i * 31) % 300;
        plain[static_cast<std::size_t>(i)] = plain[static_cast<std::size_t>(from)];
        list.Put(i, list.Get(from));
    }
    // One line far longer than the others, from a temporary that is gone after this statement, so
    // the list must keep the bytes alive itself.
    list.InsertLines(150, StringList::FromText(std::string(70000, 'z') + "\r\nend"));
    plain.insert(plain.begin() + 150, {std::string(70000, 'z'), "end"});
    const StringList copy = list;
    // Replacing the original must leave the copy's lines intact.
    list = StringList({"other"});
    EXPECT_EQ(copy.Lines(), plain);
    EXPECT_EQ(list.Lines(), Lines{"other"});
}

}  // namespace
}  // namespace quiltera
