// The unified diff the preview prints and the window shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "run/line_diff.h"

namespace quiltera {
namespace {

// Numbered lines, each closed by `end`: Lines(1, 2) is "l1\r\nl2\r\n". When `from` is above `to`
// the text is empty.
std::string Lines(int from, int to, const char* end = "\r\n") {
    std::string text;
    for (int i = from; i <= to; ++i) text += "l" + std::to_string(i) + end;
    return text;
}

// Compares whole diffs as text, so hunk headers, context and the notes on line ends are all pinned
// exactly.
TEST(UnifiedDiff, HunksWithThreeLinesOfContext) {
    struct Case {
        const char* name;
        std::optional<std::string> oldText;
        std::string newText;
        std::string expected;
    };
    const std::string ten = Lines(1, 10);
    std::string oneChanged = ten;
    oneChanged.replace(oneChanged.find("l5"), 2, "L5");
    std::string twoFar = Lines(1, 20);
    // Searching with the CR rules out l20, and replacing two characters leaves the line end whole.
    twoFar.replace(twoFar.find("l2\r"), 2, "L2");
    twoFar.replace(twoFar.find("l18"), 3, "L18");
    std::string twoNear = ten;
    twoNear.replace(twoNear.find("l2\r"), 2, "L2");
    twoNear.replace(twoNear.find("l8"), 2, "L8");

    const Case cases[] = {
        {"equal bytes", ten, ten, ""},
        {"new file", std::nullopt, "a\r\nb\r\n", "--- /dev/null\n+++ f\n@@ -0,0 +1,2 @@\n+a\n+b\n"},
        {"emptied file", "a\r\n", "", "--- f\n+++ f\n@@ -1 +0,0 @@\n-a\n"},
        {"one line in the middle", ten, oneChanged,
         "--- f\n+++ f\n@@ -2,7 +2,7 @@\n l2\n l3\n l4\n-l5\n+L5\n l6\n l7\n l8\n"},
        {"lines added at the end", Lines(1, 5), Lines(1, 7),
         "--- f\n+++ f\n@@ -3,3 +3,5 @@\n l3\n l4\n l5\n+l6\n+l7\n"},
        {"changes far apart make two hunks", Lines(1, 20), twoFar,
         "--- f\n+++ f\n@@ -1,5 +1,5 @@\n l1\n-l2\n+L2\n l3\n l4\n l5\n"
         "@@ -15,6 +15,6 @@\n l15\n l16\n l17\n-l18\n+L18\n l19\n l20\n"},
        {"changes close together share a hunk", ten, twoNear,
         "--- f\n+++ f\n@@ -1,10 +1,10 @@\n l1\n-l2\n+L2\n l3\n l4\n l5\n l6\n l7\n-l8\n+L8\n l9\n l10\n"},
        {"only the line ends", Lines(1, 2, "\n"), Lines(1, 2),
         "--- f\n+++ f\n\\ line ends: LF -> CR LF\n"},
        {"line ends and a line", "a\nb", "a\r\nc\r\n",
         "--- f\n+++ f\n\\ line ends: LF, none after the last line -> CR LF\n@@ -1,2 +1,2 @@\n a\n-b\n+c\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnifiedDiff(c.oldText, c.newText, "f"), c.expected);
    }
}

TEST(DiffLines, NumbersEveryLineAndPutsRemovalsFirst) {
    const auto lines = DiffLines("a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\nd\r\n");
    using K = DiffLine::Kind;
    const std::vector<std::tuple<K, std::string, int, int>> expected = {
        {K::Same, "a", 1, 1}, {K::Removed, "b", 2, 0}, {K::Added, "B", 0, 2},
        {K::Same, "c", 3, 3}, {K::Added, "d", 0, 4},
    };
    // Fatal, since the loop reads `expected` by the same index.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::tie(lines[i].kind, lines[i].text, lines[i].oldLine, lines[i].newLine),
                  expected[i]);
    }
}

}  // namespace
}  // namespace quiltera
