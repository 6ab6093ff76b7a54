#pragma once

#include "records/chromegeometry.h"

namespace mavix {

// What the library shell hands its layers on every change: the sidebar column's width at this
// moment (it moves while the sidebar opens or closes), the sidebar's full width, whether the
// sidebar counts as open (the target, which does not move with the animation) and the window's
// title-bar geometry.
struct ShellFrame
{
    double visible = 0;
    double sidebarWidth = 0;
    bool sidebarShown = false;
    ChromeGeometry geometry = ChromeGeometry::pad;

    // Leading x of the content panel, and how far its titles keep clear of the toggle cluster.
    double panelLeading() const { return geometry.panelLeading(visible); }
    double titleClearance() const { return geometry.titleClearance(visible); }
    // The add button's opacity, and whether it takes clicks.
    double addOpacity() const { return ChromeGeometry::addOpacity(visible, sidebarWidth); }
    bool addActive() const { return ChromeGeometry::addIsActive(addOpacity()) && !sidebarShown; }

    bool operator==(const ShellFrame &) const = default;
};

} // namespace mavix
