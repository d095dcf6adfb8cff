// Folders dropped from a file manager onto the main window: onto the source map list they are
// added at its end, as "Add" adds a chosen folder (in native form, no test made, mapCount_
// recounted); onto the main map path field the first one becomes its text, a path rather than
// a URL. Files, and anything but local paths, are not taken.
#pragma once

#include <QStringList>

class QMimeData;

namespace quiltera {

class MainWindow;

// The folders of a drop, in native form without a trailing separator, in the order dropped.
QStringList DroppedFolders(const QMimeData& data);

// Makes sourceMapList_ and mainDirEdit_ of `form` take dropped folders.
void AcceptFolderDrops(MainWindow& form);

}  // namespace quiltera
