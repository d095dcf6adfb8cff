// The edit of a chosen map's layers to the saved file, with the window run modally
// and driven while it is open.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/common/error_display.h"
#include "gui/layer_window/layer_window.h"
#include "gui/layer_window/open_layer_window.h"
#include "tests/files.h"
#include "tests/gui/main_window/scripted_dialogs.h"
#include "tests/support/local_disk.h"
#include "tests/temp_dir.h"

namespace quiltera {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Runs OpenLayerWindow against an export.cfg in a temporary folder and compares the bytes of the
// file afterwards. The call blocks while the window is open, so Run first queues a zero timer; its
// callback fires inside the window's own event loop, notes what is shown, makes the test's changes
// and presses Escape. The question that follows is answered from a script, except in the test
// about Cancel, which installs the real dialogs and steps through them with a repeating timer. One
// form and one set of scripted dialogs serve every run within a test, so state can carry over
// between runs.
const std::string kFile =
    "[LAYERS]\nNUMBER=2\n1 = Roads R1 2 5 0 0 2 9 BLACK US_STREET_LINE\n"
    "2=Towns T 0 1 2 3 4 5 6 7 8 9 10 11 RED SMALL_CITIES\n[GROUPS]\nNUMBER=0\n";

// The disk, noting the cursor shown while the edit reads and writes.
class CursorNotingDisk : public LocalDisk {
public:
    // Notes the cursor before delegating, so the value kept is the one shown as the last read
    // began.
    StringList ReadText(const std::filesystem::path& file) override {
        readCursor = Shown();
        return DiskFileAccess::ReadText(file);
    }
    void WriteText(const std::filesystem::path& file, const StringList& lines) override {
        writeCursor = Shown();
        DiskFileAccess::WriteText(file, lines);
    }
    // The backup hands a text to the disk as the bytes it stored.
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override {
        writeCursor = Shown();
        DiskFileAccess::WriteBytes(file, bytes);
    }
    // QApplication::overrideCursor() returns null when no override is set; that is reported as the
    // arrow, so callers can compare plain shapes.
    static Qt::CursorShape Shown() {
        return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                              : Qt::ArrowCursor;
    }
    // BlankCursor is neither of the shapes the tests expect, so a read or write that never took
    // place fails the comparison.
    Qt::CursorShape readCursor = Qt::BlankCursor, writeCursor = Qt::BlankCursor;
};

class OpenLayerWindowTest : public ::testing::Test {
protected:
    // OpenLayerWindow is handed the dialogs directly, but RunGuarded is not, so they are installed
    // for the whole application as well.
    void SetUp() override { SetAppDialogs(&dialogs); }
    // The fixture owns the dialogs, so the global pointer has to be dropped before the members are
    // destroyed.
    void TearDown() override { SetAppDialogs(nullptr); }

    // Edits `dir`, does `inWindow` once the window is open, closes it with Escape, answers
    // the question with `yes`. The edit runs guarded, as the main window's button runs it.
    void Run(const std::filesystem::path& dir, bool yes, std::function<void()> inWindow) {
        // Assigned, not appended: an answer left unused by an earlier run must not reach this one.
        dialogs.confirmAnswers = {yes};
        // Has to be queued before the blocking call below, since nothing after that call runs
        // until the window has closed.
        QTimer::singleShot(0, &form, [this, inWindow] {
            // If the edit stopped before showing the form, this call may still fire in some later
            // event loop; returning here keeps windowRuns at 0.
            if (!form.isVisible()) return;
            ++windowRuns;
            // Noted before inWindow changes anything, so tests can check the opening state after
            // the run is over.
            shownAtOpen = {form.name1Edit_->text(), form.detailCounter_->text()};
            titleAtOpen = form.windowTitle();
            selectedAtOpen = form.layerList_->selectedItems().size();
            if (inWindow) inWindow();
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        // Returns only after the window has closed and the question has been answered, so the
        // caller can read the saved file at once.
        RunGuarded(nullptr, [&] {
            OpenLayerWindow(nullptr, QString::fromStdString(dir.string()), form, dialogs, disk);
        });
    }

    testing::ScriptedDialogs dialogs;
    CursorNotingDisk disk;
    LayerWindow form;
    int windowRuns = 0;
    std::pair<QString, QString> shownAtOpen;
    QString titleAtOpen;
    // -1 tells a window that never opened from one that opened with no row selected, which gives
    // 0.
    qsizetype selectedAtOpen = -1;
};

TEST_F(OpenLayerWindowTest, ChangesMadeInTheWindowAreSavedOnYes) {
    TempDir dir;
    WriteBytes(dir / "export.cfg", kFile);
    Run(dir.path(), true, [this] {
        QTest::keyClicks(form.name1Edit_, "X");
        QTest::mouseClick(form.towardLowestButton_, Qt::LeftButton);  // Roads has one setting only
        // The Down key goes to the focused list and moves its choice on by one, here from 5 to 6.
        form.layerToList_->setFocus();
        QTest::keyClick(form.layerToList_, Qt::Key_Down);
    });
    EXPECT_EQ(windowRuns, 1);
    EXPECT_EQ(shownAtOpen, std::make_pair(QString("Roads"), QString("1")));
    EXPECT_EQ(titleAtOpen, "disprop - " + QString::fromStdString(dir.path().string()));
    EXPECT_EQ(selectedAtOpen, 0);
    EXPECT_EQ(dialogs.confirmTexts, QStringList{"Save changes?"});
    EXPECT_TRUE(dialogs.errors.empty());
    // Keys 1 and 2 come back as 0 and 1, and line ends become CRLF. The edited layer is written
    // anew, with "2 5" now "2 6" and wider gaps between its parts; the untouched Towns keeps its
    // text.
    EXPECT_EQ(ReadBytes(dir / "export.cfg"),
              "[LAYERS]\r\nNUMBER=2\r\n0=RoadsX  R1  2 6 0 0 2 9  BLACK  US_STREET_LINE\r\n"
              "1=Towns T 0 1 2 3 4 5 6 7 8 9 10 11 RED SMALL_CITIES\r\n[GROUPS]\r\nNUMBER=0\r\n");
}

// Escape closes the window, and Escape in the real question presses its Cancel: back in the
// window with every edit as it was (a refused text already put back), then Yes saves.
TEST_F(OpenLayerWindowTest, CancelInTheQuestionGoesBackToTheWindow) {
    TempDir dir;
    WriteBytes(dir / "export.cfg", kFile);
    // The scripted dialogs answer without a box; with them removed, AppDialogs() brings up a real
    // QMessageBox that can take an Escape.
    SetAppDialogs(nullptr);
    // Even steps expect the window, odd ones the question: 0 window, 1 Escape in the question, 2
    // window again, 3 Yes. A tick that finds something else does nothing and leaves it to the
    // next.
    int step = 0;
    QStringList buttons;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if ((step == 0 || step == 2) && modal == &form) {
            if (step == 0) {
                QTest::mouseClick(form.towardLowestButton_, Qt::LeftButton);
                QTest::keyClicks(form.name2Edit_, "2");
                form.name1Edit_->setFocus();
                // With the old text selected, the typing replaces "Roads" instead of adding to it.
                form.name1Edit_->selectAll();
                QTest::keyClicks(form.name1Edit_, "Main road");
            } else {
                EXPECT_EQ(form.name1Edit_->text(), "Roads") << "the refused text was put back";
                EXPECT_EQ(form.name2Edit_->text(), "R12") << "the edit stays";
                EXPECT_FALSE(form.noteLine_->text().isEmpty());
            }
            // Raised before the Escape, so the next tick already looks for the question.
            ++step;
            QTest::keyClick(&form, Qt::Key_Escape);
        } else if ((step == 1 || step == 3) && box) {
            EXPECT_EQ(box->text(), "Save changes?");
            for (QAbstractButton* b : box->buttons()) buttons << b->text().remove('&');
            // The comparison uses the step before it is raised: 1 presses Escape, 3 falls to the
            // Yes, leaving step at 4.
            if (step++ == 1) QTest::keyClick(box, Qt::Key_Escape);
            else box->button(QMessageBox::Yes)->click();
        }
    });
    driver.start(10);
    RunGuarded(nullptr, [&] {
        OpenLayerWindow(nullptr, QString::fromStdString(dir.path().string()), form, AppDialogs(),
                        disk);
    });
    driver.stop();
    EXPECT_EQ(step, 4);
    // The order of buttons in a message box depends on the platform, so the two sets of three are
    // compared sorted.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Cancel", "Cancel", "No", "No", "Yes", "Yes"}));
    // Only the accepted edit, R1 to R12, reaches the file; the refused "Main road" leaves no
    // trace.
    EXPECT_EQ(ReadBytes(dir / "export.cfg"),
              "[LAYERS]\r\nNUMBER=2\r\n0=Roads  R12  2 5 0 0 2 9  BLACK  US_STREET_LINE\r\n"
              "1=Towns T 0 1 2 3 4 5 6 7 8 9 10 11 RED SMALL_CITIES\r\n[GROUPS]\r\nNUMBER=0\r\n");
}

TEST_F(OpenLayerWindowTest, SaveRunsUnderTheWaitCursor) {
    TempDir dir;
    WriteBytes(dir / "export.cfg", kFile);
    // Nothing is changed in the window, so the Yes alone has to lead to a write.
    Run(dir.path(), true, nullptr);
    EXPECT_EQ(disk.readCursor, Qt::ArrowCursor);
    EXPECT_EQ(disk.writeCursor, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stayed";
}

TEST_F(OpenLayerWindowTest, NoDropsEveryChange) {
    TempDir dir;
    WriteBytes(dir / "export.cfg", kFile);
    Run(dir.path(), false, [this] { QTest::keyClicks(form.name2Edit_, "Y"); });
    EXPECT_EQ(windowRuns, 1);
    EXPECT_EQ(dialogs.confirmTexts, QStringList{"Save changes?"});
    // The original has LF line ends and keys from 1, so even a rewrite without the edit would show
    // here.
    EXPECT_EQ(ReadBytes(dir / "export.cfg"), kFile);
}

TEST_F(OpenLayerWindowTest, EachRunShowsTheFirstLayerAtTheFirstSetting) {
    TempDir dir;
    WriteBytes(dir / "export.cfg", kFile);
    Run(dir.path(), false, [this] {
        QListWidgetItem* item = form.layerList_->item(1);
        QTest::mouseClick(form.layerList_->viewport(), Qt::LeftButton, {},
                          form.layerList_->visualItemRect(item).center());
        QTest::mouseClick(form.towardLowestButton_, Qt::LeftButton);
        // A failed ASSERT leaves only this lambda, so Run still closes the window. The check
        // proves that the form was moved off its first layer and setting before the second run.
        ASSERT_EQ(form.detailCounter_->text(), "2");
    });
    Run(dir.path(), false, nullptr);
    EXPECT_EQ(windowRuns, 2);
    EXPECT_EQ(shownAtOpen, std::make_pair(QString("Roads"), QString("1")));
    EXPECT_EQ(selectedAtOpen, 0);
}

TEST_F(OpenLayerWindowTest, StopsBeforeTheWindowWhenTheFileCantBeUsed) {
    TempDir empty;
    Run(empty.path(), true, nullptr);
    // A missing file is reported as a message, while the malformed one below arrives as an error
    // with its place in the file.
    EXPECT_EQ(dialogs.messages,
              QStringList{"Edit Map Layer Properties: export.cfg doesn't exist for map " +
                          QString::fromStdString((empty / "export.cfg").string())});

    TempDir bad;
    const std::string text = "[LAYERS]\nNUMBER=two\n0=Roads R1 2 5 0 0 2 9 BLACK X\n";
    WriteBytes(bad / "export.cfg", text);
    Run(bad.path(), true, nullptr);
    EXPECT_EQ(dialogs.errors,
              QStringList{"\"two\" is not a valid integer value in \"" +
                          QString::fromStdString((bad / "export.cfg").string()) + "\", line 2"});
    EXPECT_EQ(ReadBytes(bad / "export.cfg"), text);
    EXPECT_EQ(windowRuns, 0);
    EXPECT_TRUE(dialogs.confirmTexts.empty());
}

// A level field that isn't a number in layer 0: the window opens all the same, the other
// layers are edited, and only a Yes writes.
TEST_F(OpenLayerWindowTest, AWindowWithABadLevelInLayer0OpensAndSavesOnYesOnly) {
    const std::string text =
        "[LAYERS]\nNUMBER=2\n0=Bad B 0 x 2 3 4 5 RED DOT_LINE\n"
        "1=Towns T 0 1 2 3 4 5 6 7 8 9 10 11 RED SMALL_CITIES\n";
    const auto editTowns = [this] {
        QTest::keyClicks(form.name1Edit_, "Q");  // refused: layer 0 holds the bad field
        QListWidgetItem* item = form.layerList_->item(1);
        QTest::mouseClick(form.layerList_->viewport(), Qt::LeftButton, {},
                          form.layerList_->visualItemRect(item).center());
        QTest::keyClicks(form.name1Edit_, "X");
    };
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        TempDir dir;
        WriteBytes(dir / "export.cfg", text);
        // The fixture lives through both passes, so what the first one collected is cleared to let
        // the counts below hold for each.
        dialogs.errors.clear();
        windowRuns = 0;
        Run(dir.path(), yes, editTowns);
        EXPECT_EQ(windowRuns, 1);
        EXPECT_EQ(shownAtOpen.first, "Bad");
        EXPECT_EQ(dialogs.errors.size(), 2);  // at the opening, at the refused change
        // On Yes the bad layer goes back with its "x" intact, and only the edited Towns line is
        // laid out anew. On No the LF text stays byte for byte.
        EXPECT_EQ(ReadBytes(dir / "export.cfg"),
                  yes ? "[LAYERS]\r\nNUMBER=2\r\n0=Bad B 0 x 2 3 4 5 RED DOT_LINE\r\n"
                        "1=TownsX  T  0 1 2 3 4 5 6 7 8 9 10 11  RED  SMALL_CITIES\r\n"
                      : text);
    }
}

}  // namespace
}  // namespace quiltera
