#pragma once

#include "appcore/sidebaritem.h"
#include "ui/palette.h"

#include <QColor>

namespace mavix::SidebarColors {

// The colour of a line's dot: a list's intent tone (Palette's intent colours), or a tree's dot.
PaletteColor dot(const SidebarDot &dot);
// The dot of a tree line of hue `hue` (degrees) at `depth`: lighter and paler further down.
QColor treeDot(double hue, int depth);
// The tree lines of a hue, mixed toward the sidebar's background in each appearance.
PaletteColor treeLine(double hue);

} // namespace mavix::SidebarColors
