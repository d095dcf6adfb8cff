// The main window's "Help" menu and its shortcuts: "Quiltera Help" (F1) opens the README (on
// Linux the man page when no README is found), "About Quiltera" tells the version, the licence,
// the Qt version and where the README is; Ctrl+Q closes the window as its close button does.
#pragma once

#include <QString>
#include <QStringList>

namespace quiltera {

class MainWindow;

// Adds "Help" to the form's menu bar (AddToolsMenu makes the bar) and the Ctrl+Q shortcut.
void AddHelpMenu(MainWindow& form);

// The README.md that belongs to the program in `appDir`: beside it, one folder up (the Windows
// installation), in ../share/doc/quiltera (a Linux installation), or up to five folders up (a
// build in the source tree). Empty when there is none.
QString FindReadme(const QString& appDir);

// The About box's title and rich text for the README at `readme` (empty: none found).
QString AboutTitle();
QString AboutText(const QString& readme);

// F1: the README, else on Linux the man page; a message box when neither opens.
void HelpClick(MainWindow& form);
// "About Quiltera".
void AboutClick(MainWindow& form);

}  // namespace quiltera
