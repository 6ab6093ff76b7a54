#pragma once

#include "records/insightsmain.h"
#include "ui/chartwidget.h"

#include <QList>

#include <functional>
#include <optional>

class QAbstractButton;

namespace mavix {

class BarPlot;
class CaptionBubble;

// Saves per year as bars. Each year's slot is a clear button over the plot: hovering it
// strengthens its bar, shows its count and a caption under the chart; clicking it opens the
// year. An accessibility container labelled with the busiest year; the buttons are its
// elements.
class YearBarsChart : public ChartWidget
{
    Q_OBJECT

public:
    using OpenYear = std::function<void(const QString &year)>;

    explicit YearBarsChart(QWidget *parent = nullptr);

    void setYears(const QList<InsightsMain::YearSummary> &years);
    const QList<InsightsMain::YearSummary> &years() const { return m_years; }
    void setOnOpen(OpenYear onOpen) { m_onOpen = std::move(onOpen); }

    // The year under the pointer.
    std::optional<QString> hover() const { return m_hover; }

    const BarPlot *plot() const { return m_plot; }
    const CaptionBubble *caption() const { return m_caption; }
    QList<QAbstractButton *> yearButtons() const { return m_buttons; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setHover(const std::optional<QString> &year);
    void rebuildButtons();
    void placeButtons();
    void refresh();

    QList<InsightsMain::YearSummary> m_years;
    OpenYear m_onOpen;
    std::optional<QString> m_hover;
    BarPlot *m_plot;
    CaptionBubble *m_caption;
    QList<QAbstractButton *> m_buttons;
};

} // namespace mavix
