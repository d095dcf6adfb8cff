// The main window's "Help" menu and its shortcuts: "Quiltera Help" (F1) opens the README (on
// Linux the man page when no README is found), "About Quiltera" tells the version, the licence,
// the Qt version and where the README is; Ctrl+Q closes the window as its close button does.
#pragma once

#include <QString>
#include <QStringList>

namespace quiltera {

class TForm1;

// Adds "Help" to the form's menu bar (AddToolsMenu makes the bar) and the Ctrl+Q shortcut.
void AddHelpMenu(TForm1& form);

// The README.md that belongs to the program in `appDir`: beside it, one folder up (the Windows
// installation), in ../share/doc/quiltera (a Linux installation), or up to four folders up (a
// build in the source tree). Empty when there is none.
QString FindReadme(const QString& appDir);

// The About box's title and rich text for the README at `readme` (empty: none found).
QString AboutTitle();
QString AboutText(const QString& readme);

// F1: the README, else on Linux the man page; a message box when neither opens.
void HelpClick(TForm1& form);
// "About Quiltera".
void AboutClick(TForm1& form);

}  // namespace quiltera
