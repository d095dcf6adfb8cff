// The main window's components, captions, accessibility names, layout and screenshots.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "platform/accessibility.h"
#include "window_fixture.h"

namespace quiltera::testing {
namespace {

using Form = WindowTest;

// The widget table pins three things at once: the member pointer exists, the object name finds
// that same widget, and the visible text matches. The tab table then fixes the page order and the
// page that is current on opening.
TEST_F(Form, ComponentsAreNamedAndCaptioned) {
    TForm1& w = Open();
    EXPECT_EQ(w.windowTitle(), "Quiltera utilities V3r0");
    EXPECT_EQ(w.size(), QSize(870, 870));

    struct Case {
        QWidget* widget;
        const char* name;
        // Compared only for push buttons and labels; on the other rows the empty string is a
        // filler that nothing reads.
        QString caption;  // button or label text; empty for the others
    };
    const Case cases[] = {
        {w.PageControl1, "PageControl1", ""},
        {w.TabSheet1, "TabSheet1", ""},
        {w.TabSheet2, "TabSheet2", ""},
        {w.Edit1, "Edit1", ""},
        {w.Label1, "Label1", "MMO\\Map path"},
        {w.Button1, "Button1", "[..]"},
        {w.Label2, "Label2", "Source Files"},
        {w.Button2, "Button2", "Add"},
        {w.Button6, "Button6", "Join"},
        {w.PageControl2, "PageControl2", ""},
        {w.TabSheet3, "TabSheet3", ""},
        {w.Memo1, "Memo1", ""},
        {w.TabSheet6, "TabSheet6", ""},
        {w.Memo4, "Memo4", ""},
        {w.Button4, "Button4", "Unjoin"},
        {w.ListBox1, "ListBox1", ""},
        {w.Button3, "Button3", "Delete"},
        {w.TabSheet4, "TabSheet4", ""},
        {w.Button5, "Button5", "Edit map layers display properties"},
        {w.Label3, "Label3",
         "Top of list is top on gps display but bottom on mmo software display"},
        {w.Label4, "Label4", "In mmo create maps, top of list is also top of gps display"},
        {w.TabSheet5, "TabSheet5", ""},
        {w.Memo2, "Memo2", ""},
        {w.Button7, "Button7", "Reverse order"},
        {w.Button8, "Button8", "Move up"},
        {w.Button9, "Button9", "Move down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer ends the test here, before the widget is used below.
        ASSERT_NE(c.widget, nullptr);
        // findChild searches the whole tree below the window by objectName, so widgets nested in
        // tab pages are found too. Comparing pointers also catches a name given to a different
        // widget.
        EXPECT_EQ(w.findChild<QWidget*>(c.name), c.widget);
        // Shown and read out without the "&" of the mnemonic.
        if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(WithoutMnemonic(button->text()), c.caption);
        } else if (auto* label = qobject_cast<QLabel*>(c.widget)) {
            EXPECT_EQ(WithoutMnemonic(label->text()), c.caption);
        }
    }

    struct Tabs {
        QTabWidget* control;
        QList<QWidget*> pages;
        QStringList captions;
        QWidget* current;
    };
    // Pages and captions are parallel lists in index order, so TabSheet4 must be at index 2 and
    // read "Display Properties". The last value is the page open at the start, index 1 for
    // PageControl1 and index 0 for PageControl2.
    const Tabs tabs[] = {
        {w.PageControl1,
         {w.TabSheet1, w.TabSheet2, w.TabSheet4, w.TabSheet5},
         {"Copy", "Join", "Display Properties", "Utilities"},
         w.TabSheet2},
        {w.PageControl2, {w.TabSheet3, w.TabSheet6}, {"New Main Ini", "Main ex cfg"}, w.TabSheet3},
    };
    for (const Tabs& t : tabs) {
        SCOPED_TRACE(t.control->objectName().toStdString());
        // Has to stop the test on a mismatch, because the loop below uses the control's count to
        // index pages and captions.
        ASSERT_EQ(t.control->count(), t.pages.size());
        for (int i = 0; i < t.control->count(); ++i) {
            EXPECT_EQ(t.control->widget(i), t.pages[i]);
            EXPECT_EQ(t.control->tabText(i), t.captions[i]);
        }
        EXPECT_EQ(t.control->currentWidget(), t.current);
    }

    // The Copy page is expected to hold no widgets at all, at any depth, since findChildren is
    // recursive.
    EXPECT_TRUE(w.TabSheet1->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(w.Memo4->toPlainText().isEmpty());
    // Memo2 is checked here for its editing and scrolling settings, but it isn't among the memos
    // that must start empty above.
    for (QPlainTextEdit* memo : {w.Memo1, w.Memo4, w.Memo2}) {
        SCOPED_TRACE(memo->objectName().toStdString());
        EXPECT_FALSE(memo->isReadOnly());
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
}

// Fields without a caption of their own must take their spoken name from nearby text: Edit1 from
// Label1, ListBox1 from Label2, and the memos from the caption of a tab. Buttons are read by their
// own caption.
TEST_F(Form, ScreenReaderNames) {
    TForm1& w = Open();
    struct Case {
        QWidget* widget;
        QString name;
    };
    const Case cases[] = {
        {w.Edit1, "MMO\\Map path"}, {w.ListBox1, "Source Files"}, {w.Memo1, "New Main Ini"},
        {w.Memo4, "Main ex cfg"},   {w.Memo2, "Utilities"},       {w.Button6, "Join"},
        {w.Button1, "[..]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        // Qt keeps the returned interface in its own cache, so the test must not delete it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
    }
}

// The widget the Tab key moves to from `from`.
QWidget* NextTabStop(QWidget* window, QWidget* from) {
    // The focus chain is a ring through the window's widgets, including those Tab passes over. The
    // loop walks it until a widget qualifies or it is back at the start, so a window with no other
    // stop yields `from` itself.
    QWidget* next = from->nextInFocusChain();
    // isVisibleTo is used because the tab order test never shows the window, where isVisible would
    // be false for everything. It still rejects widgets on tab pages that aren't current.
    while (next != from && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisibleTo(window) ||
                            !next->isEnabled()))
        next = next->nextInFocusChain();
    return next;
}

TEST_F(Form, TabOrderOfTheJoinPage) {
    TForm1& w = Open();
    // Ten widgets in the expected order give nine neighbouring pairs to check. The Join page is
    // already current after Open, so no page has to be selected first.
    const QList<QWidget*> order = {w.Button6, w.Button4, w.Edit1,   w.Button1, w.ListBox1,
                                   w.Button2, w.Button3, w.Button8, w.Button9, w.PageControl2};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        SCOPED_TRACE(order[i]->objectName().toStdString());
        EXPECT_EQ(NextTabStop(&w, order[i]), order[i + 1]);
    }
}

TEST_F(Form, WhatGrowsWithTheWindow) {
    TForm1& w = Open();
    w.show();
    QApplication::processEvents();
    struct Case {
        // True means strictly larger after the resize; a widget that keeps its size counts as
        // false.
        QWidget* widget;
        bool wider;
        bool taller;
    };
    const Case cases[] = {
        {w.Edit1, true, false}, {w.ListBox1, true, false}, {w.PageControl2, true, true},
        {w.Memo1, true, true},  {w.Button1, false, false}, {w.Button6, false, false},
        {w.Memo2, false, true}, {w.Button7, false, false},
    };
    std::vector<QSize> before;
    // Visiting pages 1 and 3, Join and Utilities, gives each a pass through the event loop while
    // it is current, so its layout is settled before sizes are read. The same round is repeated
    // after the resize.
    for (int page : {1, 3}) {
        w.PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
    }
    for (const Case& c : cases) before.push_back(c.widget->size());
    // From 870 by 870 this adds 230 pixels of width and 130 of height, so growth in either
    // direction shows up.
    w.resize(1100, 1000);
    for (int page : {1, 3}) {
        w.PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(c.widget->width() > before[i].width(), c.wider);
        EXPECT_EQ(c.widget->height() > before[i].height(), c.taller);
    }
    // Edit1 and the list share their left edge.
    EXPECT_EQ(w.Edit1->mapTo(&w, QPoint()).x(), w.ListBox1->mapTo(&w, QPoint()).x());
}

TEST_F(Form, ScreenshotsOfTheFourTabs) {
    TForm1& w = Open();
    w.Edit1->setText("/maps/Main");
    // Has to follow Open, because SetItems works on the window's own list.
    SetItems({"/maps/Coast", "/maps/Hills"});
    w.show();
    for (int page = 0; page < w.PageControl1->count(); ++page) {
        SCOPED_TRACE(page);
        w.PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        // The index is zero-based and the file name one-based, so page 0 is written as
        // main-window-tab1.png and page 3 as main-window-tab4.png.
        const QString file =
            QStringLiteral(QUILTERA_SCREENSHOT_DIR "/main-window-tab%1.png").arg(page + 1);
        ASSERT_TRUE(w.grab().save(file));
        // The size is read back from the saved file. It counts device pixels, so it equals the
        // window's 870 by 870 only at a scale factor of 1.
        EXPECT_EQ(QImage(file).size(), QSize(870, 870));
    }
}

}  // namespace
}  // namespace quiltera::testing
