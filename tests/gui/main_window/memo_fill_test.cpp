// Filling a memo with a long file: the window gets the first lines at once and the rest while
// its message loop runs, and ends with every line as the file has it.
#include <string>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/common/text_codec.h"
#include "gui/main_window/memo_lines.h"

namespace quiltera::testing {
namespace {

StringList NumberedLines(int count, const std::string& tag) {
    StringList lines;
    for (int i = 0; i < count; ++i) lines.Add(std::to_string(i) + "=Caf\xE9 " + tag + "  ");
    lines.Add("");  // an empty last line stays a line
    return lines;
}

TEST(MemoFill, LongFileArrivesWhileTheLoopRunsAndEndsComplete) {
    QPlainTextEdit memo;
    const StringList lines = NumberedLines(50000, "a");
    ShowFileLines(memo, lines);
    EXPECT_EQ(memo.blockCount(), 20000) << "the whole file blocked the window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo.blockCount() == lines.Count(); }));
    EXPECT_EQ(MemoLines(memo), FromFileLines(lines));
    EXPECT_FALSE(memo.document()->isUndoAvailable()) << "the fill left undo steps";
    memo.undo();
    EXPECT_EQ(memo.blockCount(), lines.Count());
}

TEST(MemoFill, ALaterFillReplacesOneStillGoing) {
    QPlainTextEdit memo;
    ShowFileLines(memo, NumberedLines(45000, "old"));
    const StringList second = NumberedLines(30000, "new");
    ShowFileLines(memo, second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo.blockCount() >= second.Count(); }));
    QApplication::processEvents();  // a slice of the first fill would arrive here
    EXPECT_EQ(MemoLines(memo), FromFileLines(second));

    const StringList small = NumberedLines(3, "x");
    ShowFileLines(memo, small);
    EXPECT_EQ(MemoLines(memo), FromFileLines(small)) << "a short file is there at once";
}

}  // namespace
}  // namespace quiltera::testing
