// The safety net in the window: the Tools menu's previews show what the Join and Unjoin
// buttons would write and hand over to those buttons; the backups dialog restores a join, asks
// before it overwrites a file changed since, and lists the restore's own set; a saved layer
// edit leaves a set too. Modal dialogs are driven while they are open.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "backup/backup_set.h"
#include "error/error.h"
#include "gui/common/accessibility.h"
#include "gui/common/error_display.h"
#include "gui/common/file_question_dialog.h"
#include "gui/layer_window/layer_window.h"
#include "gui/layer_window/open_layer_window.h"
#include "gui/main_window/backups_dialog.h"
#include "gui/main_window/check_dialog.h"
#include "gui/main_window/preview_dialog.h"
#include "join/join.h"
#include "join/map_file_guard.h"
#include "join/map_files.h"
#include "os/path_utf8.h"
#include "run/backup_run.h"
#include "run/directory_locks.h"
#include "run/run_plan.h"
#include "tests/gui/main_window/window_fixture.h"
#include "tests/join/full_disk.h"
#include "tests/safety/map_fixture.h"
#include "tests/support/local_disk.h"

// Failures show texts, not code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace quiltera {
namespace {

using testing::MapFixture;
using testing::TempDir;
using testing::Tree;

// Does `act` on the dialog of type D once it runs modally, then makes sure it is closed. A
// busy cursor lets the timer run before the dialog opens: it is looked for again, a few times.
template <typename D>
void WhenOpen(std::function<void(D&)> act, int* runs, int tries = 20) {
    // The first look comes after 0 ms, the later ones 10 ms apart. With the default of 20 tries
    // that makes 21 looks over about 200 ms. Call this before the code that opens the dialog: a
    // modal dialog holds up its opener, so only a timer already queued gets to run inside its
    // event loop. `act` is copied into the timer, but `runs` is a bare pointer and must outlive
    // it.
    QTimer::singleShot(tries == 20 ? 0 : 10, [act, runs, tries] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries > 0) return WhenOpen<D>(act, runs, tries - 1);
            // Reached when no modal dialog of type D turned up in any look. `*runs` stays as it
            // was, so the count at the end of the test fails too.
            ADD_FAILURE() << "the dialog isn't open";
            return;
        }
        // Counted before `act` runs, so a dialog still counts when an ASSERT in `act` leaves it
        // early.
        ++*runs;
        act(*dialog);
        // An ASSERT that fails in `act` returns from `act` alone, and some callers never close the
        // dialog themselves. Rejecting it here ends its modal loop; without that the call that
        // opened it would not return and the test would hang.
        if (dialog->isVisible()) dialog->reject();
    });
}

QStringList Texts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts.append(list.item(i)->text());
    return texts;
}

// Reads the top-level items in the order the tree holds them, so a comparison with a list checks
// the order of the rows as well as their texts.
QStringList Column(const QTreeWidget& tree, int column) {
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts.append(tree.topLevelItem(i)->text(column));
    return texts;
}

// `relative` is written with forward slashes on every platform, such as "main/map.ini", and is
// taken from the fixture's root.
QString Name(const MapFixture& maps, const char* relative) {
    // The window shows native paths: backslashes on Windows.
    return QString::fromStdString((maps.Root() / relative).make_preferred().string());
}

// The directory is a string literal set at build time and joined to the name by the compiler.
// Saving doesn't create directories, so a missing one fails the test here.
void SaveScreenshot(QWidget& widget, const char* name) {
    EXPECT_TRUE(widget.grab().save(QStringLiteral(QUILTERA_SCREENSHOT_DIR "/") + name));
}

// Every test starts with an open window whose main directory and map list are filled from its own
// temporary maps, and with its own backup directory. The base's TearDown destroys the window
// before these members go, so the directories outlive it.
class SafetyWindowTest : public testing::WindowTest {
protected:
    void SetUp() override {
        // Has to come before Open(): it points the settings store at a temporary file and installs
        // the scripted dialogs, and the window must start with both in place.
        WindowTest::SetUp();
        // Nothing unsets the variable after a test. It applies to the whole process, and the next
        // SetUp puts that test's own directory in its place.
        qputenv("QUILTERA_BACKUP_DIR", backups.path().toLocal8Bit());
        Open();
        form->mainDirEdit_->setText(QString::fromStdString(maps.main));
        QStringList items = {QString::fromStdString(maps.main)};  // the join leaves it out
        for (const auto& source : maps.Sources()) items.append(QString::fromStdString(source));
        SetItems(items);
        // The state the maps are compared with later. A test that alters the maps as part of its
        // preparation must take this snapshot again, or its comparison fails for its own change.
        before = testing::TreeOf(maps.Root());
    }
    // The action's slot runs before trigger() returns, so when it opens a modal dialog this call
    // lasts until the dialog is closed. WhenOpen must therefore be called first. A missing action
    // ends only this helper, not the test that called it.
    void Trigger(const char* action) {
        auto* item = form->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(item, nullptr) << action;
        item->trigger();
    }
    // Loads every set from disk on each call, so the result shows the state at that moment. The
    // newest set comes first: after a join and its restore, front() is the restore's.
    std::vector<BackupSet> Sets() const {
        std::vector<BackupSet> sets;
        FileAccess& disk = testing::TheDisk();
        for (const BackupSet& set : ListBackupSets(disk, backups.path().toStdString()))
            sets.push_back(LoadBackupSet(disk, set.folder));
        return sets;
    }

    MapFixture maps;
    QTemporaryDir backups;
    Tree before;
    // How many dialogs WhenOpen has driven. Tests compare it at the end, because checks inside a
    // dialog that never opened would otherwise go missing without a sound.
    int runs = 0;
};

TEST_F(SafetyWindowTest, ToolsMenuHoldsThePreviewsAndTheBackups) {
    auto* bar = form->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // Asserted, not just expected, since front() and back() below need a list that isn't empty.
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions().back()->text(), "&Help");
    QMenu* tools = bar->actions().front()->menu();
    EXPECT_EQ(bar->actions().front()->text(), "&Tools");
    QStringList texts;
    for (QAction* action : tools->actions()) texts.append(action->text());
    EXPECT_EQ(texts, QStringList({"Preview &Join...", "Preview &Unjoin...", "&Backups...",
                                  "&Check maps..."}));
}

// Lightness 0 (black) .. 255 (white).
int Lightness(const QColor& colour) { return colour.toHsl().lightness(); }

// The dialog is opened under a dark palette, and the colours are read from the formatted text of
// the diff, not from pixels. Lines are judged by lightness alone, whatever hue they have.
TEST_F(SafetyWindowTest, TheDiffColoursFollowADarkPalette) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::Button, QColor(55, 55, 58));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    // Hides the fixture's `before` in this test: here it is the palette to put back. The palette
    // belongs to the whole application, so without the restore below later tests would run dark.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(dark);
    WhenOpen<PreviewDialog>(
        [&](PreviewDialog& d) {
            d.fileList_->setCurrentRow(0);  // the main map.ini: lines taken out and put in
            int changed = 0;
            for (QTextBlock b = d.diffView_->document()->begin(); b.isValid(); b = b.next()) {
                const QColor background = b.blockFormat().background().color();
                const QColor text = b.charFormat().foreground().color();
                // Context lines carry neither sign and are passed over; only lines taken out or
                // put in have to meet the limits.
                if (!b.text().startsWith('-') && !b.text().startsWith('+')) continue;
                ++changed;
                SCOPED_TRACE(b.text().toStdString());
                EXPECT_LT(Lightness(background), 90) << "a light line on a dark palette";
                // The text must be over 120 steps lighter than its own background. A background of
                // 60 passes the first limit and then needs text above 180; the palette's plain
                // text is 235 on a base of 30, a distance of 205.
                EXPECT_GT(Lightness(text) - Lightness(background), 120) << "hard to read";
            }
            // Keeps the loop from passing on an empty diff or on one without changed lines.
            EXPECT_GT(changed, 0);
            SaveScreenshot(d, "preview_dialog_dark.png");
        },
        &runs);
    Trigger("PreviewJoin1");
    QApplication::setPalette(before);
    EXPECT_EQ(runs, 1);
}

TEST_F(SafetyWindowTest, PreviewJoinShowsTheChangesAndTouchesNothing) {
    WhenOpen<PreviewDialog>(
        [&](PreviewDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Preview Join");
            EXPECT_EQ(WithoutMnemonic(d.runButton_->text()), "Join");
            EXPECT_TRUE(d.runButton_->isEnabled());
            // The rows come in a fixed order: the main map.ini, then one basemap.ini for each
            // source map, then the main export.cfg. The maps' own directory in the window's list
            // adds no row. Map c has no basemap.ini yet, hence its mark.
            EXPECT_EQ(Texts(*d.fileList_),
                      QStringList({Name(maps, "main/map.ini"), Name(maps, "a/basemap.ini"),
                                   Name(maps, "b/basemap.ini"),
                                   Name(maps, "c/basemap.ini") + "  (new file)",
                                   Name(maps, "main/export.cfg")}));
            EXPECT_EQ(Column(*d.layerList_, 0),
                      QStringList({Name(maps, "a/rivers.lay"), Name(maps, "a/roads.lay"),
                                   Name(maps, "b/rivers.lay"), Name(maps, "b/roads.lay"),
                                   Name(maps, "c/rivers.lay"), Name(maps, "c/roads.lay")}));
            EXPECT_EQ(Column(*d.layerList_, 1),
                      QStringList({"47", "40", "147", "140", "247", "240"}));
            // All layers of one map move by the same amount: a by 960 (40 to 1000, 47 to 1007), b
            // by 862 (140 to 1002), c by 764 (240 to 1004). Each map starts two after the one
            // before, so a ends at 1007 while b already starts at 1002. That is the overlap the
            // check after a join reports.
            EXPECT_EQ(Column(*d.layerList_, 2),
                      QStringList({"1007", "1000", "1009", "1002", "1011", "1004"}));
            EXPECT_EQ(d.outcomeLabel_->text(), "The run would go to its end.");
            // isVisibleTo asks whether the label would show if the dialog did, so the answer rests
            // on the label's own hidden state and not on whether the dialog is on screen.
            EXPECT_FALSE(d.leftOutLabel_->isVisibleTo(&d));
            // Read before any row is chosen, so this also shows that the dialog opens with the
            // first file's diff on display.
            const QString mapIni = d.diffView_->toPlainText();
            EXPECT_TRUE(mapIni.contains("- 0=\\old\\map.ini\n+ 0=\\a\\map.ini\n+ 1=\\b\\map.ini\n"))
                << mapIni.toStdString();
            d.fileList_->setCurrentRow(3);
            // Row 3 is the file the join would create. It has no old text, so its diff begins with
            // added lines.
            EXPECT_TRUE(d.diffView_->toPlainText().startsWith("+ [VERSION]\n+ V=3\n"));
            SaveScreenshot(d, "preview_dialog.png");
            QTest::mouseClick(d.closeButton_, Qt::LeftButton);
        },
        &runs);
    Trigger("PreviewJoin1");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    EXPECT_TRUE(dialogs.confirmTexts.isEmpty()) << "the preview asked the Join prompt";
    // The store file lies in a fresh temporary directory, so it exists only if something wrote
    // settings during this test.
    EXPECT_FALSE(StoreWritten()) << "the preview saved the settings";
    EXPECT_TRUE(Sets().empty());
}

#ifndef _WIN32
// A layer entry that is a link is left out and named, by the preview and by the run's
// information box alike; what the link names stays as it was.
TEST_F(SafetyWindowTest, LayerLinksLeftOutAreNamedByThePreviewAndTheRun) {
    // The link's target lies in a directory of its own, outside the tree that TreeOf compares. A
    // write through the link is caught by comparing the target's bytes at the end.
    TempDir outside;
    const std::string secret = testing::LayerBytes(1, 24);
    testing::WriteBytes(outside / "secret.bin", secret);
    std::filesystem::create_symlink(outside / "secret.bin", maps.Root() / "b" / "zz.lay");
    // The expected words come from the function in the program, so the preview's label and the box
    // after the run are held to one and the same text.
    const QString named = QString::fromStdString(LeftOutText(maps.Root() / "b" / "zz.lay"));
    WhenOpen<PreviewDialog>(
        [&](PreviewDialog& d) {
            EXPECT_TRUE(d.leftOutLabel_->isVisibleTo(&d));
            EXPECT_EQ(d.leftOutLabel_->text(), named);
            EXPECT_EQ(d.outcomeLabel_->text(), "The run would go to its end.");
        },
        &runs);
    Trigger("PreviewJoin1");
    EXPECT_EQ(runs, 1);
    dialogs.confirmAnswers = {true};
    form->joinButton_->click();
    // In one box with the check of the result: the fixture's identifiers leave gaps, so the
    // ranges overlap.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(named + "\n\nThe check of the result found:\n"))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // Shows that the join really ran and that the link was left out of it, rather than the link
    // stopping the whole run.
    EXPECT_NE(testing::TreeOf(maps.Root()), before);
    EXPECT_EQ(testing::ReadBytes(outside / "secret.bin"), secret);
}
#endif

TEST_F(SafetyWindowTest, PreviewUnjoinTellsTheFailureAndOffersNoRunOfIt) {
    QStringList sources;
    for (const auto& source : maps.Sources()) sources.append(QString::fromStdString(source));
    // The main directory is taken out of the list, so that a is the first map and the "map 1" of
    // the message.
    SetItems(sources);
    std::filesystem::remove(maps.Root() / "a" / "export.cfg");
    // Taken again because the line above has just removed a file.
    before = testing::TreeOf(maps.Root());
    const QString failure = "SPLIT FAIL: export.cfg doesn't exist for map 1: " +
                            QString::fromStdString(PathUtf8(maps.Root() / "a" / "export.cfg"));
    // Copied out of the dialog, which is gone by the time the list is checked.
    QStringList previewed;
    WhenOpen<PreviewDialog>(
        [&](PreviewDialog& d) {
            EXPECT_EQ(WithoutMnemonic(d.runButton_->text()), "Unjoin");
            EXPECT_EQ(d.outcomeLabel_->text(), "The run would stop with: " + failure);
            EXPECT_FALSE(d.runButton_->isEnabled());
            EXPECT_TRUE(d.runButton_->toolTip().contains("would stop"))
                << d.runButton_->toolTip().toStdString();
            previewed = Texts(*d.fileList_);
            // A disabled button ignores the click. Had it run, the dialog would have closed, which
            // the next check would notice. The dialog is still open afterwards, and WhenOpen
            // closes it.
            QTest::mouseClick(d.runButton_, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible()) << "the disabled button ran";
        },
        &runs);
    Trigger("PreviewUnjoin1");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    EXPECT_TRUE(dialogs.confirmTexts.isEmpty());
    // The failure is found before the first write: the preview lists nothing, and the window's
    // own button writes nothing and leaves no set behind.
    EXPECT_TRUE(previewed.isEmpty()) << previewed.join("\n").toStdString();
    // Unlike the preview, the window's own button does ask its prompt first, and only then does
    // the run meet the failure and report it in the preview's words.
    dialogs.confirmAnswers = {true};
    form->unjoinButton_->click();
    EXPECT_EQ(dialogs.confirmTexts, QStringList({kCloseMmoPrompt}));
    EXPECT_EQ(dialogs.messages, QStringList({failure}));
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    EXPECT_TRUE(Sets().empty());
}

TEST_F(SafetyWindowTest, BackupsRestoreOnlyAfterAskingAndSayWhatTheyDid) {
    dialogs.confirmAnswers = {true};
    form->joinButton_->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    const Tree joined = testing::TreeOf(maps.Root());
    ASSERT_NE(joined, before);
    // The fixture's identifiers leave gaps, so the maps' ranges overlap: the join says so.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("The check of the result found:\n"));
    EXPECT_TRUE(dialogs.messages[0].contains("that the join gives this map"));
    // Emptied so that the later count of one message covers the restore alone and not the join's
    // findings.
    dialogs.messages.clear();
    // The window after a join: both inner tabs filled.
    form->show();
    for (QWidget* page : {form->newMainIniPage_, form->mainExportCfgPage_}) {
        form->resultPages_->setCurrentWidget(page);
        QApplication::processEvents();
        SaveScreenshot(*form, page == form->newMainIniPage_ ? "main-window-after-join-ini.png"
                                                            : "main-window-after-join-cfg.png");
    }
    // This file was changed by the join too, so its bytes now differ from both the old ones and
    // those the join wrote. That makes it the one file the restore has to ask about.
    testing::WriteBytes(maps.Root() / "b" / "basemap.ini", "edited by hand\r\n");
    const Tree handEdited = testing::TreeOf(maps.Root());
    // Read while the join's set is the only one; after the first restore front() would name
    // another.
    const QString joinSet = QString::fromStdString(Sets().front().name);

    // Enter in the list of sets closes the dialog and restores nothing.
    WhenOpen<BackupsDialog>(
        [&](BackupsDialog& d) {
            // The list doesn't handle Enter itself, so the key goes on to the dialog. "Restore"
            // must not be the default there, or Enter meant for the list would start a restore.
            EXPECT_FALSE(d.restoreButton_->isDefault());
            d.setList_->setFocus();
            QTest::keyClick(d.setList_, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
        },
        &runs);
    Trigger("Backups1");
    EXPECT_TRUE(dialogs.fileQuestions.empty()) << "Enter asked to restore";
    EXPECT_EQ(testing::TreeOf(maps.Root()), handEdited) << "Enter restored";

    WhenOpen<BackupsDialog>(
        [&](BackupsDialog& d) {
            EXPECT_EQ(Column(*d.setList_, 1), QStringList({"join"}));
            EXPECT_EQ(Column(*d.setList_, 2), QStringList({QString::fromStdString(maps.main)}));
            // The join touched 11 files: the main map.ini and export.cfg, three basemap.ini and
            // six layers.
            EXPECT_EQ(Column(*d.setList_, 3), QStringList({"11"}));
            EXPECT_EQ(Column(*d.fileList_, 0).first(), Name(maps, "main/map.ini"));
            EXPECT_TRUE(Column(*d.fileList_, 1).contains("layer identifier 140 \u2192 1002"));
            const int made =
                static_cast<int>(Column(*d.fileList_, 0).indexOf(Name(maps, "c/basemap.ini")));
            // indexOf gives -1 for a missing row and value() then gives an empty string, so a
            // missing file fails this comparison instead of reading outside the list.
            EXPECT_EQ(Column(*d.fileList_, 1).value(made), "text made by the run");
            SaveScreenshot(d, "backups_dialog.png");

            // A focused "Restore" takes Enter, and asks; No writes nothing.
            dialogs.confirmAnswers = {false};
            d.restoreButton_->setFocus();
            QTest::keyClick(d.restoreButton_, Qt::Key_Return);
            // Still one in all: the first visit to the dialog asked nothing.
            ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
            const auto& asked = dialogs.fileQuestions.back();
            EXPECT_TRUE(asked.text.startsWith("Restore the backup set \"" + joinSet +
                                              "\" (join of " + QString::fromStdString(maps.main) +
                                              ", "))
                << asked.text.toStdString();
            EXPECT_EQ(asked.files.size(), 11);
            EXPECT_EQ(asked.files.first(), Name(maps, "main/map.ini"));
            EXPECT_TRUE(
                asked.files.contains(Name(maps, "b/basemap.ini") + "  (changed since the run)"));
            EXPECT_TRUE(asked.files.contains(Name(maps, "a/basemap.ini")));
            EXPECT_EQ(asked.files.filter("changed since").size(), 1);
            EXPECT_TRUE(asked.note.contains("One of them changed after it"))
                << asked.note.toStdString();
            // The scripted dialogs only record the question. The real prompt is built here from
            // the recorded texts to check its default button and to take its picture; it is shown
            // without being run modally.
            FileQuestionDialog prompt(&d, asked.text, asked.note, asked.files);
            // With No as the default, an Enter pressed too quickly writes nothing.
            EXPECT_TRUE(prompt.noButton_->isDefault());
            EXPECT_FALSE(prompt.yesButton_->isDefault());
            prompt.show();
            QApplication::processEvents();
            SaveScreenshot(prompt, "restore_prompt.png");
            prompt.hide();
            EXPECT_EQ(testing::TreeOf(maps.Root()), handEdited) << "No restored";
            EXPECT_TRUE(dialogs.messages.isEmpty());

            dialogs.confirmAnswers = {true};
            QTest::mouseClick(d.restoreButton_, Qt::LeftButton);
            // Equal to the state before the join, so the hand edit is undone and c's basemap.ini,
            // which didn't exist then, is gone.
            EXPECT_EQ(testing::TreeOf(maps.Root()), before);
            // The list is filled again while the dialog stays open, with the newest set on top.
            EXPECT_EQ(Column(*d.setList_, 1), QStringList({"restore", "join"}));
            const QString restoreSet = QString::fromStdString(Sets().front().name);
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(
                dialogs.messages[0].startsWith("Restored 11 files of the backup set \"" + joinSet))
                << dialogs.messages[0].toStdString();
            EXPECT_TRUE(
                dialogs.messages[0].contains("\"" + restoreSet + "\" at the top of the list"))
                << dialogs.messages[0].toStdString();
            // The restore's own set tells what the restore did: it deleted the file the join made.
            EXPECT_EQ(Column(*d.fileList_, 1)
                          .value(Column(*d.fileList_, 0).indexOf(Name(maps, "c/basemap.ini"))),
                      "deleted by the run");

            // Restoring that set puts back the joined files and the hand edit.
            dialogs.confirmAnswers = {true};
            // No row is picked by hand: after a restore the new set is the selected one, so the
            // same button now undoes the restore.
            QTest::mouseClick(d.restoreButton_, Qt::LeftButton);
            EXPECT_EQ(testing::TreeOf(maps.Root()), handEdited);
            QTest::mouseClick(d.closeButton_, Qt::LeftButton);
        },
        &runs);
    Trigger("Backups1");
    // Two visits to the dialog: Enter in the list, then the restores.
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

TEST_F(SafetyWindowTest, FailureBoxHasTheWarningIconAndSaysWhatTheRunLeft) {
    testing::FullDisk full;
    // The first two copies, for a and b, go through and the third fails, so the run stops partway
    // with files already changed.
    full.failingCopy = 3;  // c's basemap.ini
    form->SetFileAccess(&full);
    SetAppDialogs(nullptr);
    // Without scripted dialogs installed, AppDialogs() hands out the real ones. The reference has
    // to be fetched now, before the mixed dialogs take their place.
    Dialogs& real = AppDialogs();
    // The prompt answered by script, the failure in the real box.
    struct RealFailure : testing::ScriptedDialogs {
        explicit RealFailure(Dialogs& real) : real_(real) {}
        void Failure(QWidget* parent, const QString& text, const QString& note) override {
            // Queued before the real box opens, because that call doesn't return until the box is
            // closed.
            QTimer::singleShot(0, whenOpen);
            real_.Failure(parent, text, note);
        }
        Dialogs& real_;
        std::function<void()> whenOpen;
    } mixed(real);
    SetAppDialogs(&mixed);
    // The answers belong to the mixed object, as the fixture's own `dialogs` isn't asked while it
    // is installed.
    mixed.confirmAnswers = {true};
    form->show();
    mixed.whenOpen = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box";
        ++runs;
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->text(), "JOIN FAIL: error copying basemap.ini name for map " +
                                   QString::fromStdString(maps.Dir("c")) +
                                   ": No space left on device");
        // The main map.ini and three basemap.ini were begun before the join stopped.
        EXPECT_TRUE(box->informativeText().startsWith(
            "The run had changed 4 files before it stopped. Tools, \"Backups...\" puts them back"))
            << box->informativeText().toStdString();
        SaveScreenshot(*box, "failure_box.png");
        // Closes the box, which lets the click on Join below return.
        box->accept();
    };
    form->joinButton_->click();
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(Sets().size(), 1u);
    // c's basemap.ini counts as the fourth although its copy failed: a file enters the set before
    // it is written, not after.
    EXPECT_EQ(Sets().front().entries.size(), 4u);
}

TEST_F(SafetyWindowTest, SavedLayerEditLeavesASetThatRestoresTheFile) {
    const std::filesystem::path cfg = maps.Root() / "a" / "export.cfg";
    testing::WriteBytes(cfg,
                        "[LAYERS]\nNUMBER=1\n0=Roads R1 0 17 0 17 0 17 BLACK US_STREET_LINE\n");
    const std::string old = testing::ReadBytes(cfg);
    LayerWindow layerWindow;
    // No comes first and must leave no set, so the single set found after Yes can only be from the
    // second round.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        dialogs.confirmAnswers = {yes};
        // Fires once the layer window's event loop runs inside OpenLayerWindow. Escape closes the
        // window with a changed name in it, and that brings up the question answered by `yes`.
        QTimer::singleShot(0, &layerWindow, [&] {
            layerWindow.name1Edit_->setText("Highway");
            QTest::keyClick(&layerWindow, Qt::Key_Escape);
        });
        RunGuarded(nullptr, [&] {
            LocalDisk disk;
            OpenLayerWindow(nullptr, QString::fromStdString(maps.Dir("a")), layerWindow, dialogs,
                            disk);
        });
        EXPECT_EQ(Sets().size(), yes ? 1u : 0u);
    }
    // Makes sure that Yes did change the file; otherwise the comparison after the restore would
    // hold without any restore.
    ASSERT_NE(testing::ReadBytes(cfg), old);
    const BackupSet set = Sets().front();
    EXPECT_EQ(set.operation, "layer");
    // For a layer edit the set names the directory of the edited map, not the main directory given
    // in the window.
    EXPECT_EQ(set.mainDir, maps.Dir("a"));
    ASSERT_EQ(set.entries.size(), 1u);
    EXPECT_EQ(set.entries[0].file, cfg);

    dialogs.confirmAnswers = {true};
    // The click is all that happens here; the dialog stays open after the restore and WhenOpen
    // closes it.
    WhenOpen<BackupsDialog>(
        [](BackupsDialog& d) { QTest::mouseClick(d.restoreButton_, Qt::LeftButton); }, &runs);
    Trigger("Backups1");
    EXPECT_EQ(testing::ReadBytes(cfg), old);
    EXPECT_TRUE(dialogs.messages.back().startsWith("Restored 1 file of the backup set"))
        << dialogs.messages.back().toStdString();
}

TEST_F(SafetyWindowTest, JoinOverARunEndedByAnErrorAsksToPutItsFilesBackFirst) {
    // A second copy of the same maps, joined without a break, to give the result the repeated join
    // must reach. The trees of the two copies can be compared although their roots differ.
    MapFixture clean;
    {
        TempDir cleanBackups;
        LocalDisk disk;
        ASSERT_TRUE(clean.JoinInBackupSet(disk, cleanBackups.path()).Ok());
    }
    // The join's last write fails as a full disk would, after the rest is joined.
    testing::FullDisk failing;
    failing.failingName = "export.cfg";
    form->SetFileAccess(&failing);
    dialogs.confirmAnswers = {true};
    form->joinButton_->click();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(
        dialogs.errors[0].contains(QStringLiteral("No space left on device\nThe run had changed ")))
        << dialogs.errors[0].toStdString();
    // The window goes back to its ordinary file access, so the next joins can write export.cfg.
    form->SetFileAccess(nullptr);
    const Tree stopped = testing::TreeOf(maps.Root());

    // Two questions follow: Yes to the usual prompt before a join, No to putting the stopped run's
    // files back.
    dialogs.confirmAnswers = {true, false};
    form->joinButton_->click();
    // One prompt from the join that failed and two from this one.
    ASSERT_EQ(dialogs.confirmTexts.size(), 3);
    EXPECT_TRUE(dialogs.confirmTexts.last().endsWith(
        QStringLiteral("ended in an error before it had written all its files, and this run would "
                       "write over some of them. Nothing was changed. Put that run's files back "
                       "first?")))
        << dialogs.confirmTexts.last().toStdString();
    EXPECT_EQ(testing::TreeOf(maps.Root()), stopped) << "No wrote";

    dialogs.confirmAnswers = {true, true};
    form->joinButton_->click();
    // The files go back first and are joined afresh. A join straight over the half-joined maps
    // would start from identifiers already changed once.
    EXPECT_EQ(testing::TreeOf(maps.Root()), testing::TreeOf(clean.Root()));
    std::vector<std::string> operations;
    for (const BackupSet& set : Sets())
        operations.push_back(set.operation + " " + StatusText(set.status));
    // Newest first. The join answered with No isn't in the list, so a refused run leaves no set.
    EXPECT_EQ(operations,
              (std::vector<std::string>{"join success", "restore success", "join error"}));
    EXPECT_EQ(dialogs.errors.size(), 1);
}

TEST_F(SafetyWindowTest, JoinOnMapsAnotherRunHoldsSaysWhichDirectoryIsBusy) {
    DirectoryLocks held(disk);
    // A false result means the lock was taken; otherwise the result tells of a directory that is
    // busy. Only c, the last map, is held, so the unchanged tree below shows that the locks are
    // tried before the first write to any map.
    ASSERT_FALSE(held.TryLock({maps.Root() / "c"}));
    dialogs.confirmAnswers = {true};
    form->joinButton_->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.last(),
              "Map directory " + Name(maps, "c") +
                  " is busy: another Quiltera run is writing it. Nothing was changed. Try again "
                  "when that run has ended.");
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    EXPECT_TRUE(Sets().empty());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

TEST_F(SafetyWindowTest, BackupsFinishASetLeftOpenAndRemoveOnlyAfterAsking) {
    // A join whose set couldn't be closed: every file written, its end noted, no manifest.
    LocalDisk disk;
    const StringList list = JoinWorkingList(disk, maps.main, maps.Sources());
    ;
    std::filesystem::path folder;
    {
        // The run is left to go out of scope without being closed, which leaves its set open on
        // disk. Only the folder's path is kept for later.
        BackupRun run(disk, "join", maps.main, backups.path().toStdString());
        run.SetPlan(PlanSourceMapsRun(maps.main, list, disk));
        QuietJoinHost host;
        // The join works on a copy, since it may change the list it is given.
        StringList working = list;
        ASSERT_TRUE(JoinSourceMaps(maps.main, working, host, run.Files()));
        folder = run.Folder();
    }
    // The whole journal is read before the file is written again with the end line added. This
    // line is what lets the set be finished as a success.
    testing::WriteBytes(folder / "journal.jsonl",
                        testing::ReadBytes(folder / "journal.jsonl") + "{\"end\":\"success\"}\n");
    const Tree joined = testing::TreeOf(maps.Root());

    WhenOpen<BackupsDialog>(
        [&](BackupsDialog& d) {
            // Enabled because the set is still open; once it is closed below, the button goes
            // grey.
            EXPECT_TRUE(d.finishButton_->isEnabled());
            EXPECT_FALSE(d.removeButton_->isDefault());
            dialogs.confirmAnswers = {false};
            QTest::mouseClick(d.removeButton_, Qt::LeftButton);
            ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
            EXPECT_TRUE(dialogs.fileQuestions.back().text.startsWith(
                "Remove the backup set \"" + QString::fromStdString(folder.filename().string())))
                << dialogs.fileQuestions.back().text.toStdString();
            // The set has to survive the No, as the steps that follow finish this same set.
            EXPECT_TRUE(std::filesystem::exists(folder)) << "No removed the set";

            QTest::mouseClick(d.finishButton_, Qt::LeftButton);
            EXPECT_EQ(Sets().front().status, SetStatus::Success);
            EXPECT_FALSE(d.finishButton_->isEnabled());
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].startsWith("Closed the backup set"));

            dialogs.confirmAnswers = {true};
            QTest::mouseClick(d.removeButton_, Qt::LeftButton);
            EXPECT_FALSE(std::filesystem::exists(folder));
            EXPECT_EQ(d.setList_->topLevelItemCount(), 0);
        },
        &runs);
    Trigger("Backups1");
    EXPECT_EQ(runs, 1);
    // Finishing and removing deal with the set's folder alone; the joined maps keep every byte.
    EXPECT_EQ(testing::TreeOf(maps.Root()), joined) << "closing or removing a set changed the maps";
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

// Tools, "Check maps...": the findings of the Join tab's maps in a sortable list with what to do,
// copied as the command line prints them; after an unjoin (which takes the main map first here,
// so it references itself, as a map on its own does), "No problems found".
TEST_F(SafetyWindowTest, CheckMapsListsTheFindingsAndSaysWhenThereAreNone) {
    // Hides the fixture's counter in this test; both visits to the dialog count here.
    int runs = 0;
    WhenOpen<CheckDialog>(
        [&](CheckDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Check maps");
            EXPECT_TRUE(d.closeButton_->isDefault());
            EXPECT_EQ(WithoutMnemonic(d.copyButton_->text()), "Copy");
            // The fixture's main map references a folder that isn't there, and its maps are
            // unjoined with identifiers that start at 40, 140, 240.
            ASSERT_EQ(d.findingList_->topLevelItemCount(), 4)
                << Column(*d.findingList_, kProblemColumn).join("\n").toStdString();
            // The reference belongs to the main map.ini, so its map column is empty. The other
            // three findings are one for each source map.
            EXPECT_EQ(Column(*d.findingList_, kMapColumn),
                      QStringList({"", QString::fromStdString(maps.Dir("a")),
                                   QString::fromStdString(maps.Dir("b")),
                                   QString::fromStdString(maps.Dir("c"))}));
            EXPECT_EQ(d.findingList_->topLevelItem(0)->text(kKindColumn), "reference");
            EXPECT_EQ(d.findingList_->topLevelItem(0)->text(kLineColumn), "5");
            EXPECT_EQ(d.findingList_->topLevelItem(2)->text(kProblemColumn),
                      "the identifiers start at 140, not 1000");
            EXPECT_EQ(d.findingList_->topLevelItem(2)->text(kRemedyColumn), "unjoin again");
            // Sorting downwards by map puts c on top and the row with the empty map last.
            d.findingList_->header()->setSortIndicator(kMapColumn, Qt::DescendingOrder);
            EXPECT_EQ(d.findingList_->topLevelItem(0)->text(kMapColumn),
                      QString::fromStdString(maps.Dir("c")));
            EXPECT_TRUE(d.summaryLabel_->text().startsWith("4 problems found in 3 maps"));
            QTest::mouseClick(d.copyButton_, Qt::LeftButton);
            const QString copied = QApplication::clipboard()->text();
            // The list is sorted downwards by now, yet the copied text still starts with the
            // reference, so copying follows the order of the findings and not that of the rows.
            EXPECT_TRUE(copied.startsWith("error: reference: " + Name(maps, "main/map.ini") +
                                          ":5: the main map.ini references \"old\""))
                << copied.toStdString();
            EXPECT_EQ(copied.count('\n'), 5);
            d.findingList_->setFocus();
            // The list leaves Enter to the dialog, whose default button is Close.
            QTest::keyClick(d.findingList_, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible()) << "Enter closes it";
        },
        &runs);
    Trigger("CheckMaps1");

    dialogs.confirmAnswers = {true};
    form->unjoinButton_->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    // The run checks its own result and shows a box only for findings, so no message means that
    // nothing was found.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("\n").toStdString();
    WhenOpen<CheckDialog>(
        [&](CheckDialog& d) {
            EXPECT_EQ(d.summaryLabel_->text(), "No problems found");
            EXPECT_EQ(d.findingList_->topLevelItemCount(), 0);
        },
        &runs);
    Trigger("CheckMaps1");
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace quiltera
