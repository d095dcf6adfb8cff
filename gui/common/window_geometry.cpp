/*
 * Stores a window's inner rectangle as four integers and restores it when all four are there and
 * one screen holds it whole.
 */
#include "gui/common/window_geometry.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "gui/common/settings_store.h"

namespace quiltera {
namespace {

const QString kSection = QStringLiteral("window");
const QString kNames[] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Width"),
                          QStringLiteral("Height")};
// The fallback for ReadInteger: a value that is absent or no number reads as this, and one such
// value among the four means there is nothing to restore.
constexpr int kMissing = -1000000;

}  // namespace

bool FitsScreens(const QRect& rect, const QList<QRect>& screens) {
    // A width or height of 0 or less isn't valid. A rectangle across two adjoining screens lies in
    // neither and is refused.
    return rect.isValid() && std::any_of(screens.begin(), screens.end(),
                                         [&](const QRect& s) { return s.contains(rect); });
}

void SaveWindowGeometry(const QWidget& window) {
    const QRect g = window.geometry();
    SettingsStore store;
    const int values[] = {g.x(), g.y(), g.width(), g.height()};
    for (int i = 0; i < 4; ++i) store.WriteInteger(kSection, kNames[i], values[i]);
    store.Close();
}

bool RestoreWindowGeometry(QWidget& window) {
    SettingsStore store;
    int v[4];
    for (int i = 0; i < 4; ++i) v[i] = store.ReadInteger(kSection, kNames[i], kMissing);
    store.Close();
    if (std::find(std::begin(v), std::end(v), kMissing) != std::end(v)) return false;
    const QRect rect(v[0], v[1], v[2], v[3]);
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    if (!FitsScreens(rect, screens)) return false;
    window.setGeometry(rect);
    return true;
}

}  // namespace quiltera
