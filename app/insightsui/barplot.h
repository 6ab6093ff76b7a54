#pragma once

#include "insightsui/plotmapper.h"
#include "ui/palette.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace mavix {

// The drawing of the insights bar charts: one bar per category, stacked from segments, with an
// optional count above chosen bars, the category labels under the plot and an optional
// baseline. Holds no behaviour; the charts give it bars and read its geometry for hit areas.
class BarPlot : public QWidget
{
    Q_OBJECT

public:
    struct Segment
    {
        qint64 n = 0;
        PaletteColor color;
    };

    struct Bar
    {
        QString label;
        QList<Segment> segments;
        std::optional<QString> annotation; // drawn above the bar
    };

    // Which corners of each mark are rounded.
    enum class Corners { Top, All };

    struct Style
    {
        int height = 140; // the whole plot, labels included
        double widthRatio = 0.8; // of the category band
        double radius = 4;
        Corners corners = Corners::Top;
        bool baseline = false;
        bool normalised = false; // every bar fills the height; segments are shares
    };

    explicit BarPlot(const Style &style, QWidget *parent = nullptr);

    // `top` is the upper end of the value domain (ignored when normalised).
    void setBars(const QList<Bar> &bars, double top);
    const QList<Bar> &bars() const { return m_bars; }

    // The plot area (without the labels under it) and its scales.
    PlotMapper mapper() const;
    // Where bar i stands, from the baseline up to its top; empty for a bar of no height.
    QRectF barRect(qsizetype i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 barTotal(const Bar &bar) const;
    void paintBar(QPainter &painter, const PlotMapper &mapper, qsizetype i) const;
    void paintLabels(QPainter &painter, const PlotMapper &mapper) const;

    Style m_style;
    QList<Bar> m_bars;
    double m_top = 1;
};

} // namespace mavix
