// The main map directory chooser, and adding, deleting and moving source maps.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "window_fixture.h"

namespace quiltera::testing {
namespace {

using ListEditing = WindowTest;

// Goes by the selection and not by currentRow, since a list can have a current row with nothing
// selected. With no selection the result is -1, the value the tables below use for it.
int Selected(const TForm1& w) {
    const auto selected = w.ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : w.ListBox1->row(selected.first());
}

TEST_F(ListEditing, ChooserStartsAtTheMainDirectoryOrTheDefault) {
    struct Case {
        const char* name;
        QString edit1;
        // A pointer to member lets the table name a button before any window exists; it is bound
        // to the open window at the click.
        QPushButton* TForm1::*button;
        QString expectedStart;
    };
    const Case cases[] = {
        {"browse, empty", "", &TForm1::Button1, kDefaultMapDir},
        {"add, empty", "", &TForm1::Button2, kDefaultMapDir},
        {"browse, typed", "E:\\MAPS\\MAIN", &TForm1::Button1, "E:\\MAPS\\MAIN"},
        {"add, typed", "E:\\MAPS\\MAIN", &TForm1::Button2, "E:\\MAPS\\MAIN"},
    };
    TForm1& w = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One window and one dialog script serve all the cases, so the recorded starts of the
        // previous case must go first.
        dialogs.chooserStarts.clear();
        w.Edit1->setText(c.edit1);
        // The list holds an entry in every case to show that the chooser's start depends on Edit1
        // or the default, not on the last source.
        SetItems({"D:\\LAST"});
        // An empty optional plays a cancelled chooser, so neither the edit field nor the list may
        // change.
        dialogs.chooserAnswers = {std::nullopt};
        (w.*c.button)->click();
        EXPECT_EQ(dialogs.chooserStarts, QStringList{c.expectedStart});
        EXPECT_EQ(w.Edit1->text(), c.edit1);
        EXPECT_EQ(Items(), QStringList{"D:\\LAST"});
    }
    EXPECT_FALSE(StoreWritten());
}

TEST_F(ListEditing, BrowseSetsTheMainDirectoryWithoutSaving) {
    TForm1& w = Open();
    dialogs.chooserAnswers = {QStringLiteral("/maps/Main")};
    w.Button1->click();
    EXPECT_EQ(w.Edit1->text(), "/maps/Main");
    EXPECT_EQ(w.ListBox1->count(), 0);
    EXPECT_FALSE(StoreWritten());
}

TEST_F(ListEditing, AddAppendsWithoutTestsAndRecountsEvenWhenCancelled) {
    // The stored count of 5 disagrees on purpose with the single stored directory. The window
    // starts with 5, and the cancelled Add brings it down to 1, the number of rows in the list.
    Store({{"NumMaps", "5"}, {"Map1Dir", "A"}, {"MMOMapDir", "M"}});
    TForm1& w = Open();
    ASSERT_EQ(w.CurrentMapCount(), 5);
    w.ListBox1->setCurrentRow(0);
    dialogs.chooserAnswers = {std::nullopt};
    w.Button2->click();
    EXPECT_EQ(w.CurrentMapCount(), 1);
    // The same directory twice, and the main directory itself, are taken as they are.
    dialogs.chooserAnswers = {QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("M")};
    // Each click takes the next scripted answer, so the rows arrive as B, B, M behind the stored
    // A.
    for (int i = 0; i < 3; ++i) w.Button2->click();
    EXPECT_EQ(Items(), QStringList({"A", "B", "B", "M"}));
    EXPECT_EQ(w.CurrentMapCount(), 4);
    EXPECT_EQ(Selected(w), 0);
    EXPECT_EQ(Stored("NumMaps"), "5");  // nothing saved
}

TEST_F(ListEditing, DeleteAndMoves) {
    struct Case {
        const char* name;
        QStringList items;
        int selected;
        QPushButton* TForm1::*button;
        QStringList expectedItems;
        int expectedSelected;
        bool saves;
    };
    const QStringList abc = {"A", "B", "C"};
    // A move swaps the selected row with its neighbour and the selection follows the item: C moved
    // up from row 2 gives A, C, B with row 1 selected. Clicks that change nothing must not save
    // either.
    const Case cases[] = {
        {"delete, nothing selected", abc, -1, &TForm1::Button3, abc, -1, false},
        {"delete the middle", abc, 1, &TForm1::Button3, {"A", "C"}, -1, true},
        {"delete the last one", {"A"}, 0, &TForm1::Button3, {}, -1, true},
        {"up, nothing selected", abc, -1, &TForm1::Button8, abc, -1, false},
        {"up, first", abc, 0, &TForm1::Button8, abc, 0, false},
        {"up, single", {"A"}, 0, &TForm1::Button8, {"A"}, 0, false},
        {"up, last", abc, 2, &TForm1::Button8, {"A", "C", "B"}, 1, true},
        {"down, nothing selected", abc, -1, &TForm1::Button9, abc, -1, false},
        {"down, last", abc, 2, &TForm1::Button9, abc, 2, false},
        {"down, single", {"A"}, 0, &TForm1::Button9, {"A"}, 0, false},
        {"down, first", abc, 0, &TForm1::Button9, {"B", "A", "C"}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // StoreWritten only tests whether the file exists, so a file left by an earlier case would
        // pass for a save.
        QFile::remove(storeFile);
        TForm1& w = Open();
        SetItems(c.items);
        w.ListBox1->setCurrentRow(c.selected);
        (w.*c.button)->click();
        EXPECT_EQ(Items(), c.expectedItems);
        EXPECT_EQ(Selected(w), c.expectedSelected);
        EXPECT_EQ(StoreWritten(), c.saves);
        if (c.saves) {
            // The saved keys count from 1: deleting B from A, B, C must store NumMaps 2, Map1Dir A
            // and Map2Dir C. Deleting the only row stores a NumMaps of 0 and leaves the loop
            // nothing to check.
            EXPECT_EQ(Stored("NumMaps"), QString::number(c.expectedItems.size()));
            for (int i = 0; i < c.expectedItems.size(); ++i)
                EXPECT_EQ(Stored(QStringLiteral("Map%1Dir").arg(i + 1)), c.expectedItems[i]);
        }
        // Open builds the new window before it releases the old one, so without this reset two
        // windows would overlap on the same store.
        form.reset();
    }
}

}  // namespace
}  // namespace quiltera::testing
