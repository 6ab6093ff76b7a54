/*
 * Chooses a window's top left corner from the screens' areas and the windows already shown.
 * place() moves a stored corner onto the screen it overlaps most and otherwise leaves the choice
 * to freePlace(), which tries the screens in order. Apart from screenAreas(), the code works on
 * plain rectangles and needs no window system.
 */
#include "widgets/widgetplacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace mavix {

namespace {

// Where no screen is known, the size of a small laptop's.
const QRect fallbackScreenArea(0, 0, 1280, 800);

qint64 overlapArea(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    // Widened before the multiplication, so the product is not computed as an int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The window moved the least way into the area; a window larger than the area keeps to its
// top left.
QPoint movedInto(const QRect &window, const QRect &area)
{
    // QRect::right() is left + width - 1, hence the + 1. In an area 1280 wide, a window 364 wide
    // at 1200 moves to 916. The outer max() wins when the window is too wide, which keeps its left
    // edge visible.
    const int x = std::max(area.left(), std::min(window.left(), area.right() + 1 - window.width()));
    const int y = std::max(area.top(), std::min(window.top(), area.bottom() + 1 - window.height()));
    return {x, y};
}

// The first free place in one screen's area, column by column from its right edge.
std::optional<QPoint> freePlaceOn(const QRect &area, QSize size, const QList<QRect> &taken)
{
    constexpr int margin = WidgetPlacement::margin;
    int columnRight = area.right() + 1 - margin; // just past the column's right edge
    while (columnRight - size.width() >= area.left() + margin) {
        const int x = columnRight - size.width();
        // Where the next column ends if nothing blocks this one; blocking windows push it further
        // left.
        int nextColumnRight = x - margin;
        int y = area.top() + margin;
        while (y + size.height() <= area.bottom() + 1 - margin) {
            // Grown by the margin on each side, so a neighbour exactly 24 pixels away does not
            // intersect.
            const QRect kept = QRect(QPoint(x, y), size).adjusted(-margin, -margin, margin, margin);
            int below = y;
            for (const QRect &other : taken) {
                if (!kept.intersects(other))
                    continue;
                below = std::max(below, other.bottom() + 1 + margin);
                nextColumnRight = std::min(nextColumnRight, other.left() - margin);
            }
            // Each blocking window moves below past y, so an unchanged value means the place is
            // free. In a 1280 by 800 area a 364 by 170 window first gets (892, 24); with that
            // taken, the next goes to (892, 218).
            if (below == y)
                return QPoint(x, y);
            y = below;
        }
        columnRight = nextColumnRight;
    }
    return std::nullopt;
}

} // namespace

QList<QRect> WidgetPlacement::screenAreas()
{
    QList<QRect> areas;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.append(screen->availableGeometry());
    }
    if (areas.isEmpty())
        areas.append(fallbackScreenArea);
    return areas;
}

QPoint WidgetPlacement::place(QSize size, std::optional<QPoint> stored) const
{
    if (!stored)
        return freePlace(size);
    const QRect window(*stored, size);
    const QRect *best = nullptr;
    qint64 bestOverlap = 0;
    for (const QRect &area : screens) {
        // The strict comparison keeps the earlier screen on a tie and leaves best null when
        // nothing overlaps.
        if (const qint64 overlap = overlapArea(window, area); overlap > bestOverlap) {
            best = &area;
            bestOverlap = overlap;
        }
    }
    return best ? movedInto(window, *best) : freePlace(size);
}

QPoint WidgetPlacement::freePlace(QSize size) const
{
    for (const QRect &area : screens) {
        if (const std::optional<QPoint> free = freePlaceOn(area, size, taken))
            return *free;
    }
    // No free place anywhere: this corner may cover a widget already shown.
    const QRect primary = screens.isEmpty() ? fallbackScreenArea : screens.first();
    const QRect corner(QPoint(primary.right() + 1 - margin - size.width(), primary.top() + margin),
                       size);
    return movedInto(corner, primary);
}

} // namespace mavix
