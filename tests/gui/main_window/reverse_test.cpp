// The "Reverse order" button on the Utilities tab.
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/main_window/memo_lines.h"
#include "window_fixture.h"

namespace quiltera::testing {
namespace {

using Reverse = WindowTest;

// The spaces at the ends of some lines are part of the expected text, and the empty strings are
// lines of their own: 14 lines in all.
const QStringList kDefaultLines = {
    "paste lines into here ", "from mapedit etc", "", "press reverse order ",
    "to swap the order of ",  "the lines",        "", "then copy the lines ",
    "back from here to",      "mapedit",          "", "useful for changing",
    "the order of points",    "in objects"};

TEST_F(Reverse, DefaultLinesAndTheirReversal) {
    MainWindow& w = Open();
    EXPECT_EQ(MemoLines(*w.utilitiesMemo_), kDefaultLines);
    w.reverseOrderButton_->click();
    EXPECT_EQ(MemoLines(*w.utilitiesMemo_),
              QStringList({"in objects", "the order of points", "useful for changing", "",
                           "mapedit", "back from here to", "then copy the lines ", "", "the lines",
                           "to swap the order of ", "press reverse order ", "", "from mapedit etc",
                           "paste lines into here "}));
    // Reversing twice must restore the start, so no line or trailing space may be lost on the way.
    w.reverseOrderButton_->click();
    EXPECT_EQ(MemoLines(*w.utilitiesMemo_), kDefaultLines);
}

TEST_F(Reverse, Cases) {
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // Lines are what stands between breaks: "x\ny\n" has the three lines x, y and an empty one,
    // and reversed that is an empty line, y, x.
    const Case cases[] = {
        {"empty stays empty", "", ""},
        {"a single line is unchanged", "  one  ", "  one  "},
        {"spaces, tabs and empty lines are kept", "a \n\n\tb\nc  ", "c  \n\tb\n\na "},
        {"a final line break is an empty last line", "x\ny\n", "\ny\nx"},
        {"non-breaking spaces are not plain spaces", "1\u00a0\n2", "2\n1\u00a0"},
    };
    MainWindow& w = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.utilitiesMemo_->setPlainText(c.text);
        w.reverseOrderButton_->click();
        // split keeps empty parts, so "" expects one empty line, not an empty list.
        EXPECT_EQ(MemoLines(*w.utilitiesMemo_), c.expected.split('\n'));
    }
    // Neither opening the window nor reversing the memo may write the settings.
    EXPECT_FALSE(StoreWritten());
}

}  // namespace
}  // namespace quiltera::testing
