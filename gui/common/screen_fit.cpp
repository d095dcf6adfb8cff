#include "gui/common/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace quiltera {

QSize AvailableWindowSize(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The frame isn't known before the window is shown; the style's title bar and a border on
    // each side stand in for it.
    const QStyle* style = window.style();
    const int border = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &window);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return screen->availableSize() - QSize(border, title + border);
}

void ResizeToFit(QWidget& window, QSize wanted) {
    window.resize(wanted.boundedTo(AvailableWindowSize(window)));
}

}  // namespace quiltera
