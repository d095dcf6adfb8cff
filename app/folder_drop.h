// Folders dropped from a file manager onto the main window: onto the source map list they are
// added at its end, as "Add" adds a chosen folder (in native form, no test made, MapCount
// recounted); onto the main map path field the first one becomes its text, a path rather than
// a URL. Files, and anything but local paths, are not taken.
#pragma once

#include <QStringList>

class QMimeData;

namespace quiltera {

class TForm1;

// The folders of a drop, in native form without a trailing separator, in the order dropped.
QStringList DroppedFolders(const QMimeData& data);

// Makes ListBox1 and Edit1 of `form` take dropped folders.
void AcceptFolderDrops(TForm1& form);

}  // namespace quiltera
