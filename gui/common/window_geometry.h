// A window's size and place, kept in the settings store in a section of their own ("window":
// "X", "Y", "Width", "Height", the inside of the window in the desktop's logical pixels) beside
// the workspace's values, which they never touch. They are put back only where the window
// fits a screen the desktop has now: a screen unplugged since, or a smaller one, leaves the
// window at its designed size.
#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace quiltera {

// True when `rect` lies whole within one of `screens` (their available areas).
bool FitsScreens(const QRect& rect, const QList<QRect>& screens);

// Stores `window`'s geometry. Throws quiltera::Error when the store can't be written.
void SaveWindowGeometry(const QWidget& window);
// Puts the stored geometry back when there is one and it fits the current screens; true then.
bool RestoreWindowGeometry(QWidget& window);

}  // namespace quiltera
