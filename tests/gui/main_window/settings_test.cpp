// LoadSettings and SaveSettings through the window, on a temporary store.
#include <climits>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "window_fixture.h"

namespace quiltera::testing {
namespace {

using Settings = WindowTest;

// With nothing stored the map count still reads as 2 while the list is empty: the count is a
// setting of its own, not the length of the list. Opening alone writes nothing.
TEST_F(Settings, FirstStartWithNothingStored) {
    MainWindow& w = Open();
    EXPECT_EQ(w.mainDirEdit_->text(), QStringLiteral("\\Program Files\\MobileMapper Office\\MAP"));
    EXPECT_EQ(w.sourceMapList_->count(), 0);
    EXPECT_EQ(w.CurrentMapCount(), 2);
    EXPECT_FALSE(StoreWritten());
}

TEST_F(Settings, LoadCases) {
    const QString def = kDefaultMapDir;
    struct Case {
        const char* name;
        std::map<QString, QString> stored;
        QStringList items;
        // The count as stored, even when fewer slots could be loaded: -4 stays -4 with an empty
        // list, and 3 stays 3 when Map2Dir is missing.
        int mapCount;
        QString edit1;
    };
    // Slots run from Map1Dir up to the count. A slot that is missing or equals the default
    // directory adds no row, so the rows close up and a row's position may differ from its slot
    // number.
    const Case cases[] = {
        {"a missing slot is skipped",
         {{"NumMaps", "3"}, {"Map1Dir", "D:\\ONE"}, {"Map3Dir", "D:\\THREE"}},
         {"D:\\ONE", "D:\\THREE"},
         3,
         def},
        {"zero maps", {{"NumMaps", "0"}, {"Map1Dir", "D:\\ONE"}}, {}, 0, def},
        {"negative count", {{"NumMaps", "-4"}, {"Map1Dir", "D:\\ONE"}}, {}, -4, def},
        {"slots above the count are not read",
         {{"NumMaps", "1"}, {"Map1Dir", "D:\\ONE"}, {"Map2Dir", "D:\\TWO"}},
         {"D:\\ONE"},
         1,
         def},
        {"a count that isn't a number reads as 2",
         {{"NumMaps", "three"},
          {"Map1Dir", "D:\\ONE"},
          {"Map2Dir", "D:\\TWO"},
          {"Map3Dir", "D:\\THREE"}},
         {"D:\\ONE", "D:\\TWO"},
         2,
         def},
        {"the default directory marks an empty slot, other letter case doesn't",
         {{"NumMaps", "3"}, {"Map1Dir", def}, {"Map2Dir", def.toLower()}, {"Map3Dir", "D:\\X"}},
         {def.toLower(), "D:\\X"},
         3,
         def},
        {"an empty main directory stays empty", {{"MMOMapDir", ""}}, {}, 2, ""},
        {"stored main directory", {{"MMOMapDir", "E:\\MAPS\\MAIN"}}, {}, 2, "E:\\MAPS\\MAIN"},
        {"a huge count loads the stored slots",
         {{"NumMaps", "2147483647"}, {"Map2Dir", "D:\\T"}},
         {"D:\\T"},
         INT_MAX,
         def},
        {"text outside Windows-1252 comes back",
         {{"NumMaps", "1"}, {"MMOMapDir", "D:\\Côte"}, {"Map1Dir", "/home/u/Карта"}},
         {"/home/u/Карта"},
         1,
         "D:\\Côte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys of the previous case would otherwise remain, and a slot meant to be missing could
        // be found.
        QFile::remove(storeFile);
        Store(c.stored);
        MainWindow& w = Open();
        EXPECT_EQ(Items(), c.items);
        EXPECT_EQ(w.CurrentMapCount(), c.mapCount);
        EXPECT_EQ(w.mainDirEdit_->text(), c.edit1);
        // Ends this case's window before the next pass replaces the store file.
        form.reset();
    }
}

TEST_F(Settings, ShrinkingListKeepsOldSlotsButLoadsTheNewCount) {
    Store(
        {{"NumMaps", "4"}, {"Map1Dir", "A"}, {"Map2Dir", "B"}, {"Map3Dir", "C"}, {"Map4Dir", "D"}});
    MainWindow& w = Open();
    SetItems({"X", "Y"});
    // Saving two rows writes Map1Dir, Map2Dir and NumMaps=2 and leaves slots 3 and 4 alone. The
    // smaller count is what keeps the old C and D from coming back on the next load.
    w.SaveSettings();
    EXPECT_EQ(w.CurrentMapCount(), 2);
    EXPECT_EQ(Stored("NumMaps"), "2");
    EXPECT_EQ(Stored("Map1Dir"), "X");
    EXPECT_EQ(Stored("Map2Dir"), "Y");
    EXPECT_EQ(Stored("Map3Dir"), "C");
    EXPECT_EQ(Stored("Map4Dir"), "D");
    w.LoadSettings();
    EXPECT_EQ(Items(), QStringList({"X", "Y"}));
}

TEST_F(Settings, SaveThenLoadLeavesTheWindowButDropsTheDefaultDirectory) {
    MainWindow& w = Open();
    w.mainDirEdit_->setText("");
    // Three rows are saved, the default directory among them. Loading takes that one for an empty
    // slot, so two rows return while the count stays 3. The repeated D:\ONE shows that duplicates
    // are kept.
    SetItems({"D:\\ONE", kDefaultMapDir, "D:\\ONE"});
    w.SaveSettings();
    EXPECT_EQ(Stored("MMOMapDir"), "");
    EXPECT_EQ(Stored("Map2Dir"), kDefaultMapDir);
    w.LoadSettings();
    EXPECT_EQ(w.mainDirEdit_->text(), "");
    EXPECT_EQ(Items(), QStringList({"D:\\ONE", "D:\\ONE"}));
    EXPECT_EQ(w.CurrentMapCount(), 3);
}

TEST_F(Settings, StoreFileHoldsTheJoinSection) {
    MainWindow& w = Open();
    w.mainDirEdit_->setText("E:\\MAPS");
    SetItems({"D:\\ONE"});
    w.SaveSettings();
    QFile file(storeFile);
    // Text mode: on Windows the file's lines end in CR LF.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.value(0), "[join]");
    EXPECT_TRUE(lines.contains("NumMaps=1"));
    // The INI format doubles each backslash, and the C++ literal doubles it again: E:\MAPS stands
    // in the file as E:\\MAPS.
    EXPECT_TRUE(lines.contains("MMOMapDir=E:\\\\MAPS"));
    EXPECT_TRUE(lines.contains("Map1Dir=D:\\\\ONE"));
}

TEST_F(Settings, SavedOnExit) {
    MainWindow& w = Open();
    // Answers are used up in order, so the Add click below gets Coast and the main directory
    // button gets Main.
    dialogs.chooserAnswers = {QStringLiteral("/maps/Coast"), QStringLiteral("/maps/Main")};
    w.addSourceMapButton_->click();
    w.chooseMainDirButton_->click();
    // Adding a map and choosing the main directory change only the window; the store is written
    // when it closes.
    EXPECT_FALSE(StoreWritten());
    Close();
    EXPECT_EQ(Stored("Map1Dir"), "/maps/Coast");
    MainWindow& again = Open();
    EXPECT_EQ(Items(), QStringList({"/maps/Coast"}));
    EXPECT_EQ(again.mainDirEdit_->text(), "/maps/Main");
}

TEST_F(Settings, UnwritableStoreIsShownAndTheWindowStays) {
    MainWindow& w = Open();
    // A plain file takes the place of the folder the store would need, so no settings file can be
    // created below it.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Set after Open(), so the window has already loaded and only the saves that follow meet the
    // bad path.
    SettingsStore::SetLocation(dir.filePath("file/pnQuiltera.ini"));
    SetItems({"A", "B"});
    w.sourceMapList_->setCurrentRow(0);
    w.deleteSourceMapButton_->click();
    // Deleting a row saves at once, so the failure appears here; the check must stop the test
    // because errors[0] is read next.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("file/pnQuiltera.ini"))
        << dialogs.errors[0].toStdString();
    // The row stays deleted although the save failed: the window isn't rolled back.
    EXPECT_EQ(Items(), QStringList({"B"}));
    // The exit save fails the same way and is shown, not thrown.
    Close();
    // One error from the delete and one from the exit save.
    EXPECT_EQ(dialogs.errors.size(), 2);
}

}  // namespace
}  // namespace quiltera::testing
