/*
 * Turns pointer positions into chart marks and lays out bar hit areas, using PlotMapper for the
 * coordinates and std::nullopt for positions that name no mark.
 */
#include "insightsui/chartpicking.h"

#include <cmath>

namespace mavix::ChartPicking {

qint64 roundHalfAway(double value)
{
    constexpr double limit = 1e12;
    // NaN passes through std::clamp unchanged, so it must leave here; llround has no defined
    // result for it.
    if (std::isnan(value))
        return 0;
    return std::llround(std::clamp(value, -limit, limit));
}

std::optional<GridSpot> gridSpotAt(const PlotMapper &mapper, const QPointF &point)
{
    const std::optional<double> x = mapper.xValue(point.x());
    const std::optional<double> y = mapper.yValue(point.y());
    if (!x || !y)
        return std::nullopt;
    // Flips the y axis: a y value of 4.4 rounds to 4 and gives row 7 - 1 - 4 = 2, Wednesday.
    return GridSpot {roundHalfAway(*x), weekdayRows - 1 - roundHalfAway(*y)};
}

std::optional<int> monthAt(const QRectF &plot, double x, qsizetype entries)
{
    const qsizetype drawn = std::min<qsizetype>(entries, 12);
    const double slot = std::max(1.0, plot.width() / std::clamp<qsizetype>(entries, 1, 12));
    const double index = std::trunc((x - plot.left()) / slot);
    // Written as a negation so that NaN is rejected too. With no entries drawn is 0, and no index
    // passes.
    if (!(index >= 0 && index < double(drawn)))
        return std::nullopt;
    return int(index);
}

QList<QRectF> barSlots(const QRectF &plot, qsizetype count)
{
    QList<QRectF> areas;
    if (count <= 0)
        return areas;
    const double width = std::max(1.0, plot.width() / double(count));
    const PlotMapper mapper = PlotMapper::bands(plot, int(count), 0, 1);
    areas.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double centre = mapper.xPosition(double(i));
        areas.append(QRectF(centre - width / 2, plot.top(), width, plot.height()));
    }
    return areas;
}

} // namespace mavix::ChartPicking
