// The safety net in the window: the Tools menu's previews show what the Join and Unjoin
// buttons would write and hand over to those buttons; the backups dialog restores a join, asks
// before it overwrites a file changed since, and lists the restore's own set; a saved layer
// edit leaves a set too. Modal dialogs are driven while they are open.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "app/BackupsDialog.h"
#include "app/PreviewDialog.h"
#include "app/error_display.h"
#include "dispprop/Dispprop.h"
#include "dispprop/EditLayerProperties.h"
#include "safety/backup_set.h"
#include "tests/app/window_fixture.h"
#include "tests/safety/map_fixture.h"

// Failures show texts, not code units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace quiltera {
namespace {

using testing::MapFixture;
using testing::Tree;

// Does `act` on the dialog of type D once it runs modally, then makes sure it is closed.
template <typename D>
void WhenOpen(std::function<void(D&)> act, int* runs) {
    // The zero timer can't fire until an event loop runs, and that is the loop of the modal
    // dialog. So WhenOpen has to be called before the action that opens the dialog, and whatever
    // `act` and `runs` refer to must outlive that action.
    QTimer::singleShot(0, [act, runs] {
        // The cast gives null both when no modal dialog is open and when it is of another type;
        // either way the test fails and `runs` stays as it was.
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the dialog isn't open";
            return;
        }
        // Counted before `act`, so the tests can tell that the dialog did open even if an ASSERT
        // leaves `act` early.
        ++*runs;
        act(*dialog);
        // A dialog left open would keep its modal loop running, and the call that opened it would
        // never return.
        if (dialog->isVisible()) dialog->reject();
    });
}

QStringList Texts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts.append(list.item(i)->text());
    return texts;
}

// Reads top-level rows only, in the order shown.
QStringList Column(const QTreeWidget& tree, int column) {
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) texts.append(tree.topLevelItem(i)->text(column));
    return texts;
}

QString Name(const MapFixture& maps, const char* relative) {
    // The window shows native paths: backslashes on Windows.
    return QString::fromStdString((maps.Root() / relative).make_preferred().string());
}

void SaveScreenshot(QWidget& widget, const char* name) {
    EXPECT_TRUE(widget.grab().save(QStringLiteral(QUILTERA_SCREENSHOT_DIR "/") + name));
}

// A window filled with the fixture's maps, with backup sets kept in a temporary directory of its
// own. `before` holds the map tree as it stood at the end of SetUp, and tests that alter the maps
// themselves take it anew.
class SafetyWindowTest : public testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Set before anything runs, so that the sets a run leaves land in the directory Sets()
        // reads.
        qputenv("QUILTERA_BACKUP_DIR", backups.path().toLocal8Bit());
        Open();
        form->Edit1->setText(QString::fromStdString(maps.main));
        QStringList items = {QString::fromStdString(maps.main)};  // the join leaves it out
        for (const auto& source : maps.Sources()) items.append(QString::fromStdString(source));
        SetItems(items);
        before = testing::TreeOf(maps.Root());
    }
    void Trigger(const char* action) {
        // Actions are found by object name, not by menu text. A missing one ends only this helper,
        // not the calling test.
        auto* item = form->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(item, nullptr) << action;
        // Returns only once the modal dialog is closed, so the lines after a Trigger call see the
        // finished result.
        item->trigger();
    }
    // Reads the directory afresh at each call, so the count can be compared before and after a
    // run.
    std::vector<BackupSet> Sets() const {
        return ListBackupSets(backups.path().toStdString());
    }

    MapFixture maps;
    QTemporaryDir backups;
    Tree before;
    int runs = 0;
};

TEST_F(SafetyWindowTest, ToolsMenuHoldsThePreviewsAndTheBackups) {
    auto* bar = form->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // One menu with exactly three entries; both the number and the order are fixed by the test.
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* tools = bar->actions().front()->menu();
    EXPECT_EQ(bar->actions().front()->text(), "Tools");
    QStringList texts;
    for (QAction* action : tools->actions()) texts.append(action->text());
    EXPECT_EQ(texts, QStringList({"Preview Join...", "Preview Unjoin...", "Backups..."}));
}

TEST_F(SafetyWindowTest, PreviewJoinShowsTheChangesAndTouchesNothing) {
    WhenOpen<PreviewDialog>(
        [&](PreviewDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Preview Join");
            EXPECT_EQ(d.RunButton->text(), "Join");
            // The files come in the order of the list: the main map.ini, the basemap.ini of a, b
            // and c, and export.cfg last. Only the file that doesn't exist yet carries the "(new
            // file)" suffix.
            EXPECT_EQ(Texts(*d.FileList),
                      QStringList({Name(maps, "main/map.ini"), Name(maps, "a/basemap.ini"),
                                   Name(maps, "b/basemap.ini"),
                                   Name(maps, "c/basemap.ini") + "  (new file)",
                                   Name(maps, "main/export.cfg")}));
            EXPECT_EQ(Column(*d.LayerList, 0),
                      QStringList({Name(maps, "b/rivers.lay"), Name(maps, "b/roads.lay"),
                                   Name(maps, "c/rivers.lay"), Name(maps, "c/roads.lay")}));
            // Column 1 is the present identifier and column 2 the one the join would give. Read
            // across, rivers.lay of b goes from 147 to 1009 and roads.lay of b from 140 to 1002.
            EXPECT_EQ(Column(*d.LayerList, 1), QStringList({"147", "140", "247", "240"}));
            EXPECT_EQ(Column(*d.LayerList, 2), QStringList({"1009", "1002", "1011", "1004"}));
            EXPECT_EQ(d.OutcomeLabel->text(), "The run would go to its end.");
            // No row has been chosen yet, so this is the diff of the first file, map.ini, where
            // one old reference gives way to the new ones.
            const QString mapIni = d.DiffView->toPlainText();
            EXPECT_TRUE(mapIni.contains("- 0=\\old\\map.ini\n+ 0=\\a\\map.ini\n+ 1=\\b\\map.ini\n"))
                << mapIni.toStdString();
            // Row 3 is c/basemap.ini, the new file, so its diff starts straight away with added
            // lines.
            d.FileList->setCurrentRow(3);
            EXPECT_TRUE(d.DiffView->toPlainText().startsWith("+ [VERSION]\n+ V=3\n"));
            SaveScreenshot(d, "preview_dialog.png");
            QTest::mouseClick(d.CloseButton, Qt::LeftButton);
        },
        &runs);
    Trigger("PreviewJoin1");
    EXPECT_EQ(runs, 1);
    // Compares the whole tree, names and bytes, so a stray new file would fail as well as a
    // changed one.
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    EXPECT_TRUE(dialogs.confirmTexts.isEmpty()) << "the preview asked the Join prompt";
    EXPECT_FALSE(StoreWritten()) << "the preview saved the settings";
    EXPECT_TRUE(Sets().empty());
}

TEST_F(SafetyWindowTest, PreviewUnjoinTellsTheFailureAndItsButtonRunsTheUnjoin) {
    QStringList sources;
    for (const auto& source : maps.Sources()) sources.append(QString::fromStdString(source));
    // SetUp puts the main map first in the list. Here only the sources remain, which makes a the
    // "map 1" of the failure text.
    SetItems(sources);
    std::filesystem::remove(maps.Root() / "a" / "export.cfg");
    // The test itself has just removed a file, so the reference tree has to be taken again for the
    // comparison below.
    before = testing::TreeOf(maps.Root());
    const QString failure = "SPLIT FAIL: export.cfg doesn't exist for map 1";
    QStringList previewed;
    WhenOpen<PreviewDialog>(
        [&](PreviewDialog& d) {
            EXPECT_EQ(d.RunButton->text(), "Unjoin");
            EXPECT_EQ(d.OutcomeLabel->text(), "The run would stop with: " + failure);
            // Copied while the dialog is open, because the list can't be read once Trigger has
            // returned.
            previewed = Texts(*d.FileList);
            // Answers the prompt of the real unjoin, which the preview's button starts; it must be
            // in place before the click.
            dialogs.confirmAnswers = {true};
            QTest::mouseClick(d.RunButton, Qt::LeftButton);
        },
        &runs);
    Trigger("PreviewUnjoin1");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dialogs.confirmTexts, QStringList({kCloseMmoPrompt}));
    EXPECT_EQ(dialogs.messages, QStringList({failure}));
    // What the preview listed is what the unjoin then wrote.
    QStringList written;
    const Tree after = testing::TreeOf(maps.Root());
    for (const auto& [key, bytes] : after) {
        // Layer files aren't among the names taken from FileList, so they are left out of the
        // comparison.
        if (key.ends_with(".lay")) continue;
        // Counts a file as written if it is new or its bytes differ; one rewritten with the same
        // bytes wouldn't appear.
        if (!before.count(key) || before.at(key) != bytes) written.append(Name(maps, key.c_str()));
    }
    previewed.replaceInStrings("  (new file)", "");
    // The preview lists files in the order of the run and the tree in key order, so both are
    // sorted before comparing.
    previewed.sort();
    written.sort();
    EXPECT_EQ(previewed, written);
    // A run that stops halfway still leaves its set, marked as a failure, so its writes can be
    // undone.
    ASSERT_EQ(Sets().size(), 1u);
    EXPECT_EQ(Sets().front().status, "failure");
}

TEST_F(SafetyWindowTest, BackupsRestoreTheJoinAfterAskingAboutFilesChangedSince) {
    dialogs.confirmAnswers = {true};
    form->Button6->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    const Tree joined = testing::TreeOf(maps.Root());
    // If the join had changed nothing, the restore checks below would hold without any restore.
    ASSERT_NE(joined, before);
    testing::WriteBytes(maps.Root() / "b" / "basemap.ini", "edited by hand\r\n");
    Tree edited = before;
    edited["b/basemap.ini"] = "edited by hand\r\n";

    WhenOpen<BackupsDialog>(
        [&](BackupsDialog& d) {
            EXPECT_EQ(Column(*d.SetList, 1), QStringList({"join"}));
            EXPECT_EQ(Column(*d.SetList, 2), QStringList({QString::fromStdString(maps.main)}));
            // The preview of this same join shows where 9 comes from: five listed files and four
            // renumbered layer files.
            EXPECT_EQ(Column(*d.SetList, 3), QStringList({"9"}));
            EXPECT_EQ(Column(*d.FileList, 0).first(), Name(maps, "main/map.ini"));
            EXPECT_TRUE(Column(*d.FileList, 1).contains("layer identifier 140 \u2192 1002"));
            SaveScreenshot(d, "backups_dialog.png");

            dialogs.confirmAnswers = {false};
            QTest::mouseClick(d.RestoreButton, Qt::LeftButton);
            // The first prompt was the join's own, the second is the restore's question. Without
            // the second the next line would have nothing meaningful to compare, so the ASSERT
            // leaves the lambda.
            ASSERT_EQ(dialogs.confirmTexts.size(), 2);
            EXPECT_EQ(dialogs.confirmTexts.last(), "These files have changed since the run:\n" +
                                                       Name(maps, "b/basemap.ini") +
                                                       "\nOverwrite them?");
            // After No the tree still has the joined files, not the state before the join.
            EXPECT_NE(testing::TreeOf(maps.Root()), before) << "No restored";

            dialogs.confirmAnswers = {true};
            QTest::mouseClick(d.RestoreButton, Qt::LeftButton);
            // Yes also overwrites the hand edit, so b/basemap.ini is back to its bytes from before
            // the join.
            EXPECT_EQ(testing::TreeOf(maps.Root()), before);
            // The restore saved a set of its own first, and that set now stands above the join's.
            EXPECT_EQ(Column(*d.SetList, 1), QStringList({"restore", "join"}));

            // The restore's own set puts back the joined files and the hand edit.
            QTest::mouseClick(d.RestoreButton, Qt::LeftButton);
            // That set holds what the restore overwrote, which is the joined tree with the hand
            // edit in b and not the plain result of the join.
            Tree expected = joined;
            expected["b/basemap.ini"] = "edited by hand\r\n";
            EXPECT_EQ(testing::TreeOf(maps.Root()), expected);
            QTest::mouseClick(d.CloseButton, Qt::LeftButton);
        },
        &runs);
    Trigger("Backups1");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

TEST_F(SafetyWindowTest, SavedLayerEditLeavesASetThatRestoresTheFile) {
    const std::filesystem::path cfg = maps.Root() / "a" / "export.cfg";
    testing::WriteBytes(cfg, "[LAYERS]\nNUMBER=1\n0=Roads R1 0 17 0 17 0 17 BLACK US_STREET_LINE\n");
    const std::string old = testing::ReadBytes(cfg);
    TForm2 form2;
    // No comes first: it must leave no set, so the single set found after Yes can only come from
    // the saved edit.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        dialogs.confirmAnswers = {yes};
        // Fires inside the form's modal loop. Escape closes the form with a changed field, and the
        // scripted answer decides whether the change is saved.
        QTimer::singleShot(0, &form2, [&] {
            form2.Edit1->setText("Highway");
            QTest::keyClick(&form2, Qt::Key_Escape);
        });
        RunGuarded(nullptr, [&] {
            DiskFileAccess disk;
            EditMapLayerProperties(nullptr, QString::fromStdString(maps.Dir("a")), form2, dialogs, disk);
        });
        EXPECT_EQ(Sets().size(), yes ? 1u : 0u);
    }
    // Shows that the edit reached the file; otherwise the final comparison would prove nothing.
    ASSERT_NE(testing::ReadBytes(cfg), old);
    const BackupSet set = Sets().front();
    EXPECT_EQ(set.operation, "layer");
    // For a layer edit the set's main directory is the map that was edited, here a, not the main
    // map.
    EXPECT_EQ(set.mainDir, maps.Dir("a"));
    ASSERT_EQ(set.entries.size(), 1u);
    EXPECT_EQ(set.entries[0].file, cfg);

    // The lambda only restores; closing the dialog is left to WhenOpen.
    WhenOpen<BackupsDialog>([](BackupsDialog& d) { QTest::mouseClick(d.RestoreButton, Qt::LeftButton); },
                            &runs);
    Trigger("Backups1");
    EXPECT_EQ(testing::ReadBytes(cfg), old);
}

}  // namespace
}  // namespace quiltera
