/*
 * Lists the backup sets found under a root folder, shows the files of the selected one, and lets
 * the user restore, remove or finish it. Refresh reads the sets and builds one row per set, so a
 * row's index is also the index into the list of sets; each selection change then reloads the file
 * table and switches the buttons. The button handlers take the selected set, ask or check first,
 * run the operation, and call Refresh once the sets on disk may have changed. Refresh replaces the
 * stored sets, so a pointer to the selected set must not be used after it.
 */
#include "gui/main_window/backups_dialog.h"

#include <algorithm>
#include <utility>

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "backup/entry_change.h"
#include "error/error.h"
#include "fileaccess/file_access.h"
#include "gui/common/busy_cursor.h"
#include "gui/common/dialogs.h"
#include "gui/common/error_display.h"
#include "gui/common/path_text.h"
#include "gui/common/screen_fit.h"
#include "gui/common/text_codec.h"
#include "operations/backup_sets.h"
#include "operations/restore_run.h"

namespace quiltera {
namespace {

// The operation, and how the run ended when it didn't go to its end.
QString OperationText(const BackupSet& set) {
    // A run that stopped early gets a suffix, so "shift" with status Failure reads "shift
    // (failed)"; any status not tested here leaves the bare operation name.
    QString text = QString::fromStdString(set.operation);
    if (set.status == SetStatus::Unfinished) return text + QStringLiteral(" (stopped)");
    if (set.status == SetStatus::Failure) return text + QStringLiteral(" (failed)");
    if (set.status == SetStatus::Error) return text + QStringLiteral(" (ended by an error)");
    return text;
}

// All four values go into one arg call, which fills the places in a single pass. With chained
// calls, a "%2" inside a set or directory name would be taken for a place to fill.
QString SetText(const BackupSet& set) {
    return QStringLiteral("\"%1\" (%2 of %3, %4)")
        .arg(QString::fromStdString(set.name), QString::fromStdString(set.operation),
             FromMessageText(set.mainDir), QString::fromStdString(set.time));
}

// The parent owns the table through Qt, so nobody deletes it by hand. Rows have no children, hence
// no root decoration.
QTreeWidget* NewTable(QWidget* parent, const char* name, const QString& accessibleName,
                      const QStringList& headers) {
    auto* table = new QTreeWidget(parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setRootIsDecorated(false);
    table->setHeaderLabels(headers);
    table->setAccessibleName(accessibleName);
    return table;
}

}  // namespace

// Builds the tables and buttons, connects them, lays them out, and fills them last. Refresh has to
// come at the end because it reaches ShowFiles, which uses the file table and three of the
// buttons.
BackupsDialog::BackupsDialog(QWidget* parent, FileAccess& disk, std::filesystem::path root)
    : QDialog(parent), disk_(disk), root_(std::move(root)) {
    setObjectName(QStringLiteral("BackupsDialog"));
    setWindowTitle(QStringLiteral("Backups"));
    ResizeToFit(*this, QSize(820, 520));

    auto* setsLabel = new QLabel(QStringLiteral("Backup sets, newest first"), this);
    setList_ = NewTable(this, "SetList", setsLabel->text(),
                        {QStringLiteral("Time"), QStringLiteral("Operation"),
                         QStringLiteral("Main map directory"), QStringLiteral("Files")});
    setsLabel->setBuddy(setList_);
    auto* filesLabel = new QLabel(QStringLiteral("Files of the selected set"), this);
    fileList_ = NewTable(this, "FileList", filesLabel->text(),
                         {QStringLiteral("File"), QStringLiteral("Change")});
    filesLabel->setBuddy(fileList_);

    auto* buttons = new QDialogButtonBox(this);
    // A button with the action role neither accepts nor rejects the dialog, so the window stays
    // open after a restore, removal or finish. Only Close has the reject role, which ends the
    // dialog through the rejected signal.
    restoreButton_ = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::ActionRole);
    restoreButton_->setObjectName(QStringLiteral("RestoreButton"));
    removeButton_ = buttons->addButton(QStringLiteral("Re&move"), QDialogButtonBox::ActionRole);
    removeButton_->setObjectName(QStringLiteral("RemoveButton"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // then take Enter in place of Close.
    removeButton_->setAutoDefault(false);
    finishButton_ = buttons->addButton(QStringLiteral("&Finish"), QDialogButtonBox::ActionRole);
    finishButton_->setObjectName(QStringLiteral("FinishButton"));
    finishButton_->setAutoDefault(false);
    closeButton_ = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    // Enter anywhere but on a focused "Restore" closes the dialog; it never restores.
    restoreButton_->setAutoDefault(false);
    restoreButton_->installEventFilter(this);
    closeButton_->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(restoreButton_, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { RestoreClick(); }); });
    connect(removeButton_, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { RemoveClick(); }); });
    connect(finishButton_, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { FinishClick(); }); });
    // Connected before the first Refresh, so selecting a row there already runs ShowFiles.
    connect(setList_, &QTreeWidget::currentItemChanged, this, [this] { ShowFiles(); });

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(setsLabel);
    topLayout->addWidget(setList_);
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(filesLabel);
    bottomLayout->addWidget(fileList_);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(bottom);
    auto* layout = new QVBoxLayout(this);
    // The stretch of 1 gives extra height to the splitter, while the button row keeps its own.
    layout->addWidget(split, 1);
    layout->addWidget(buttons);

    Refresh();
}

// Reads the sets anew and selects the first row, whatever was selected before. Pointers from
// SelectedSet into the old list are invalid from here on.
void BackupsDialog::Refresh() {
    sets_ = ListBackupSets(disk_, root_);
    setList_->clear();
    for (const BackupSet& set : sets_) {
        // A damaged set still gets its row, with the damage text in the directory column. Leaving
        // it out would shift the later rows against sets_, and SelectedSet would return the wrong
        // set.
        if (set.Damaged()) {
            setList_->addTopLevelItem(
                new QTreeWidgetItem({QString::fromStdString(set.time), QStringLiteral("damaged"),
                                     FromMessageText(set.damage), QString::number(set.fileCount)}));
            continue;
        }
        setList_->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(set.time), OperationText(set),
                                 FromMessageText(set.mainDir), QString::number(set.fileCount)}));
    }
    for (int column = 0; column < setList_->columnCount(); ++column)
        setList_->resizeColumnToContents(column);
    if (!sets_.empty()) setList_->setCurrentItem(setList_->topLevelItem(0));
    // With no sets there is no row to select and so no signal; this direct call is what empties
    // the file table and disables the buttons.
    ShowFiles();
}

// Returns null when nothing is selected, since the index of a null item is -1. The row maps
// straight to sets_, so sorting the table on its own would break the match.
const BackupSet* BackupsDialog::SelectedSet() const {
    const int row = setList_->indexOfTopLevelItem(setList_->currentItem());
    return row < 0 ? nullptr : &sets_[static_cast<std::size_t>(row)];
}

void BackupsDialog::ShowFiles() {
    fileList_->clear();
    const BackupSet* set = SelectedSet();
    // A damaged set can be removed but not restored. Finish needs a set that is unfinished and
    // also has a non-empty `ended`. All three buttons are set before the return below, so they are
    // off when nothing is selected.
    restoreButton_->setEnabled(set != nullptr && !set->Damaged());
    removeButton_->setEnabled(set != nullptr);
    finishButton_->setEnabled(set != nullptr && !set->ended.empty() && set->Unfinished());
    if (!set) return;
    // The list holds the sets' summaries; the files come from the selected one alone.
    const BackupSet loaded = LoadWhatCanBeRead(disk_, *set);
    for (const BackupEntry& entry : loaded.entries)
        fileList_->addTopLevelItem(
            new QTreeWidgetItem({PathText(entry.file), FromMessageText(DescribeChange(entry))}));
    fileList_->resizeColumnToContents(0);
}

bool BackupsDialog::eventFilter(QObject* watched, QEvent* event) {
    // A focused "Restore" takes Enter as a click, as Space; it still asks first.
    if (watched == restoreButton_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && restoreButton_->isEnabled()) {
            // The click runs the same guarded handler as the mouse does. Returning true ends the
            // key press here; passed on, it could reach the dialog, whose default button is Close.
            restoreButton_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Lists every file of the set, marks those also found in `changed`, and returns the user's answer.
// An empty `changed` leaves out the overwrite warning.
bool BackupsDialog::ConfirmRestore(const BackupSet& set,
                                   const std::vector<std::filesystem::path>& changed) {
    QStringList files;
    for (const BackupEntry& entry : set.entries) {
        const bool changedSince =
            std::find(changed.begin(), changed.end(), entry.file) != changed.end();
        files.append(PathText(entry.file) +
                     (changedSince ? QStringLiteral("  (changed since the run)") : QString()));
    }
    QString note = QStringLiteral("These files go back to their state before that run.");
    if (!changed.empty()) {
        // With one changed file the note says "One of them changed after it"; with three it says
        // "3 of them changed after it".
        note += QStringLiteral(
                    " %1 changed after it (marked \"changed since the run\"); the "
                    "restore overwrites those changes.")
                    .arg(changed.size() == 1 ? QStringLiteral("One of them")
                                             : QStringLiteral("%1 of them").arg(changed.size()));
    }
    return AppDialogs().ConfirmFiles(
        this, QStringLiteral("Restore the backup set %1?").arg(SetText(set)), note, files);
}

void BackupsDialog::RestoreClick() {
    const BackupSet* selected = SelectedSet();
    if (!selected) return;
    // This look supplies the loaded set and the files changed since its run, both needed for the
    // question. Nothing is asked if it fails.
    const Outcome look = LookAtRestore(*selected, disk_);
    if (!look.Ok()) {
        AppDialogs().Message(this, FromMessageText(look.message));
        return;
    }
    // Refers into `look`, not into sets_, so it stays valid for the messages after Refresh has
    // replaced the list.
    const BackupSet& set = look.sets.front();
    if (!ConfirmRestore(set, look.files)) return;
    Outcome outcome;
    try {
        // Lives only inside the try block, so the busy cursor has ended before Refresh runs and
        // before a message is shown.
        BusyCursor busy(this);
        // Consent to overwrite the files changed since also runs over another stopped run.
        outcome = RestoreSet(set, !look.files.empty(), Face::Window, disk_, root_);
    } catch (...) {
        Refresh();  // the files put back before the error are in the restore's own set
        throw;
    }
    // Done before the outcome is examined, so the list is current behind whichever message
    // follows.
    Refresh();
    if (outcome.kind == OutcomeKind::Refused) {
        AppDialogs().Message(this, FromMessageText(outcome.message));
        return;
    }
    // An empty set name means that no backup was made because nothing was replaced; Restored is
    // then not emitted.
    if (outcome.set.empty()) {
        AppDialogs().Message(this, QStringLiteral("Nothing was written: every file of the backup "
                                                  "set %1 is already as it was before that run.")
                                       .arg(SetText(set)));
        return;
    }
    // Emitted before the message is shown, so directly connected receivers have run by the time
    // the user reads it.
    emit Restored(FromMessageText(outcome.message));
    AppDialogs().Message(
        this, QStringLiteral("Restored %1 of the backup set %2 to their state before that run.\n"
                             "What the restore replaced is in the new backup set \"%3\" at the "
                             "top of the list: restoring that set undoes the restore.")
                  .arg(FileCountText(outcome.written), SetText(set),
                       QString::fromStdString(outcome.set)));
}

void BackupsDialog::RemoveClick() {
    const BackupSet* selected = SelectedSet();
    if (!selected) return;
    // Loads what is readable rather than insisting on a whole set, because Remove is also enabled
    // for damaged ones. The question may then list fewer files than the set once held.
    const BackupSet set = LoadWhatCanBeRead(disk_, *selected);
    QStringList files;
    for (const BackupEntry& entry : set.entries) files.append(PathText(entry.file));
    const QString note =
        set.Unfinished()
            ? QStringLiteral(
                  "Its run didn't end as it should, and this set is the only way to "
                  "put these files back. Removing it undoes nothing: the maps stay "
                  "as they are now.")
            : QStringLiteral("Removing it undoes nothing: the maps stay as they are now.");
    if (!AppDialogs().ConfirmFiles(
            this, QStringLiteral("Remove the backup set %1?").arg(SetText(set)), note, files))
        return;
    RemoveSet(set, true, disk_);  // the answer is the consent an unfinished set needs
    Refresh();
}

void BackupsDialog::FinishClick() {
    const BackupSet* selected = SelectedSet();
    // Repeats part of the condition under which ShowFiles enables the button, so a set with an
    // empty `ended` goes no further.
    if (!selected || selected->ended.empty()) return;
    // Only a set that can be read whole can be closed.
    const BackupSet set = LoadBackupSet(disk_, selected->folder);
    const Outcome outcome = FinishSet(set, disk_);
    // The set stays open and the list stays as it is, so there is no Refresh; the message names
    // each differing file on its own line.
    if (outcome.kind == OutcomeKind::FilesChanged) {
        QStringList names;
        for (const auto& file : outcome.files) names.append(PathText(file));
        AppDialogs().Message(this, QStringLiteral("The backup set %1 stays open: these files "
                                                  "aren't as its run left them:\n%2")
                                       .arg(SetText(set), names.join(QLatin1Char('\n'))));
        return;
    }
    if (!outcome.Ok()) {
        AppDialogs().Message(this, FromMessageText(outcome.message));
        return;
    }
    // `set` is a local copy, so its name can still be used in the message after the list has been
    // replaced.
    Refresh();
    AppDialogs().Message(this, QStringLiteral("Closed the backup set %1.").arg(SetText(set)));
}

}  // namespace quiltera
