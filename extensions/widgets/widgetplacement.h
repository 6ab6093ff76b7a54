#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace mavix {

// Where a widget's window opens: wholly on a screen that exists, and, without a place of its
// own, clear of the widgets already shown.
struct WidgetPlacement
{
    // Between widgets, and between a widget and the screen's edge.
    static constexpr int margin = 24;

    QList<QRect> screens; // each screen's available area, the primary screen's first
    QList<QRect> taken; // the windows of the widgets shown

    // The areas of the screens there are now (QScreen::availableGeometry).
    static QList<QRect> screenAreas();

    // A stored place stays, moved wholly onto the screen it overlaps most; one that overlaps
    // no screen (a monitor that is gone), or none at all, gives the first free place.
    QPoint place(QSize size, std::optional<QPoint> stored) const;
    // The first place, in columns from the right edge of the primary screen (top to bottom,
    // then the next column to the left), then on the other screens, where the window lies
    // wholly on the screen and a margin away from every shown widget. With no such place: the
    // primary screen's top right corner.
    QPoint freePlace(QSize size) const;
};

} // namespace mavix
