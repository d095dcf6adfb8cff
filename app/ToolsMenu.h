// The main window's menu bar: "Tools" with "Preview Join...", "Preview Unjoin...", "Backups..."
// and "Check maps...". Each runs guarded, as the buttons do.
#pragma once

namespace quiltera {

class TForm1;

// Puts the menu bar on top of `form`'s layout.
void AddToolsMenu(TForm1& form);

// "Preview Join..." / "Preview Unjoin...": the join or the unjoin on the inputs its button takes
// (Edit1, ListBox1 and the button's working-list rule), without the prompt and the settings
// round trip, recorded, in a PreviewDialog; its run button clicks the window's Join / Unjoin.
void PreviewJoinClick(TForm1& form);
void PreviewUnjoinClick(TForm1& form);
// "Backups...": the BackupsDialog on BackupRoot().
void BackupsClick(TForm1& form);
// "Check maps...": the check of Edit1 and the maps of ListBox1 the join would take, in a
// CheckDialog.
void CheckMapsClick(TForm1& form);

}  // namespace quiltera
