#pragma once

#include <QAbstractItemView>
#include <QString>

#include <functional>

namespace mavix::test {

// Whether the row is wholly inside the view's viewport, by the view's own geometry.
inline bool rowFullyShown(const QAbstractItemView &view, int row)
{
    const QModelIndex index = view.model()->index(row, 0);
    return index.isValid() && view.viewport()->rect().contains(view.visualRect(index));
}

// What is wrong with a move of a page from row `from` to row `to` in the view, as it shows after
// the move; empty when nothing is. A page is what the view shows: the rows from `from` to `to`
// are all on screen, and no row further on that the move could have gone to (`canStop`) is
// wholly on screen too, unless `to` ends the list.
inline QString pageMoveProblem(const QAbstractItemView &view, int from, int to,
                               const std::function<bool(int row)> &canStop)
{
    if (from < 0 || to < 0 || to == from)
        return QStringLiteral("moved from %1 to %2").arg(from).arg(to);
    const int step = to > from ? 1 : -1;
    for (int row = from; row != to + step; row += step)
        if (!rowFullyShown(view, row))
            return QStringLiteral("row %1 of the page %2..%3 is not on screen")
                .arg(row)
                .arg(from)
                .arg(to);
    for (int row = to + step; row >= 0 && row < view.model()->rowCount(); row += step)
        if (canStop(row) && rowFullyShown(view, row))
            return QStringLiteral("row %1 beyond the page %2..%3 is on screen too")
                .arg(row)
                .arg(from)
                .arg(to);
    return {};
}

} // namespace mavix::test
