// The main window by keyboard and screen reader: Tab leaves the memos, the mnemonics reach
// the menu and the buttons, and every control reads out as what it is.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include "gui/common/accessibility.h"
#include "gui/main_window/memo_lines.h"
#include "window_fixture.h"

namespace quiltera::testing {
namespace {

using Keyboard = WindowTest;

QString AccessibleName(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
}

TEST_F(Keyboard, TabAndShiftTabLeaveTheMemosWithoutTypingIntoThem) {
    MainWindow& w = Open();
    w.newMainIniMemo_->setPlainText("[VERSION]");
    w.mainExportCfgMemo_->setPlainText("[LAYERS]");
    w.show();
    // Page 1 holds the two result memos and page 3 the utilities memo. A memo on a hidden page
    // can't take the focus, so its page is made current first.
    for (int page : {1, 3}) {
        w.pages_->setCurrentIndex(page);
        for (QPlainTextEdit* memo :
             page == 1 ? QList<QPlainTextEdit*>{w.newMainIniMemo_, w.mainExportCfgMemo_}
                       : QList<QPlainTextEdit*>{w.utilitiesMemo_}) {
            SCOPED_TRACE(memo->objectName().toStdString());
            // This memo lies on an inner page of its own, which has to be brought to the front as
            // well.
            if (memo == w.mainExportCfgMemo_)
                w.resultPages_->setCurrentWidget(w.mainExportCfgPage_);
            const QStringList before = MemoLines(*memo);
            for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                memo->setFocus();
                QApplication::processEvents();
                // Required, not just expected: a memo that never had the focus would pass the
                // check that it lost it.
                ASSERT_TRUE(memo->hasFocus());
                // Shift+Tab arrives as Key_Backtab with the Shift modifier, so the key and the
                // modifier are sent together.
                QTest::keyClick(memo, key,
                                key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                EXPECT_FALSE(memo->hasFocus()) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
                EXPECT_EQ(MemoLines(*memo), before);
            }
        }
    }
}

TEST_F(Keyboard, MnemonicsAreDistinctAndTheNamesStayTheCaptions) {
    MainWindow& w = Open();
    struct Case {
        QWidget* widget;
        QString text;     // as built, with its mnemonic
        QString caption;  // as shown and read out
    };
    const Case cases[] = {
        {w.joinButton_, "&Join", "Join"},
        {w.unjoinButton_, "&Unjoin", "Unjoin"},
        {w.mainDirLabel_, "MMO\\&Map path", "MMO\\Map path"},
        {w.sourceMapsLabel_, "&Source Files", "Source Files"},
        {w.addSourceMapButton_, "&Add", "Add"},
        {w.deleteSourceMapButton_, "&Delete", "Delete"},
        {w.moveUpButton_, "Move u&p", "Move up"},
        {w.moveDownButton_, "Move dow&n", "Move down"},
    };
    // Starts with the menu's letter, so a button or label that also claims Alt+T is reported.
    QSet<QChar> keys = {u'T'};  // Tools
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // Null for the two labels, whose text is then read through QLabel.
        const auto* button = qobject_cast<QPushButton*>(c.widget);
        const QString text = button ? button->text() : qobject_cast<QLabel*>(c.widget)->text();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(WithoutMnemonic(text), c.caption);
        // The letter after the ampersand in upper case: "Move u&p" gives P and "Move dow&n" gives
        // N.
        const QChar key = text[text.indexOf(u'&') + 1].toUpper();
        EXPECT_FALSE(keys.contains(key)) << "Alt+" << QString(key).toStdString() << " twice";
        keys.insert(key);
        // A label's caption is checked elsewhere, as the name of the field or list it belongs to.
        if (button) {
            EXPECT_EQ(AccessibleName(c.widget), c.caption);
        }
    }
    EXPECT_EQ(WithoutMnemonic(w.editLayersButton_->text()), "Edit map layers display properties");
    EXPECT_EQ(WithoutMnemonic(w.reverseOrderButton_->text()), "Reverse order");
    // A doubled ampersand stands for a real one and stays as a single character, while the one
    // before Chips marks a mnemonic and goes.
    EXPECT_EQ(WithoutMnemonic("Fish && &Chips"), "Fish & Chips");
}

TEST_F(Keyboard, AltKeysOpenToolsAndPressTheButtons) {
    MainWindow& w = Open();
    w.show();
    w.activateWindow();
    // Shortcuts go to the active window, so keys sent earlier could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // The chooser is cancelled: its being opened is proof enough that Add was pressed.
    dialogs.chooserAnswers = {std::nullopt};
    // A mnemonic animates the press: the click follows a moment later.
    QTest::keyClick(&w, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.chooserStarts.isEmpty(); }))
        << "Alt+A didn't press Add";

    // Answering No keeps Alt+J from starting a join.
    dialogs.confirmAnswers = {false};
    QTest::keyClick(&w, Qt::Key_J, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.confirmTexts.isEmpty(); }))
        << "Alt+J didn't press Join";
    EXPECT_EQ(dialogs.confirmTexts, QStringList{kCloseMmoPrompt});

    QMenu* tools = w.findChild<QMenuBar*>()->actions().front()->menu();
    EXPECT_EQ(WithoutMnemonic(w.findChild<QMenuBar*>()->actions().front()->text()), "Tools");
    QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(tools->isVisible()) << "Alt+T left Tools shut";
    // An open popup menu takes keyboard and mouse input for itself, so it isn't left open.
    tools->close();
}

TEST_F(Keyboard, EveryControlReadsOutAsWhatItIs) {
    MainWindow& w = Open();
    // The line edit and the list have no caption of their own, so they must read out their labels'
    // text, without the ampersand.
    const std::pair<QWidget*, QString> cases[] = {
        {w.mainDirEdit_, "MMO\\Map path"},
        {w.sourceMapList_, "Source Files"},
        {w.newMainIniMemo_, "New Main Ini"},
        {w.mainExportCfgMemo_, "Main ex cfg"},
        {w.utilitiesMemo_, "Utilities"},
        {w.chooseMainDirButton_, "[..]"},
        {w.joinButton_, "Join"},
        {w.unjoinButton_, "Unjoin"},
        {w.addSourceMapButton_, "Add"},
        {w.deleteSourceMapButton_, "Delete"},
        {w.moveUpButton_, "Move up"},
        {w.moveDownButton_, "Move down"},
        {w.editLayersButton_, "Edit map layers display properties"},
        {w.reverseOrderButton_, "Reverse order"},
    };
    for (const auto& [widget, name] : cases) {
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_EQ(AccessibleName(widget), name);
    }
}

}  // namespace
}  // namespace quiltera::testing
