// The main window's menu bar: "Tools" with "Preview Join...", "Preview Unjoin...", "Backups..."
// and "Check maps...". Each runs guarded, as the buttons do.
#pragma once

namespace quiltera {

class MainWindow;

// Puts the menu bar on top of `form`'s layout.
void AddToolsMenu(MainWindow& form);

// "Preview Join..." / "Preview Unjoin...": the join or the unjoin on the inputs its button takes
// (mainDirEdit_, sourceMapList_ and the button's working-list rule), without the prompt and the
// settings round trip, recorded, in a PreviewDialog; its run button clicks the window's Join /
// Unjoin.
void PreviewJoinClick(MainWindow& form);
void PreviewUnjoinClick(MainWindow& form);
// "Backups...": the BackupsDialog on BackupRoot().
void BackupsClick(MainWindow& form);
// "Check maps...": the check of mainDirEdit_ and the maps of sourceMapList_ the join would take, in
// a CheckDialog.
void CheckMapsClick(MainWindow& form);

}  // namespace quiltera
