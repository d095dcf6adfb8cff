// What makes the main window feel native: the prompt's note, the status bar, the progress
// dialog a long run runs behind, the Help menu and its shortcuts, tooltips, folders dropped
// onto the inputs, the window's place kept with the settings, and screenshots of the About box
// and the progress dialog.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "fileaccess/forwarding_file_access.h"
#include "gui/common/background_run.h"
#include "gui/common/dialogs.h"
#include "gui/common/run_progress_dialog.h"
#include "gui/common/window_geometry.h"
#include "gui/main_window/help_menu.h"
#include "map_fixture.h"
#include "quiltera_version.h"
#include "tests/support/local_disk.h"
#include "window_fixture.h"

namespace quiltera::testing {
namespace {

// Tests the main window through its real widgets, with scripted dialogs and maps made in a
// temporary folder. The fixture makes a main map and two others, and OpenOn puts them into a fresh
// window. For long runs, GateDisk stops the worker thread at a chosen file access while Poll
// watches from the GUI thread, checks the progress dialog and then opens the gate. Other tests
// send key actions and drop events, reopen the window to check its stored place, and save pictures
// to the screenshot folder.
QString Shot(const char* name) { return QStringLiteral(QUILTERA_SCREENSHOT_DIR "/") + name; }

class Conventions : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Sends the backup sets of these runs into the test's own folder. The variable belongs to
        // the whole process, so every test sets it anew.
        qputenv("QUILTERA_BACKUP_DIR", QDir(dir.path()).filePath("backups").toLocal8Bit());
        root = dir.filePath("maps");
        mainDir = MakeMap(root, "MAIN", kMainMapIni);
        coast = MakeMap(root, "Coast", "[VERSION]\r\nVERSION=3\r\n");
        hills = MakeMap(root, "Hills", "[VERSION]\r\nVERSION=3\r\n");
    }
    // Fills in the main folder and the list on a newly opened window, without starting a run.
    MainWindow& OpenOn(const QStringList& items) {
        MainWindow& w = Open();
        w.mainDirEdit_->setText(QDir::toNativeSeparators(mainDir));
        SetItems(items);
        return w;
    }
    QString root, mainDir, coast, hills;
};

TEST_F(Conventions, ThePromptKeepsItsQuestionAndNamesTheRunInItsNote) {
    struct Case {
        // A pointer to member lets the table name a button before any window exists; it is applied
        // to the window each case opens.
        QPushButton* MainWindow::*button;
        QStringList items;
        QString note;
    };
    // Join leaves out /m/MAIN, which matches the main map /m/main apart from case, so six items
    // give 5 maps. Three are named and 5 - 3 = 2 become "and 2 more". Unjoin counts the main map
    // too. The trailing backslash of "D:\m\Lakes\" does not hide its name.
    const Case cases[] = {
        {&MainWindow::joinButton_,
         {"/m/MAIN", "/m/Coast", "/m/Hills", "D:\\m\\Lakes\\", "/m/Sea", "/m/Bay"},
         "Join 5 maps into the main map /m/main: Coast, Hills, Lakes and 2 more."},
        {&MainWindow::unjoinButton_,
         {"/m/MAIN", "/m/Coast"},
         "Unjoin 2 maps of the main map /m/main: MAIN, Coast."},
        {&MainWindow::joinButton_, {"/m/Coast"}, "Join 1 map into the main map /m/main: Coast."},
        {&MainWindow::unjoinButton_, {}, "Unjoin 0 maps of the main map /m/main."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        MainWindow& w = Open();
        w.mainDirEdit_->setText("/m/main");
        SetItems(c.items);
        // A No ends each case at the question, so the invented paths are never worked on.
        dialogs.confirmAnswers = {false};
        // The dialogs gather texts across the cases; clearing them lets each case expect exactly
        // one.
        dialogs.confirmTexts.clear();
        dialogs.confirmNotes.clear();
        (w.*c.button)->click();
        EXPECT_EQ(dialogs.confirmTexts, QStringList{kCloseMmoPrompt});
        EXPECT_EQ(dialogs.confirmNotes, QStringList{c.note});
    }
}

TEST_F(Conventions, TheStatusBarSaysWhatTheLastRunDid) {
    MainWindow& w = OpenOn({coast, hills});
    EXPECT_EQ(w.statusBar_->currentMessage(), "");
    const QString main = QDir::toNativeSeparators(mainDir);
    // The order matters: Unjoin works on the maps that Join has just joined.
    for (auto [button, start] : {std::pair{w.joinButton_, "Joined 2 maps into "},
                                 std::pair{w.unjoinButton_, "Unjoined 2 maps of "}}) {
        dialogs.confirmAnswers = {true};
        button->click();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
        const QString status = w.statusBar_->currentMessage();
        // Only the first two characters of the backup set's name are compared, so the rest may
        // differ from run to run.
        EXPECT_TRUE(status.startsWith(start + main + " (backup set 20")) << status.toStdString();
    }
    // A failure: its message stands in the bar too.
    SetItems({coast});
    dialogs.confirmAnswers = {true};
    w.joinButton_->click();
    EXPECT_EQ(dialogs.messages, QStringList{"JOIN FAIL: less than 2 valid maps selected"});
    EXPECT_EQ(w.statusBar_->currentMessage(), "JOIN FAIL: less than 2 valid maps selected");
}

// The disk, holding the run's thread at its first read of a map.ini (or its first write) until
// the test lets it go.
class GateDisk : public ForwardingFileAccess {
public:
    explicit GateDisk(bool atWrite) : ForwardingFileAccess(disk_), atWrite_(atWrite) {}
    // Only a map.ini read can stop here; reads of other files pass straight through to the disk.
    StringList ReadText(const std::filesystem::path& file) override {
        if (!atWrite_ && file.filename() == "map.ini") Hold();
        return disk_.ReadText(file);
    }
    void WriteText(const std::filesystem::path& file, const StringList& lines) override {
        if (atWrite_) Hold();
        disk_.WriteText(file, lines);
    }
    // The backup hands a text to the disk as the bytes it stored.
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override {
        if (atWrite_) Hold();
        disk_.WriteBytes(file, bytes);
    }
    // The flag is set under the mutex, so a thread about to wait can't miss the change. It is
    // never cleared, so later accesses pass without stopping.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Written by the run's thread and polled by the GUI thread without the mutex, hence atomic. It
    // stays true once the gate has been reached.
    std::atomic<bool> held{false};

private:
    void Hold() {
        // The GUI thread must not wait here: its timer is what opens the gate, so both sides would
        // stand still forever.
        if (std::this_thread::get_id() == gui_) return;
        // Set before waiting, since the poller opens the gate only after it has seen this.
        held = true;
        std::unique_lock lock(mutex_);
        // The condition covers wake-ups without cause and a gate that was opened before the wait
        // began.
        changed_.wait(lock, [this] { return open_; });
    }
    LocalDisk disk_;
    bool atWrite_;
    // Taken when the gate is constructed, so a GateDisk has to be created on the GUI thread.
    std::thread::id gui_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Calls `check` every few milliseconds until it returns true (or fails the test after a while).
void Poll(std::function<bool()> check) {
    // On the heap because Poll returns at once, while the checks happen later, inside the event
    // loop of whatever the test runs next.
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check, tries] {
        // A check that succeeds skips the increment, so the count passes 2000 only on giving up,
        // after at least ten seconds at 5 ms a try.
        if (check() || ++*tries > 2000) {
            if (*tries > 2000) ADD_FAILURE() << "never came";
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

// Null when no modal window is open, and also when the open one is of another type.
RunProgressDialog* OpenProgress() {
    return qobject_cast<RunProgressDialog*>(QApplication::activeModalWidget());
}

TEST_F(Conventions, ALongRunIsBehindAModalProgressDialogThatCancelsUntilTheFirstWrite) {
    // Without a delay the dialog appears even for a run this short. The setting outlives the test,
    // so it is put back at the end.
    SetProgressDelayMs(0);
    for (bool atWrite : {false, true}) {
        SCOPED_TRACE(atWrite ? "held at the first write" : "held before any write");
        GateDisk gate(atWrite);
        MainWindow& w = OpenOn({coast, hills});
        w.show();
        w.SetFileAccess(&gate);
        const auto before = ReadBytes(mainDir + "/map.ini");
        bool seen = false;
        Poll([&] {
            RunProgressDialog* d = OpenProgress();
            // Both are needed: a click before the thread has reached the gate would test a
            // different moment of the run.
            if (!d || !gate.held) return false;
            if (atWrite && d->cancelButton_->isEnabled()) return false;  // not told yet
            seen = true;
            EXPECT_TRUE(d->isModal());
            EXPECT_EQ(d->windowTitle(), "Join");
            EXPECT_EQ(d->parentWidget(), &w);
            EXPECT_NE(d->cancelButton_->isEnabled(), atWrite);
            // With the gate at the write, the button is disabled, so this click does nothing and
            // the run ends as joined. Before any write, the same click cancels it.
            d->cancelButton_->click();
            EXPECT_TRUE(d->isVisible()) << "the dialog stays until the run has ended";
            // Opened last, so the run can't move on while the dialog is being checked.
            gate.Open();
            return true;
        });
        dialogs.confirmAnswers = {true};
        // Blocks until the run is over, so the poll had to be set up first. That also keeps the
        // locals it refers to alive while it uses them.
        w.joinButton_->click();
        EXPECT_TRUE(seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (atWrite) {
            EXPECT_TRUE(w.statusBar_->currentMessage().startsWith("Joined 2 maps"))
                << w.statusBar_->currentMessage().toStdString();
        } else {
            EXPECT_EQ(w.statusBar_->currentMessage(), "Join cancelled; nothing was written");
            EXPECT_EQ(ReadBytes(mainDir + "/map.ini"), before);
            EXPECT_TRUE(dialogs.errors.isEmpty());
        }
        // The gate ends with this pass of the loop, so the window must let go of it first.
        w.SetFileAccess(nullptr);
    }
    SetProgressDelayMs(400);
}

TEST_F(Conventions, HelpMenuAboutBoxF1AndCtrlQ) {
    MainWindow& w = Open();
    auto* about = w.findChild<QAction*>("About1");
    auto* contents = w.findChild<QAction*>("Contents1");
    auto* quit = w.findChild<QAction*>("Quit1");
    // An ASSERT, because the lines below dereference all three.
    ASSERT_TRUE(about && contents && quit);
    EXPECT_EQ(about->text(), "&About Quiltera");
    EXPECT_EQ(contents->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    about->trigger();
    ASSERT_EQ(dialogs.aboutTitles, QStringList{"About Quiltera"});
    for (const QString& part :
         {QStringLiteral("Quiltera " QUILTERA_VERSION), QStringLiteral("GPL-3.0-or-later"),
          QStringLiteral("Qt ") + qVersion(), QStringLiteral("README")})
        EXPECT_TRUE(dialogs.aboutTexts[0].contains(part)) << part.toStdString();

    // The tests run in the source tree's build: its README is the one F1 opens.
    contents->trigger();
    ASSERT_EQ(dialogs.openedUrls.size(), 1);
    EXPECT_TRUE(dialogs.openedUrls[0].isLocalFile());
    EXPECT_EQ(QFileInfo(dialogs.openedUrls[0].toLocalFile()).fileName(), "README.md");
    dialogs.openUrls = false;  // nothing opens it: the box says so
    contents->trigger();
    EXPECT_EQ(dialogs.messages.size(), 1);

    // Shown first, since a window that was never visible would pass the last check without
    // quitting.
    w.show();
    quit->trigger();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Conventions, FindReadmeLooksBesideUpAndInTheShareFolder) {
    struct Case {
        const char* readme;  // below the root, or none
        const char* app;     // the program's folder below the root
    };
    // The search climbs from the program's folder: one level from "bin", five from
    // "build/native/tests/gui/main_window". With no README in the tree, an empty string is
    // expected.
    const Case cases[] = {{"bin/README.md", "bin"},
                          {"README.md", "bin"},
                          {"share/doc/quiltera/README.md", "bin"},
                          {"README.md", "build/native/app"},
                          {"README.md", "build/native/tests/gui/main_window"},
                          {nullptr, "bin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        QTemporaryDir tree;
        QDir(tree.path()).mkpath(c.app);
        QString expected;
        if (c.readme) {
            expected = QDir(tree.path()).filePath(c.readme);
            QDir().mkpath(QFileInfo(expected).path());
            WriteBytes(expected, "# Quiltera\n");
        }
        EXPECT_EQ(FindReadme(QDir(tree.path()).filePath(c.app)),
                  c.readme ? QFileInfo(expected).absoluteFilePath() : QString());
    }
}

TEST_F(Conventions, MainControlsHaveTooltips) {
    MainWindow& w = Open();
    EXPECT_EQ(w.chooseMainDirButton_->toolTip(), "Choose the main map folder");
    // The casts give the list a single element type, which the loop needs for widgets of different
    // classes.
    for (QWidget* widget :
         {static_cast<QWidget*>(w.joinButton_), static_cast<QWidget*>(w.unjoinButton_),
          static_cast<QWidget*>(w.mainDirEdit_), static_cast<QWidget*>(w.sourceMapList_),
          static_cast<QWidget*>(w.addSourceMapButton_),
          static_cast<QWidget*>(w.deleteSourceMapButton_), static_cast<QWidget*>(w.moveUpButton_),
          static_cast<QWidget*>(w.moveDownButton_), static_cast<QWidget*>(w.editLayersButton_),
          static_cast<QWidget*>(w.reverseOrderButton_)})
        EXPECT_FALSE(widget->toolTip().isEmpty()) << widget->objectName().toStdString();
}

// Sends a drag over `target` and drops there; true when the drop was taken.
bool Drop(QWidget* target, const QList<QUrl>& urls) {
    // The events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the enter event gets no drop in a real drag either, so the second
    // event is not sent.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(Conventions, DroppedFoldersAreAddedAsAddAddsThemAndSetThePath) {
    MainWindow& w = OpenOn({coast});
    const QString file = root + "/Coast/map.ini";
    // A folder, a file inside a folder, a folder with a trailing slash and a web address. Only the
    // two folders are added, the second without its slash, making 1 + 2 = 3 items.
    const QList<QUrl> urls = {QUrl::fromLocalFile(hills), QUrl::fromLocalFile(file),
                              QUrl::fromLocalFile(mainDir + "/"), QUrl("https://example.org/x")};
    // An item view takes its drops on the viewport, not on the outer widget.
    EXPECT_TRUE(Drop(w.sourceMapList_->viewport(), urls));
    EXPECT_EQ(Items(), QStringList({coast, QDir::toNativeSeparators(hills),
                                    QDir::toNativeSeparators(mainDir)}));
    EXPECT_EQ(w.CurrentMapCount(), 3);
    EXPECT_FALSE(StoreWritten()) << "as Add, nothing is saved";
    // Files alone are not taken.
    EXPECT_FALSE(Drop(w.sourceMapList_->viewport(), {QUrl::fromLocalFile(file)}));
    EXPECT_EQ(w.sourceMapList_->count(), 3);

    // The path field holds one folder, so the first of the two dropped is used and the list stays
    // as it was.
    EXPECT_TRUE(Drop(w.mainDirEdit_, {QUrl::fromLocalFile(hills), QUrl::fromLocalFile(coast)}));
    EXPECT_EQ(w.mainDirEdit_->text(), QDir::toNativeSeparators(hills));
    EXPECT_EQ(w.sourceMapList_->count(), 3);
}

TEST_F(Conventions, TheWindowsPlaceIsKeptAndPutBackWhereItFits) {
    const QRect kept(120, 90, 700, 640);
    MainWindow& first = Open();
    first.setGeometry(kept);
    // Closing is what stores the geometry, so it has to come before the file is read.
    Close();
    EXPECT_EQ(Stored("MMOMapDir"), kDefaultMapDir) << "the workspace is saved as before";
    QSettings settings(storeFile, QSettings::IniFormat);
    EXPECT_EQ(settings.value("window/Width").toInt(), 700);
    EXPECT_EQ(Open().geometry(), kept);
    Close();

    // Off every screen (a screen unplugged since): the designed size, wherever the desktop puts it.
    Store({});
    // The temporary QSettings writes its value out when destroyed at the end of this statement,
    // before the window opens below.
    QSettings(storeFile, QSettings::IniFormat).setValue("window/X", 90000);
    EXPECT_NE(Open().geometry().topLeft(), QPoint(90000, 90));

    // Two screens side by side, the second from x = 1920 to 3199. The rectangle at x = 2000 ends
    // at 2799 and fits; the one at 1800 crosses the edge at 1920, and a width of 2000 is too much
    // for either.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    EXPECT_TRUE(FitsScreens(QRect(2000, 100, 800, 800), screens));
    EXPECT_FALSE(FitsScreens(QRect(1800, 100, 800, 800), screens)) << "across two screens";
    EXPECT_FALSE(FitsScreens(QRect(0, 0, 2000, 900), screens));
    EXPECT_FALSE(FitsScreens(QRect(), screens));
}

TEST_F(Conventions, ScreenshotsOfTheAboutBoxAndTheProgressDialog) {
    MainWindow& w = Open();
    w.show();
    const auto box = MakeAboutBox(&w, AboutTitle(), AboutText(FindReadme(QDir::currentPath())));
    // Shown rather than executed, so the test keeps control and can take the picture itself.
    box->show();
    // Lets the pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    EXPECT_FALSE(box->iconPixmap().isNull());
    EXPECT_TRUE(box->grab().save(Shot("about-box.png")));

    RunProgressDialog progress(&w, "Join", [] { return true; });
    // Two of four done gives the text checked below. The calls then follow the course of a run:
    // progress, the start of writing, the end.
    progress.ShowProgress(2, 4);
    progress.show();
    QApplication::processEvents();
    EXPECT_EQ(progress.stepLabel_->text(), "2 of 4 maps done");
    EXPECT_TRUE(progress.grab().save(Shot("progress-dialog.png")));
    progress.WritingStarted();
    EXPECT_FALSE(progress.cancelButton_->isEnabled());
    progress.Finish();
    EXPECT_FALSE(progress.isVisible());
}

}  // namespace
}  // namespace quiltera::testing
