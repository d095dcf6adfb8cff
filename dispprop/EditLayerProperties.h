// The main window's "Edit map layers display properties": the user picks a map directory, its
// export.cfg's layer lines are edited in the display-properties window, and the file is saved
// when the user answers Yes to "Save changes?".
#pragma once

#include <QString>

#include "app/dialogs.h"
#include "dispprop/Dispprop.h"
#include "join/file_access.h"

class QWidget;

namespace quiltera {

// Runs the directory chooser at startDir (the caller passes the main map directory of the box,
// or the default map directory when that is empty); on cancel nothing happens. Otherwise the
// edit of the chosen map runs with form2 as its window (modal) and dialogs for the messages
// and the question. Expected failures are shown as messages; unexpected ones (a file that
// can't be read or written, a count or level that isn't an integer) are thrown as
// quiltera::Error for the caller's standard error display. All file access goes to the disk;
// a save is backed up first (RunWithBackup, operation "layer").
void EditMapLayerProperties(QWidget* parent, const QString& startDir, TForm2& form2,
                            Dialogs& dialogs);

// The same with the file access given.
void EditMapLayerProperties(QWidget* parent, const QString& startDir, TForm2& form2,
                            Dialogs& dialogs, FileAccess& files);

}  // namespace quiltera
