/*
 * Shows the backup sets under a root folder in one table and the files of the chosen set in a
 * second, and restores a set on request. Refresh fills sets_ and the upper table in the same
 * order, so a row number there is also an index into sets_. Making a row current leads to
 * ShowFiles, which loads that set from its folder. RestoreClick loads it once more, asks about
 * files changed since, restores, and then calls Refresh whether the restore returned or threw.
 */
#include "app/BackupsDialog.h"

#include <utility>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/path_text.h"
#include "app/text_codec.h"
#include "join/file_access.h"
#include "safety/restore.h"

namespace quiltera {
namespace {

// The operation, and how the run ended when it didn't go to its end.
QString OperationText(const BackupSet& set) {
    // A status other than these three gives the operation's name alone; Refresh handles "damaged"
    // before it calls this.
    QString text = QString::fromStdString(set.operation);
    if (set.status == "unfinished") return text + QStringLiteral(" (stopped)");
    if (set.status == "failure") return text + QStringLiteral(" (failed)");
    if (set.status == "error") return text + QStringLiteral(" (ended by an error)");
    return text;
}

// A layer entry lists its old identifier and then the written ones in order: oldId 5 with
// writtenIds 7 and 9 reads "layer identifier 5 → 7 → 9". For the other entries, whether an old
// text existed tells a replaced file from a new one.
QString ChangeText(const BackupEntry& entry) {
    if (entry.layer) {
        QString text = QStringLiteral("layer identifier %1").arg(entry.oldId);
        for (int id : entry.writtenIds) text += QStringLiteral(" \u2192 %1").arg(id);
        return text;
    }
    return entry.oldText.exists ? QStringLiteral("text replaced")
                                : QStringLiteral("text made by the run");
}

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

BackupsDialog::BackupsDialog(QWidget* parent, std::filesystem::path root)
    : QDialog(parent), root_(std::move(root)) {
    setObjectName(QStringLiteral("BackupsDialog"));
    setWindowTitle(QStringLiteral("Backups"));
    resize(820, 520);

    auto* setsLabel = new QLabel(QStringLiteral("Backup sets, newest first"), this);
    SetList = NewTable(this, "SetList", setsLabel->text(),
                       {QStringLiteral("Time"), QStringLiteral("Operation"),
                        QStringLiteral("Main map directory"), QStringLiteral("Files")});
    setsLabel->setBuddy(SetList);
    auto* filesLabel = new QLabel(QStringLiteral("Files of the selected set"), this);
    FileList = NewTable(this, "FileList", filesLabel->text(),
                        {QStringLiteral("File"), QStringLiteral("Change")});
    filesLabel->setBuddy(FileList);

    auto* buttons = new QDialogButtonBox(this);
    // ActionRole keeps the dialog open after a click, while RejectRole makes the box emit
    // rejected, which closes it.
    RestoreButton = buttons->addButton(QStringLiteral("Restore"), QDialogButtonBox::ActionRole);
    RestoreButton->setObjectName(QStringLiteral("RestoreButton"));
    CloseButton = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(RestoreButton, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { RestoreClick(); }); });
    connect(SetList, &QTreeWidget::currentItemChanged, this, [this] { ShowFiles(); });

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(setsLabel);
    topLayout->addWidget(SetList);
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(filesLabel);
    bottomLayout->addWidget(FileList);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);

    // Comes last because it fills both tables and switches RestoreButton, which must exist by
    // then.
    Refresh();
}

void BackupsDialog::Refresh() {
    // Read before the table is cleared: if the reading throws, the old rows still match the old
    // sets_.
    sets_ = ListBackupSets(root_);
    SetList->clear();
    for (const BackupSet& set : sets_) {
        // A damaged set gets a row too, with the reason in the directory column. Skipping it would
        // shift the rows below against sets_ and make SelectedSet return the wrong set.
        if (set.status == "damaged") {
            SetList->addTopLevelItem(new QTreeWidgetItem(
                {QString(), QStringLiteral("damaged"), FromMessageText(set.damage), QString()}));
            continue;
        }
        SetList->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(set.time), OperationText(set), FromMessageText(set.mainDir),
             QString::number(set.fileCount)}));
    }
    for (int column = 0; column < SetList->columnCount(); ++column)
        SetList->resizeColumnToContents(column);
    if (!sets_.empty()) SetList->setCurrentItem(SetList->topLevelItem(0));
    // With no sets no row becomes current, so this direct call is what empties the file table and
    // disables Restore.
    ShowFiles();
}

// The row is -1 when nothing is current, which gives null. The pointer leads into sets_, so it
// must not be used after a Refresh, which replaces the vector.
const BackupSet* BackupsDialog::SelectedSet() const {
    const int row = SetList->indexOfTopLevelItem(SetList->currentItem());
    return row < 0 ? nullptr : &sets_[static_cast<std::size_t>(row)];
}

// Clears the table before the early return, so a damaged or missing selection leaves no files of
// the previous set on view.
void BackupsDialog::ShowFiles() {
    FileList->clear();
    const BackupSet* set = SelectedSet();
    RestoreButton->setEnabled(set != nullptr && set->status != "damaged");
    if (!set || set->status == "damaged") return;
    // The list holds the sets' summaries; the files come from the selected one alone.
    const BackupSet loaded = LoadBackupSet(set->folder);
    for (const BackupEntry& entry : loaded.entries)
        FileList->addTopLevelItem(new QTreeWidgetItem({PathText(entry.file), ChangeText(entry)}));
    FileList->resizeColumnToContents(0);
}

void BackupsDialog::RestoreClick() {
    const BackupSet* selected = SelectedSet();
    if (!selected) return;
    // A copy independent of sets_: the check, the comparison and the restore all work on these
    // same entries, and the Refresh at the end can't invalidate it as it does `selected`.
    const BackupSet loaded = LoadBackupSet(selected->folder);
    const BackupSet* set = &loaded;
    if (auto why = WhyNotRestorable(*set)) {
        AppDialogs().Message(this, FromMessageText(*why));
        return;
    }
    DiskFileAccess disk;
    // With no changed files there is no question, and the restore below gets false for its consent
    // to overwrite.
    const std::vector<std::filesystem::path> changed = FilesChangedSince(*set, disk);
    if (!changed.empty()) {
        QString text = QStringLiteral("These files have changed since the run:\n");
        for (const auto& file : changed) text += PathText(file) + QLatin1Char('\n');
        text += QStringLiteral("Overwrite them?");
        if (!AppDialogs().Confirm(this, text)) return;
    }
    try {
        // Consent to overwrite the files changed since also runs over another stopped run.
        const RestoreResult result = RestoreBackupSet(*set, !changed.empty(), disk, root_);
        // A refusal comes back as a result and is told here; errors arrive as exceptions and go on
        // to the caller.
        if (result.refusal) AppDialogs().Message(this, FromMessageText(DescribeRefusal(*result.refusal)));
    } catch (...) {
        Refresh();  // the files put back before the error are in the restore's own set
        throw;
    }
    Refresh();
}

}  // namespace quiltera
