#pragma once

#include <QRectF>

#include <optional>

namespace mavix {

// Maps chart values onto a plot rectangle and back: x grows rightwards across the x domain,
// y grows upwards across the y domain (the minimum sits at the plot's bottom edge). Positions
// outside the plot map to values outside the domains, as a chart's scale extends its line.
struct PlotMapper
{
    QRectF plot;
    double xMin = 0;
    double xMax = 1;
    double yMin = 0;
    double yMax = 1;

    // A category axis of `count` equal bands: band i is centred on the value i.
    static PlotMapper bands(const QRectF &plot, int count, double yMin, double yMax);

    // Whether the plot has an area and both domains a span; nothing can be placed otherwise.
    bool isValid() const;

    double xPosition(double value) const;
    double yPosition(double value) const;
    // The values at a position; none when the mapper is not valid.
    std::optional<double> xValue(double x) const;
    std::optional<double> yValue(double y) const;

    // The width and height of one unit of each domain, in pixels.
    double xUnit() const;
    double yUnit() const;
};

} // namespace mavix
