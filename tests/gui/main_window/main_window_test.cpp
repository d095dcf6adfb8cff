// The main window as a user meets it: which controls each tab shows and what they say, what a
// screen reader reads, where Tab goes, what grows with the window, and a screenshot of every
// tab. Controls are found by their object names, as accessibility tools and scripts find them.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gui/common/accessibility.h"
#include "window_fixture.h"

namespace quiltera::testing {
namespace {

using MainWindowTest = WindowTest;

// The control of `window` called `name`; throws (failing the test) when there is none.
template <class Widget = QWidget>
Widget& Control(QWidget& window, const char* name) {
    // findChild searches the whole tree below `window`, so a control nested in tab pages is found
    // from the top. It also filters by type: a widget with the right name but of another class
    // counts as missing and throws.
    auto* widget = window.findChild<Widget*>(name);
    if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *widget;
}

// Clicks the tab captioned `caption` of the tab control `tabs`, as a user picks a page.
void ClickTab(QTabWidget& tabs, const QString& caption) {
    QTabBar* bar = tabs.tabBar();
    // Tabs are matched by their exact text, so callers needn't know a page's index; the first
    // match is clicked.
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) != caption) continue;
        // A real click on the middle of the tab goes through the tab bar's own mouse handling,
        // unlike setCurrentIndex. Running the pending events afterwards lets the page show and lay
        // itself out before the caller looks at it.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        QApplication::processEvents();
        return;
    }
    throw std::runtime_error("no tab " + caption.toStdString());
}

// What a control shows as its caption (without the mnemonic's "&"); empty for the others.
QString Caption(QWidget& widget) {
    // Only push buttons and labels count as captioned. A line edit, list, memo or tab control
    // gives an empty string, which is why kPages lists "" for Edit1, ListBox1, the memos and
    // PageControl2.
    if (auto* button = qobject_cast<QPushButton*>(&widget)) return WithoutMnemonic(button->text());
    if (auto* label = qobject_cast<QLabel*>(&widget)) return WithoutMnemonic(label->text());
    return {};
}

TEST_F(MainWindowTest, OpensOnTheJoinTabWithEmptyMemos) {
    MainWindow& w = Open();
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), "Quiltera utilities V3r0");
    EXPECT_EQ(w.size(), QSize(870, 870));
    for (const char* tabs : {"PageControl1", "PageControl2"}) {
        auto& control = Control<QTabWidget>(w, tabs);
        // Wrapping one side in std::string compares the characters; two const char* would compare
        // addresses.
        EXPECT_EQ(control.tabText(control.currentIndex()),
                  tabs == std::string("PageControl1") ? "Join" : "New Main Ini")
            << tabs;
    }
    for (const char* memo : {"Memo1", "Memo4"})
        EXPECT_TRUE(Control<QPlainTextEdit>(w, memo).toPlainText().isEmpty()) << memo;
}

// The tabs of the window in order, and the controls each shows with their captions.
struct Page {
    // Object name of the tab control that holds the page.
    const char* tabs;
    QString tab;
    const char* name;                                       // the page's object name
    std::vector<std::pair<const char*, QString>> controls;  // object name, caption
};

// Rows of one tab control stand in the order of its tabs, because the test compares that order
// with the tab bar. An empty control list is a claim of its own: the page must have no child
// widgets at all.
const Page kPages[] = {
    {"PageControl1", "Copy", "TabSheet1", {}},
    {"PageControl1",
     "Join",
     "TabSheet2",
     {{"Edit1", ""},
      {"Label1", "MMO\\Map path"},
      {"Button1", "[..]"},
      {"Label2", "Source Files"},
      {"ListBox1", ""},
      {"Button2", "Add"},
      {"Button3", "Delete"},
      {"Button8", "Move up"},
      {"Button9", "Move down"},
      {"Button6", "Join"},
      {"Button4", "Unjoin"},
      {"Label3", "Top of list is top on gps display but bottom on mmo software display"},
      {"Label4", "In mmo create maps, top of list is also top of gps display"},
      {"PageControl2", ""}}},
    {"PageControl1",
     "Display Properties",
     "TabSheet4",
     {{"Button5", "Edit map layers display properties"}}},
    {"PageControl1", "Utilities", "TabSheet5", {{"Memo2", ""}, {"Button7", "Reverse order"}}},
    {"PageControl2", "New Main Ini", "TabSheet3", {{"Memo1", ""}}},
    {"PageControl2", "Main ex cfg", "TabSheet6", {{"Memo4", ""}}},
};

// Checks the tab captions of both tab controls first, then opens each page and compares its
// controls with kPages. Control() throws on a missing name, so every control in the table must
// exist whichever page is open.
TEST_F(MainWindowTest, EachTabShowsItsControlsWithTheirCaptions) {
    MainWindow& w = Open();
    w.show();
    for (const char* tabs : {"PageControl1", "PageControl2"}) {
        QStringList captions;
        for (const Page& page : kPages) {
            if (page.tabs == std::string(tabs)) captions.append(page.tab);
        }
        const QTabBar* bar = Control<QTabWidget>(w, tabs).tabBar();
        QStringList shown;
        for (int i = 0; i < bar->count(); ++i) shown.append(bar->tabText(i));
        EXPECT_EQ(shown, captions) << tabs;
    }
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.tab.toStdString());
        // PageControl2 sits on the Join page, so that page has to be in front before the inner
        // tabs can be clicked.
        if (page.tabs == std::string("PageControl2"))
            ClickTab(Control<QTabWidget>(w, "PageControl1"), "Join");
        ClickTab(Control<QTabWidget>(w, page.tabs), page.tab);
        // The page shows the controls the table lists for it, and holds none that the table
        // lists for another page of the same tabs.
        auto* current = Control<QTabWidget>(w, page.tabs).currentWidget();
        // Ties the caption that was clicked to the page object behind it, so two swapped pages
        // would be noticed even with the right captions.
        EXPECT_EQ(current->objectName(), page.name);
        for (const Page& other : kPages) {
            for (const auto& [name, caption] : other.controls) {
                SCOPED_TRACE(name);
                QWidget& control = Control(w, name);
                if (&other == &page) {
                    EXPECT_TRUE(control.isVisible());
                    EXPECT_EQ(Caption(control), caption);
                } else if (other.tabs == page.tabs) {
                    // Only pages of the same tab control exclude each other. Memo1, for example,
                    // belongs to a PageControl2 page and yet lies inside the Join page, so
                    // comparing across the two tab controls would fail wrongly.
                    EXPECT_FALSE(current->isAncestorOf(&control));
                }
            }
        }
        // findChildren is recursive, so this rules out nested widgets as well. The Copy page is
        // the one row it applies to.
        if (page.controls.empty()) {
            EXPECT_TRUE(current->findChildren<QWidget*>().isEmpty());
        }
    }
}

TEST_F(MainWindowTest, TypingGoesIntoTheMemosWhichScrollRatherThanWrap) {
    MainWindow& w = Open();
    w.show();
    // One unbroken run of 400 characters, meant to be wider than any of the three memos.
    const QString longLine(400, u'x');
    for (const char* name : {"Memo1", "Memo4", "Memo2"}) {
        SCOPED_TRACE(name);
        auto& memo = Control<QPlainTextEdit>(w, name);
        // The outer page comes first: Memo1 and Memo4 are on tabs inside Join, Memo2 is directly
        // on Utilities. The bars and the keys are then checked on a visible memo.
        ClickTab(Control<QTabWidget>(w, "PageControl1"),
                 name == std::string("Memo2") ? "Utilities" : "Join");
        if (name != std::string("Memo2"))
            ClickTab(Control<QTabWidget>(w, "PageControl2"),
                     name == std::string("Memo1") ? "New Main Ini" : "Main ex cfg");
        // Both bars are there before there is anything to scroll.
        EXPECT_TRUE(memo.horizontalScrollBar()->isVisible());
        EXPECT_TRUE(memo.verticalScrollBar()->isVisible());
        // A line typed at the end stays one line however long it is.
        memo.setFocus();
        // Ctrl+End puts the cursor behind any text already there, so what is typed becomes the
        // last block.
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
        // Memo2 opens with text in it. Without the Return the long line would be glued to its last
        // line, and the block's text would no longer equal longLine.
        if (!memo.toPlainText().isEmpty()) QTest::keyClick(&memo, Qt::Key_Return);
        QTest::keyClicks(&memo, longLine);
        QApplication::processEvents();
        const QTextBlock typed = memo.document()->lastBlock();
        EXPECT_EQ(typed.text(), longLine);
        ASSERT_NE(typed.layout(), nullptr);
        // A block is one paragraph and its layout counts the rows it is drawn in. Wrapping would
        // leave one block but more than one row, so the block count alone wouldn't show it.
        EXPECT_EQ(typed.layout()->lineCount(), 1);
        EXPECT_GT(memo.horizontalScrollBar()->maximum(), 0);
    }
}

// Edits, lists and memos have no caption of their own, so each must speak one from nearby: Edit1
// that of Label1, ListBox1 that of Label2, and a memo that of its tab. Buttons speak their own
// text.
TEST_F(MainWindowTest, ScreenReaderNames) {
    MainWindow& w = Open();
    const std::pair<const char*, QString> cases[] = {
        {"Edit1", "MMO\\Map path"}, {"ListBox1", "Source Files"}, {"Memo1", "New Main Ini"},
        {"Memo4", "Main ex cfg"},   {"Memo2", "Utilities"},       {"Button6", "Join"},
        {"Button1", "[..]"},
    };
    for (const auto& [name, spoken] : cases) {
        SCOPED_TRACE(name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&Control(w, name));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), spoken);
    }
}

TEST_F(MainWindowTest, TabWalksTheJoinTabInOrder) {
    MainWindow& w = Open();
    w.show();
    // Focus belongs to the active window; without this focusWidget() could be null and the walk
    // would have nowhere to start.
    QApplication::setActiveWindow(&w);
    // The expected Tab order starts at Join and Unjoin, then goes to the path and the list, and
    // ends on the inner tab control.
    const char* const order[] = {"Button6", "Button4", "Edit1",   "Button1", "ListBox1",
                                 "Button2", "Button3", "Button8", "Button9", "PageControl2"};
    Control(w, order[0]).setFocus();
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QApplication::processEvents();
        // Each key goes to the widget that really has the focus, so the walk follows the window's
        // own chain and not the expected list.
        QWidget* from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget& expected = Control(w, order[i]);
        QWidget* focused = QApplication::focusWidget();
        // QTabWidget passes its focus on to its tab bar, so arriving at PageControl2 shows up as
        // its focus proxy.
        EXPECT_TRUE(focused == &expected || focused == expected.focusProxy())
            << "Tab from " << from->objectName().toStdString() << " went to "
            << (focused ? focused->objectName().toStdString() : "nothing") << ", not " << order[i];
    }
}

TEST_F(MainWindowTest, WhatGrowsWithTheWindow) {
    MainWindow& w = Open();
    w.show();
    QApplication::processEvents();
    struct Case {
        const char* name;
        bool wider;
        bool taller;
    };
    // Both flags are checked either way: false means the control must not grow in that direction.
    // Memo2, for instance, gets taller but keeps its width.
    const Case cases[] = {
        {"Edit1", true, false}, {"ListBox1", true, false}, {"PageControl2", true, true},
        {"Memo1", true, true},  {"Button1", false, false}, {"Button6", false, false},
        {"Memo2", false, true}, {"Button7", false, false},
    };
    auto& tabs = Control<QTabWidget>(w, "PageControl1");
    // A page that isn't in front may keep its old layout until it is shown. Visiting both pages
    // before each measurement gives the controls of both their current sizes.
    const auto showBoth = [&] {
        for (const char* tab : {"Join", "Utilities"}) ClickTab(tabs, tab);
    };
    showBoth();
    std::vector<QSize> before;
    // Sizes are kept in the order of `cases`, so before[i] belongs to cases[i].
    for (const Case& c : cases) before.push_back(Control(w, c.name).size());
    // From 870 x 870 this adds 230 pixels of width and 130 of height, so growth in each direction
    // can be told apart.
    w.resize(1100, 1000);
    showBoth();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Control(w, c.name).width() > before[i].width(), c.wider);
        EXPECT_EQ(Control(w, c.name).height() > before[i].height(), c.taller);
    }
    // The path and the list share their left edge.
    EXPECT_EQ(Control(w, "Edit1").mapTo(&w, QPoint()).x(),
              Control(w, "ListBox1").mapTo(&w, QPoint()).x());
}

TEST_F(MainWindowTest, ScreenshotsOfTheFourTabs) {
    MainWindow& w = Open();
    w.show();
    Control(w, "Edit1").setFocus();
    // Sample text and list entries give the Join page something to show in its picture.
    QTest::keyClicks(&Control(w, "Edit1"), "/maps/Main");
    SetItems({"/maps/Coast", "/maps/Hills"});
    auto& tabs = Control<QTabWidget>(w, "PageControl1");
    for (int page = 0; page < tabs.count(); ++page) {
        SCOPED_TRACE(page);
        ClickTab(tabs, tabs.tabText(page));
        const QString file =
            QStringLiteral(QUILTERA_SCREENSHOT_DIR "/main-window-tab%1.png").arg(page + 1);
        ASSERT_TRUE(w.grab().save(file));
        // Reading the file back proves that a whole image was written. The size equals the
        // window's opening size, which holds at a device pixel ratio of 1.
        EXPECT_EQ(QImage(file).size(), QSize(870, 870));
    }
}

}  // namespace
}  // namespace quiltera::testing
