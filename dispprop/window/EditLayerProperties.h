// The edit behind the main window's "Edit map layers display properties": a map directory's
// export.cfg layer lines are edited in the display-properties window, and the file is saved
// when the user answers Yes to "Save changes?".
#pragma once

#include <optional>
#include <string>

#include <QString>

#include "dispprop/window/Dispprop.h"
#include "fileaccess/file_access.h"
#include "platform/dialogs.h"

class QWidget;

namespace quiltera {

// Edits the layers of the map in mapDir (a directory the user chose) with form2 as its window
// (modal) and dialogs for the messages and the question. Expected failures are shown as
// messages; unexpected ones (a file that can't be read or written, a count or level that isn't
// an integer) are thrown as quiltera::Error for the caller's standard error display. A save is
// backed up first, and refused as every writing run is (EditMapLayers, in the window's words).
// While it edits, form2's title names the map after its caption ("disprop - DIR"). Returns the
// backup set's name when the file was saved (empty if the save wrote nothing), else nullopt.
std::optional<std::string> EditMapLayerProperties(QWidget* parent, const QString& mapDir,
                                                  TForm2& form2, Dialogs& dialogs,
                                                  FileAccess& files);

}  // namespace quiltera
