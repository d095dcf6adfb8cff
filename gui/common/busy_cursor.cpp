#include "gui/common/busy_cursor.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QWidget>

namespace quiltera {

BusyCursor::BusyCursor(QWidget* window) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The area the prompt covered may not have been reported as exposed yet.
    if (window && window->window()->isVisible()) window->window()->repaint();
}

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace quiltera
