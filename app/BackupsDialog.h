// The backup sets (Tools, "Backups..."): every set newest first with its time, operation, main
// map directory and number of files; the files of the selected set; "Restore" puts them back
// after checking that each still holds what the run wrote, and asks before it overwrites files
// changed since. A restore makes a set of its own, listed at the top afterwards.
#pragma once

#include <filesystem>
#include <vector>

#include <QDialog>

#include "safety/backup_set.h"

class QPushButton;
class QTreeWidget;

namespace quiltera {

class BackupsDialog : public QDialog {
    Q_OBJECT

public:
    // The sets of `root` (BackupRoot() in the program).
    BackupsDialog(QWidget* parent, std::filesystem::path root);

    // Components, owned by the dialog; each one's objectName is its name.
    QTreeWidget* SetList;   // Time, Operation, Main map directory, Files
    QTreeWidget* FileList;  // File, Change
    QPushButton* RestoreButton;
    QPushButton* CloseButton;

    // Reads the sets again and selects the newest.
    void Refresh();
    // "Restore": the selected set. Throws quiltera::Error when a file can't be put back.
    void RestoreClick();

private:
    void ShowFiles();
    const BackupSet* SelectedSet() const;

    std::filesystem::path root_;
    std::vector<BackupSet> sets_;
};

}  // namespace quiltera
