// The edit behind the main window's "Edit map layers display properties": a map directory's
// export.cfg layer lines are edited in the display-properties window, and the file is saved
// when the user answers Yes to "Save changes?".
#pragma once

#include <optional>
#include <string>

#include <QString>

#include "fileaccess/file_access.h"
#include "gui/common/dialogs.h"
#include "gui/layer_window/layer_window.h"

class QWidget;

namespace quiltera {

// Edits the layers of the map in mapDir (a directory the user chose) with layerWindow as its window
// (modal) and dialogs for the messages and the question. Expected failures are shown as
// messages; unexpected ones (a file that can't be read or written, a count or level that isn't
// an integer) are thrown as quiltera::Error for the caller's standard error display. A save is
// backed up first, and refused as every writing run is (EditMapLayers, in the window's words).
// While it edits, layerWindow's title names the map after its caption ("disprop - DIR"). Returns
// the backup set's name when the file was saved (empty if the save wrote nothing), else nullopt.
std::optional<std::string> OpenLayerWindow(QWidget* parent, const QString& mapDir,
                                           LayerWindow& layerWindow, Dialogs& dialogs,
                                           FileAccess& files);

}  // namespace quiltera
