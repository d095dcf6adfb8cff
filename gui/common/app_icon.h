// The program's icon for its windows and boxes. Qt draws the SVG where its SVG icon plugin is
// there; the static Qt of the Windows build has none, so there the icon is made of the PNGs the
// build renders from the same SVG (":/icons/icon-<size>.png").
#pragma once

#include <QIcon>

namespace quiltera {

// The icon, in the PNG sizes when those are in the resources, otherwise the SVG.
QIcon AppIcon();

}  // namespace quiltera
