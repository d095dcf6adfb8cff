// The backup sets (Tools, "Backups..."): every set newest first with its time, operation, main
// map directory and number of files; the files of the selected set and what the run did to
// each; "Restore" puts them back. It always asks first (No is the default answer), naming the
// set and listing its files with those changed since the run marked, and afterwards says what
// it did. A restore makes a set of its own, listed at the top afterwards. "Close" is the
// default button: Enter never restores, except on a focused "Restore", which still asks.
#pragma once

#include <filesystem>
#include <vector>

#include <QDialog>

#include "backup/backup_set.h"

class QPushButton;
class QEvent;
class QTreeWidget;

namespace quiltera {

class FileAccess;

class BackupsDialog : public QDialog {
    Q_OBJECT

public:
    // The sets of `root` (BackupRoot() in the program), read and written through `disk`, which
    // must outlive the dialog.
    BackupsDialog(QWidget* parent, FileAccess& disk, std::filesystem::path root);

    // Components, owned by the dialog; each one's objectName is its name.
    QTreeWidget* setList_;   // Time, Operation, Main map directory, Files
    QTreeWidget* fileList_;  // File, Change
    QPushButton* restoreButton_;
    QPushButton* removeButton_;
    QPushButton* finishButton_;
    QPushButton* closeButton_;

    // Reads the sets again and selects the newest.
    void Refresh();
    // "Restore": asks, then restores the selected set and tells the outcome. Throws
    // quiltera::Error when a file can't be put back (the list shows the restore's own set then).
    void RestoreClick();
    // "Remove": asks, naming the set, then deletes it. Throws quiltera::Error when it can't.
    void RemoveClick();
    // "Finish": closes the selected set when every file is as its run left them, else lists
    // those that aren't. Throws quiltera::Error when the set can't be written.
    void FinishClick();

signals:
    // A restore went to its end: its one line ("Restored 3 files of the backup set ...").
    void Restored(const QString& summary);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The restore question for `set`; true for Yes.
    bool ConfirmRestore(const BackupSet& set, const std::vector<std::filesystem::path>& changed);
    void ShowFiles();
    const BackupSet* SelectedSet() const;

    FileAccess& disk_;
    std::filesystem::path root_;
    std::vector<BackupSet> sets_;
};

}  // namespace quiltera
