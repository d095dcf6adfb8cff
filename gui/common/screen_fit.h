// Start sizes of the windows: the size a window was designed with, or less where the screen is
// smaller (a laptop at a scale factor of 1.5 or 2 has 640 to 850 logical pixels across).
#pragma once

#include <QSize>

class QWidget;

namespace quiltera {

// The part of the available screen area a window's inside may take: the available geometry of
// the screen `window` shows on (its parent's, or the primary screen), less room for the frame
// and title bar the window manager adds.
QSize AvailableWindowSize(const QWidget& window);

// Resizes `window` to `wanted`, each side clamped to AvailableWindowSize. The window's layout
// still keeps it from shrinking below its minimum size.
void ResizeToFit(QWidget& window, QSize wanted);

}  // namespace quiltera
