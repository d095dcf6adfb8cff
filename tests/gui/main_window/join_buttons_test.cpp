// The Join and Unjoin buttons: the prompt, the working list, and a join and an unjoin run through
// the window on map directories.
#include <functional>
#include <optional>
#include <utility>

#include <QApplication>
#include <QCursor>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/main_window/memo_lines.h"
#include "gui/main_window/working_list.h"
#include "map_fixture.h"
#include "tests/join/full_disk.h"
#include "tests/support/local_disk.h"
#include "window_fixture.h"

namespace quiltera::testing {
namespace {

// Presses the join and unjoin buttons of a real window over map directories made in the test's own
// folder. Tests queue the prompt's answer in dialogs.confirmAnswers, click, and then compare what
// was recorded in dialogs with the memos, the files on disk and the settings store. SetUp creates
// the main map and two source maps before a window is opened, and OpenOn then fills in the
// directory and the list. Tests that go through both buttons drop the window with form.reset()
// after each pass, so the next one starts with a new window. Two helper types below observe a run
// from inside, by its first file access and by paint events.
class JoinButtons : public WindowTest {
protected:
    // The base fixture comes first, because the map folders are made below its dir.
    void SetUp() override {
        WindowTest::SetUp();
        root = dir.filePath("maps");
        mainDir = MakeMap(root, "MAIN", kMainMapIni);
        coast = MakeMap(root, "Coast", "[VERSION]\r\nVERSION=3\r\n");
        hills = MakeMap(root, "Hills", "[VERSION]\r\nVERSION=3\r\n");
    }

    // Every file below the map folder with its bytes.
    std::map<QString, QByteArray> Snapshot() const {
        // Keyed by full path, so a file added, removed or changed makes two snapshots unequal.
        std::map<QString, QByteArray> files;
        // The filter lists files alone and without hidden ones, so a new empty directory doesn't
        // show in a comparison.
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files[file] = ReadBytes(file);
        }
        return files;
    }

    // Filling in the window this way saves nothing by itself: the test that answers No still
    // expects an unwritten store.
    MainWindow& OpenOn(const QString& main, const QStringList& items) {
        MainWindow& w = Open();
        w.mainDirEdit_->setText(main);
        SetItems(items);
        return w;
    }

    // Used both as list items and as prefixes for the files a test reads back.
    QString root, mainDir, coast, hills;
};

// The answer has to be asked for before any side effect, so after No the store, the map files, the
// memo and the list must all be as they were, for either button.
TEST_F(JoinButtons, NoAtThePromptTouchesNothing) {
    for (QPushButton* MainWindow::*button :
         {&MainWindow::joinButton_, &MainWindow::unjoinButton_}) {
        // Taken before the window opens, so opening and filling it are covered by the comparison
        // too.
        const auto before = Snapshot();
        MainWindow& w = OpenOn(mainDir, {coast, hills});
        // The record grows with each prompt. Without clearing it, the second button would find two
        // texts where one is expected.
        dialogs.confirmTexts.clear();
        dialogs.confirmAnswers = {false};
        (w.*button)->click();
        EXPECT_EQ(dialogs.confirmTexts,
                  QStringList{"You must close mobile mapper\noffice before continuing.\n"
                              "OK to continue?"});
        EXPECT_FALSE(StoreWritten());
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_TRUE(MemoLines(*w.newMainIniMemo_).join("").isEmpty());
        EXPECT_EQ(Items(), QStringList({coast, hills}));
        // The window goes before the file, so that a store written while it closes would be
        // removed as well and the second pass starts without one.
        form.reset();
        QFile::remove(storeFile);
    }
}

// Tests the rule on its own, without opening a window or running a join.
TEST_F(JoinButtons, WorkingListRules) {
    struct Case {
        const char* name;
        WorkingListRule rule;
        QStringList items;
        // Bytes, not QString: the five Cyrillic letters of the last case must come out as ten
        // bytes of UTF-8.
        std::vector<std::string> expected;
    };
    // Outside Windows a backslash is an ordinary character of a file name. There the spelling with
    // one more at the end is a different name and stays in the list, while a difference in letter
    // case alone is still left out.
    const QString main = "E:\\MAPS\\MAIN";
    const Case cases[] = {
        {"join leaves out the main directory in any letter case",
         WorkingListRule::LeaveOutMainDir,
         {"D:\\A", "e:\\maps\\main", "E:\\MAPS\\MAIN", "D:\\B"},
         {"D:\\A", "D:\\B"}},
#ifdef _WIN32
        {"join leaves out another way of writing it",
         WorkingListRule::LeaveOutMainDir,
         {"E:\\MAPS\\MAIN\\", "E:/MAPS/MAIN"},
         {}},
#else
        {"join keeps what only Windows reads as the main directory",
         WorkingListRule::LeaveOutMainDir,
         {"E:\\MAPS\\MAIN\\", "E:/MAPS/MAIN"},
         {"E:\\MAPS\\MAIN\\", "E:/MAPS/MAIN"}},
#endif
        {"join keeps duplicates and order",
         WorkingListRule::LeaveOutMainDir,
         {"D:\\B", "D:\\A", "D:\\B"},
         {"D:\\B", "D:\\A", "D:\\B"}},
        {"unjoin passes every item on",
         WorkingListRule::AllItems,
         {"E:\\MAPS\\MAIN", "D:\\A", "e:\\maps\\main"},
         {"E:\\MAPS\\MAIN", "D:\\A", "e:\\maps\\main"}},
        {"an empty list", WorkingListRule::LeaveOutMainDir, {}, {}},
        {"names outside Windows-1252 go on as UTF-8",
         WorkingListRule::AllItems,
         {"/maps/Карта"},
         {"/maps/\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0"}},
    };
    LocalDisk disk;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildWorkingList(disk, main, c.items, c.rule).Lines(), c.expected);
    }
}

TEST_F(JoinButtons, JoinThroughTheWindow) {
    // The main directory in the list is left out: its basemap.ini is never written.
    MainWindow& w = OpenOn(mainDir, {coast, mainDir, hills});
    dialogs.confirmAnswers = {true};
    w.joinButton_->click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();

    const QStringList mapIni = FileLines(mainDir + "/map.ini");
    EXPECT_EQ(MemoLines(*w.newMainIniMemo_), mapIni);
    // Entries are numbered from 0 after the main directory is dropped: of coast, main and hills,
    // Hills gets 1 and not 2.
    EXPECT_TRUE(mapIni.contains("0=\\Coast\\map.ini"));
    EXPECT_TRUE(mapIni.contains("1=\\Hills\\map.ini"));
    // The new entries replace the earlier ones. Key 0 now belongs to Coast, so the old map may not
    // remain under it.
    EXPECT_FALSE(mapIni.contains("0=\\Old\\map.ini"));
    EXPECT_EQ(MemoLines(*w.mainExportCfgMemo_), FileLines(mainDir + "/export.cfg"));
    EXPECT_TRUE(MemoLines(*w.mainExportCfgMemo_).contains("0=Coast.lay Coast 1 2"));
    EXPECT_TRUE(MemoLines(*w.mainExportCfgMemo_).contains("1=Hills.lay Hills 1 2"));
    // A source map's basemap.ini is a byte copy of the main map.ini as the join wrote it, so this
    // also fails if the copy is made before the new entries are in.
    EXPECT_EQ(ReadBytes(coast + "/basemap.ini"), ReadBytes(mainDir + "/map.ini"));
    EXPECT_FALSE(QFile::exists(mainDir + "/basemap.ini"));

    // Saved before the join, and read back by it: the window still shows the same list.
    EXPECT_EQ(Stored("NumMaps"), "3");
    // The store keeps the whole list, main directory included, and counts from 1: coast is
    // Map1Dir, main Map2Dir and hills Map3Dir.
    EXPECT_EQ(Stored("Map2Dir"), mainDir);
    EXPECT_EQ(Items(), QStringList({coast, mainDir, hills}));
    EXPECT_EQ(w.mainDirEdit_->text(), mainDir);
}

TEST_F(JoinButtons, TheMainDirectoryUnderAnotherSpellingIsLeftOut) {
    // The second and fourth items are the main directory again, once with a trailing slash and
    // once by way of hills and "..". A plain comparison of the texts would let both through as
    // source maps.
    MainWindow& w =
        OpenOn(mainDir, {coast, mainDir + "/", hills, hills + "/../" + QDir(mainDir).dirName()});
    dialogs.confirmAnswers = {true};
    w.joinButton_->click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
    // A basemap.ini here would mean that the main directory was handled as a source map.
    EXPECT_FALSE(QFile::exists(mainDir + "/basemap.ini"));
    EXPECT_TRUE(FileLines(mainDir + "/map.ini").contains("0=\\Coast\\map.ini"));
}

TEST_F(JoinButtons, UnjoinThroughTheWindowPassesTheMainDirectoryOn) {
    MainWindow& w = OpenOn(mainDir, {hills, mainDir});
    // A marker: unjoin fills the ini memo but must leave this one alone, so the text has to
    // survive the run.
    w.mainExportCfgMemo_->setPlainText("kept");
    dialogs.confirmAnswers = {true};
    w.unjoinButton_->click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();

    const QStringList mapIni = FileLines(mainDir + "/map.ini");
    EXPECT_EQ(MemoLines(*w.newMainIniMemo_), mapIni);
    EXPECT_TRUE(mapIni.contains("0=\\Hills\\map.ini"));
    EXPECT_EQ(ReadBytes(mainDir + "/export.cfg"), ReadBytes(hills + "/export.cfg"));
    EXPECT_EQ(MemoLines(*w.mainExportCfgMemo_), QStringList{"kept"});
    // The opposite of a join: the main directory stays in the working list and so gets a
    // basemap.ini like another item.
    EXPECT_TRUE(QFile::exists(mainDir + "/basemap.ini"));
    EXPECT_EQ(Stored("Map1Dir"), hills);
}

TEST_F(JoinButtons, FailuresAreShownOnceAsTheirMessage) {
    struct Case {
        const char* name;
        QPushButton* MainWindow::*button;
        QStringList maps;  // directory names below the map folder
        // The complete list of boxes in order, so a message shown twice fails the comparison too.
        QStringList expected;
    };
    const Case cases[] = {
        {"join, empty list",
         &MainWindow::joinButton_,
         {},
         {"JOIN FAIL: less than 2 valid maps selected"}},
        {"unjoin, empty list",
         &MainWindow::unjoinButton_,
         {},
         {"SPLIT FAIL: less than 2 valid maps selected"}},
        // The failure first, then the box that names the maps left out.
        {"join, one map and one without map.ini",
         &MainWindow::joinButton_,
         {"Coast", "Nowhere"},
         {"JOIN FAIL: less than 2 valid maps selected",
          "Left out, no map.ini:\n" + root + "/Nowhere"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = Snapshot();
        QStringList items;
        // "Nowhere" is never created, which leaves the last case with one usable map out of two.
        for (const QString& name : c.maps) items.append(root + u'/' + name);
        MainWindow& w = OpenOn(mainDir, items);
        dialogs.messages.clear();
        dialogs.confirmAnswers = {true};
        (w.*c.button)->click();
        EXPECT_EQ(dialogs.messages, c.expected);
        // One failure with an empty note, as there is nothing to put back. A null QString compares
        // equal to an empty one.
        EXPECT_EQ(dialogs.failureNotes, QStringList{QString()}) << "nothing was changed";
        dialogs.failureNotes.clear();
        EXPECT_TRUE(dialogs.errors.isEmpty());
        EXPECT_EQ(Snapshot(), before);
        // The saved count is that of the list and not of the usable maps: the last case stores 2
        // although one of them is missing.
        EXPECT_EQ(Stored("NumMaps"), QString::number(items.size()));  // saved after Yes
        form.reset();
        QFile::remove(storeFile);
    }
}

TEST_F(JoinButtons, HalfWrittenJoinSaysWhatItChangedAndHowToPutItBack) {
    MainWindow& w = OpenOn(mainDir, {coast, hills});
    testing::FullDisk disk;
    // Copies are made in list order: the first is for Coast and succeeds, the second is for Hills
    // and fails.
    disk.failingCopy = 2;
    w.SetFileAccess(&disk);
    dialogs.confirmAnswers = {true};
    w.joinButton_->click();
    // map.ini and Coast's basemap.ini were written before Hills' copy failed.
    EXPECT_EQ(dialogs.messages, QStringList{"JOIN FAIL: error copying basemap.ini name for map " +
                                            hills + ": No space left on device"});
    ASSERT_EQ(dialogs.failureNotes.size(), 1);
    // The start and the end of the note are compared, which leaves the rest of the backup set's
    // name open.
    const QString note = dialogs.failureNotes[0];
    EXPECT_TRUE(
        note.startsWith("The run had changed 3 files before it stopped. Tools, "
                        "\"Backups...\" puts them back: restore the set \""))
        << note.toStdString();
    EXPECT_TRUE(note.endsWith("-join\".")) << note.toStdString();
    // The disk is a local of this test and the window outlives it, so the window has to let go of
    // the pointer first.
    w.SetFileAccess(nullptr);
}

// Whatever the run's outcome, the maps it left out are named in a box after it.
TEST_F(JoinButtons, MapsLeftOutAreNamedAfterTheRun) {
    // It has an export.cfg but no map.ini, to show that the missing map.ini alone gets a map left
    // out.
    const QString cfgOnly = root + "/Cfg only";
    QDir().mkpath(cfgOnly);
    WriteBytes(cfgOnly + "/export.cfg", "[LAYERS]\r\nNUMBER=0\r\n");
    // The folders aren't made anew between the passes, so the unjoin works on what the join left
    // behind.
    for (QPushButton* MainWindow::*button :
         {&MainWindow::joinButton_, &MainWindow::unjoinButton_}) {
        MainWindow& w = OpenOn(mainDir, {coast, cfgOnly, hills});
        dialogs.messages.clear();
        dialogs.confirmAnswers = {true};
        (w.*button)->click();
        // Two usable maps remain, enough for the run to succeed, so this box is the single
        // message.
        EXPECT_EQ(dialogs.messages, QStringList{"Left out, no map.ini:\n" + cfgOnly});
        EXPECT_TRUE(dialogs.errors.isEmpty());
        EXPECT_EQ(w.sourceMapList_->count(), 3) << "the list keeps the entry";
        form.reset();
    }
}

// The disk, noting how the window looked when the run first touched a file.
class WatchingDisk : public LocalDisk {
public:
    explicit WatchingDisk(std::function<void()> first) : first_(std::move(first)) {}
    bool FileExists(const std::filesystem::path& file) override {
        // The exchange empties the member before the call, so the callback runs once, however
        // often files are looked up. An empty function is skipped.
        if (first_) std::exchange(first_, nullptr)();
        return DiskFileAccess::FileExists(file);
    }

private:
    // Empty once it has run. The callback may hold references to a test's locals, which have to
    // live as long as this disk is in use.
    std::function<void()> first_;
};

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false passes the event on, so the widget still paints while it is being counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(JoinButtons, WaitCursorWhileTheRunWorksAndTheWindowRepaintedFirst) {
    for (QPushButton* MainWindow::*button :
         {&MainWindow::joinButton_, &MainWindow::unjoinButton_}) {
        MainWindow& w = OpenOn(mainDir, {coast, hills});
        w.show();
        // Lets the paints caused by show() happen now, before the counter is installed.
        QApplication::processEvents();
        PaintCounter counter;
        // A QPlainTextEdit paints on its viewport, so a filter on the memo itself wouldn't see
        // these events.
        w.newMainIniMemo_->viewport()->installEventFilter(&counter);
        // Stays empty if the run never asks the disk for a file, and then the comparison with
        // WaitCursor fails. The -1 below does the same for the paint count.
        std::optional<Qt::CursorShape> cursor;
        int paintsBeforeWork = -1;
        WatchingDisk disk([&] {
            // overrideCursor() is null while none is set, and the arrow stands for that case.
            cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                    : Qt::ArrowCursor;
            paintsBeforeWork = counter.paints;
        });
        w.SetFileAccess(&disk);
        // The prompt closing uncovers the window: its repaint is due.
        counter.paints = 0;
        // update() merely queues a paint. The count can rise above 0 before the work if the click
        // handler lets the window repaint first.
        w.newMainIniMemo_->viewport()->update();
        dialogs.confirmAnswers = {true};
        (w.*button)->click();
        EXPECT_EQ(cursor, Qt::WaitCursor);
        EXPECT_GT(paintsBeforeWork, 0) << "the work started over an unpainted window";
        // The override applies to the whole application, so one left behind would outlast the run
        // and this window.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stayed";
        w.SetFileAccess(nullptr);
        form.reset();
    }
}

TEST_F(JoinButtons, MissingMainMapIniIsTheMessage) {
    // Removed before the click, so the join finds two good source maps but no main file to write
    // their entries into.
    QFile::remove(mainDir + "/map.ini");
    MainWindow& w = OpenOn(mainDir, {coast, hills});
    dialogs.confirmAnswers = {true};
    w.joinButton_->click();
    EXPECT_EQ(dialogs.messages,
              QStringList{"JOIN FAIL: map.ini doesn't exist in mmo map directory: " + mainDir});
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(JoinButtons, AnUnexpectedFailureIsShownByTheErrorDisplay) {
    // "one" where a number belongs makes the run fail in a way that goes to the error display and
    // not to a JOIN FAIL message.
    WriteBytes(hills + "/export.cfg", "[LAYERS]\r\nNUMBER=one\r\n0=a b\r\n");
    MainWindow& w = OpenOn(mainDir, {coast, hills});
    dialogs.confirmAnswers = {true};
    w.joinButton_->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("one")) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The handler ended; the window goes on working.
    dialogs.confirmAnswers = {false};
    w.joinButton_->click();
    // One prompt from each click, since the record isn't cleared in between. The second shows that
    // the button still responds.
    EXPECT_EQ(dialogs.confirmTexts.size(), 2);
}

}  // namespace
}  // namespace quiltera::testing
