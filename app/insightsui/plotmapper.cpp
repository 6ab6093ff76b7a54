/*
 * Each axis has one linear scale, xUnit() or yUnit(), used in both directions, so xValue() undoes
 * xPosition() and yValue() undoes yPosition(). The value lookups check isValid() themselves; the
 * position methods do not, so callers check it first.
 */
#include "insightsui/plotmapper.h"

#include <cmath>

namespace mavix {

namespace {

bool hasSpan(double from, double to)
{
    return std::isfinite(from) && std::isfinite(to) && to > from;
}

} // namespace

PlotMapper PlotMapper::bands(const QRectF &plot, int count, double yMin, double yMax)
{
    // Four bands span -0.5 to 3.5, putting value 0 half a band in; a count of 0 still spans one
    // band.
    return {plot, -0.5, std::max(count, 1) - 0.5, yMin, yMax};
}

bool PlotMapper::isValid() const
{
    return plot.width() > 0 && plot.height() > 0 && hasSpan(xMin, xMax) && hasSpan(yMin, yMax);
}

double PlotMapper::xPosition(double value) const
{
    return plot.left() + (value - xMin) * xUnit();
}

double PlotMapper::yPosition(double value) const
{
    return plot.bottom() - (value - yMin) * yUnit();
}

std::optional<double> PlotMapper::xValue(double x) const
{
    if (!isValid())
        return std::nullopt;
    return xMin + (x - plot.left()) / xUnit();
}

std::optional<double> PlotMapper::yValue(double y) const
{
    if (!isValid())
        return std::nullopt;
    return yMin + (plot.bottom() - y) / yUnit();
}

double PlotMapper::xUnit() const
{
    return plot.width() / (xMax - xMin);
}

double PlotMapper::yUnit() const
{
    return plot.height() / (yMax - yMin);
}

} // namespace mavix
