/*
 * Adds each PNG size found in the resources and skips missing ones; the SVG serves only when none
 * was added.
 */
#include "gui/common/app_icon.h"

#include <QFile>

namespace quiltera {

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 256}) {
        const QString png = QStringLiteral(":/icons/icon-%1.png").arg(size);
        if (QFile::exists(png)) icon.addFile(png, QSize(size, size));
    }
    if (icon.isNull()) icon = QIcon(QStringLiteral(":/icons/quiltera.svg"));
    return icon;
}

}  // namespace quiltera
