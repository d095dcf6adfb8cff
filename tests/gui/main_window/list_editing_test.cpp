// The main map directory chooser, and adding, deleting and moving source maps.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "window_fixture.h"

namespace quiltera::testing {
namespace {

using ListEditing = WindowTest;

// Covers the buttons that change the directory field and the source list, comparing the list, the
// selection, the map count and the store after each click. Browsing and adding leave the store
// alone, while a delete or move that changes the list saves it at once. Chooser answers are queued
// in dialogs before the click and used up in order, with nullopt for a cancelled chooser. Selected
// returns -1 when no row is selected, the same value the case table uses.
int Selected(const MainWindow& w) {
    const auto selected = w.sourceMapList_->selectedItems();
    return selected.isEmpty() ? -1 : w.sourceMapList_->row(selected.first());
}

TEST_F(ListEditing, ChooserStartsAtTheMainDirectoryOrTheDefault) {
    struct Case {
        const char* name;
        QString edit1;
        QPushButton* MainWindow::*button;
        QString expectedStart;
    };
    const Case cases[] = {
        {"browse, empty", "", &MainWindow::chooseMainDirButton_, kDefaultMapDir},
        {"add, empty", "", &MainWindow::addSourceMapButton_, kDefaultMapDir},
        {"browse, typed", "E:\\MAPS\\MAIN", &MainWindow::chooseMainDirButton_, "E:\\MAPS\\MAIN"},
        {"add, typed", "E:\\MAPS\\MAIN", &MainWindow::addSourceMapButton_, "E:\\MAPS\\MAIN"},
    };
    MainWindow& w = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.chooserStarts.clear();
        w.mainDirEdit_->setText(c.edit1);
        // A last item that differs from the field, to show that the chooser starts at the field
        // and not at the map added last.
        SetItems({"D:\\LAST"});
        dialogs.chooserAnswers = {std::nullopt};
        (w.*c.button)->click();
        EXPECT_EQ(dialogs.chooserStarts, QStringList{c.expectedStart});
        EXPECT_EQ(w.mainDirEdit_->text(), c.edit1);
        EXPECT_EQ(Items(), QStringList{"D:\\LAST"});
    }
    EXPECT_FALSE(StoreWritten());
}

TEST_F(ListEditing, BrowseSetsTheMainDirectoryWithoutSaving) {
    MainWindow& w = Open();
    dialogs.chooserAnswers = {QStringLiteral("/maps/Main")};
    w.chooseMainDirButton_->click();
    EXPECT_EQ(w.mainDirEdit_->text(), "/maps/Main");
    EXPECT_EQ(w.sourceMapList_->count(), 0);
    EXPECT_FALSE(StoreWritten());
}

TEST_F(ListEditing, AddAppendsWithoutTestsAndRecountsEvenWhenCancelled) {
    // The stored count disagrees with the single stored directory on purpose: the window reports 5
    // until an add counts the list again.
    Store({{"NumMaps", "5"}, {"Map1Dir", "A"}, {"MMOMapDir", "M"}});
    MainWindow& w = Open();
    ASSERT_EQ(w.CurrentMapCount(), 5);
    w.sourceMapList_->setCurrentRow(0);
    dialogs.chooserAnswers = {std::nullopt};
    w.addSourceMapButton_->click();
    // The cancelled add still recounted, from the stored 5 to the one item in the list.
    EXPECT_EQ(w.CurrentMapCount(), 1);
    // The same directory twice, and the main directory itself, are taken as they are.
    dialogs.chooserAnswers = {QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("M")};
    for (int i = 0; i < 3; ++i) w.addSourceMapButton_->click();
    EXPECT_EQ(Items(), QStringList({"A", "B", "B", "M"}));
    EXPECT_EQ(w.CurrentMapCount(), 4);
    // Appending leaves the selection on the first row instead of moving it to the new item.
    EXPECT_EQ(Selected(w), 0);
    EXPECT_EQ(Stored("NumMaps"), "5");  // nothing saved
}

TEST_F(ListEditing, DeleteAndMoves) {
    struct Case {
        const char* name;
        QStringList items;
        // Passed to setCurrentRow, where -1 means no current row.
        int selected;
        QPushButton* MainWindow::*button;
        QStringList expectedItems;
        int expectedSelected;
        // True where the click changes the list. A click with nothing selected, or a move past
        // either end, must not write the store.
        bool saves;
    };
    const QStringList abc = {"A", "B", "C"};
    // A moved item keeps its selection: C going up from row 2 ends selected in row 1. After a
    // delete nothing is selected, so a second click can't remove the next map by accident.
    const Case cases[] = {
        {"delete, nothing selected", abc, -1, &MainWindow::deleteSourceMapButton_, abc, -1, false},
        {"delete the middle", abc, 1, &MainWindow::deleteSourceMapButton_, {"A", "C"}, -1, true},
        {"delete the last one", {"A"}, 0, &MainWindow::deleteSourceMapButton_, {}, -1, true},
        {"up, nothing selected", abc, -1, &MainWindow::moveUpButton_, abc, -1, false},
        {"up, first", abc, 0, &MainWindow::moveUpButton_, abc, 0, false},
        {"up, single", {"A"}, 0, &MainWindow::moveUpButton_, {"A"}, 0, false},
        {"up, last", abc, 2, &MainWindow::moveUpButton_, {"A", "C", "B"}, 1, true},
        {"down, nothing selected", abc, -1, &MainWindow::moveDownButton_, abc, -1, false},
        {"down, last", abc, 2, &MainWindow::moveDownButton_, abc, 2, false},
        {"down, single", {"A"}, 0, &MainWindow::moveDownButton_, {"A"}, 0, false},
        {"down, first", abc, 0, &MainWindow::moveDownButton_, {"B", "A", "C"}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before Open: a store left by the case before would be loaded, and would make
        // StoreWritten true without a save.
        QFile::remove(storeFile);
        MainWindow& w = Open();
        SetItems(c.items);
        w.sourceMapList_->setCurrentRow(c.selected);
        (w.*c.button)->click();
        EXPECT_EQ(Items(), c.expectedItems);
        EXPECT_EQ(Selected(w), c.expectedSelected);
        EXPECT_EQ(StoreWritten(), c.saves);
        if (c.saves) {
            EXPECT_EQ(Stored("NumMaps"), QString::number(c.expectedItems.size()));
            // Keys count from 1 and rows from 0, so row 0 is stored as Map1Dir. After deleting the
            // last item the loop has nothing to compare and the count alone must be 0.
            for (int i = 0; i < c.expectedItems.size(); ++i)
                EXPECT_EQ(Stored(QStringLiteral("Map%1Dir").arg(i + 1)), c.expectedItems[i]);
        }
        form.reset();
    }
}

}  // namespace
}  // namespace quiltera::testing
