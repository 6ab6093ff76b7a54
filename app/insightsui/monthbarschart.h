#pragma once

#include "ui/chartwidget.h"

#include <QList>

#include <optional>

namespace mavix {

class BarPlot;
class CaptionBubble;
class ColorTransition;

// Saves per month of one year. The month under the pointer strengthens its bar (with the hover
// motion) and is named in a caption under the chart; bars are not clickable. An accessibility
// container of one element per bar.
class MonthBarsChart : public ChartWidget
{
    Q_OBJECT

public:
    explicit MonthBarsChart(QWidget *parent = nullptr);

    // Only the first 12 months are drawn; the scale is taken from every entry.
    void setMonths(const QString &year, const QList<qint64> &months);

    // The index of the month under the pointer.
    std::optional<int> hover() const { return m_hover; }

    const BarPlot *plot() const { return m_plot; }
    const CaptionBubble *caption() const { return m_caption; }

    QList<AccessibleItem> accessibleItems() const override;

    // "Mar 2024: 12 saved"
    static QString captionText(const QString &year, int month, qint64 n);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    qsizetype drawnMonths() const;
    void setHover(std::optional<int> month);
    void refreshBars();
    void refreshCaption();

    QString m_year;
    QList<qint64> m_months;
    std::optional<int> m_hover;
    BarPlot *m_plot;
    CaptionBubble *m_caption;
    QList<ColorTransition *> m_colours;
};

} // namespace mavix
