/*
 * Lays an invisible button over the slot of each bar, which makes the years reachable by pointer
 * and keyboard. Entering a button, or tabbing to it, sets m_hover; refresh() then builds the bars
 * again with that year highlighted and shows its caption. m_hover holds the year's text and not an
 * index, so it can outlast a new list. The buttons keep the order of m_years, since placeButtons()
 * matches them to slots by position.
 */
#include "insightsui/yearbarschart.h"

#include "insightsui/barplot.h"
#include "insightsui/captionbubble.h"
#include "insightsui/chartpicking.h"
#include "insightsui/charttexts.h"
#include "ui/accessiblehiding.h"
#include "ui/palette.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int plotHeight = 176;
// A tallest bar of 100 gives a scale that ends at 118.
constexpr double yearHeadroom = 1.18; // room above the tallest bar for its count

// A button that draws nothing: the whole slot takes the pointer and clicks. Keyboard focus
// moved there with Tab counts as the pointer being over it, so tabbing through the years shows
// each one's caption.
class ClearButton : public QAbstractButton
{
public:
    std::function<void()> onEnter;
    std::function<void()> onLeave;

    using QAbstractButton::QAbstractButton;

protected:
    // The base class leaves paintEvent pure virtual, so it must be defined even to draw nothing.
    void paintEvent(QPaintEvent *) override { }
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        if (onEnter)
            onEnter();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        if (onLeave)
            onLeave();
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QAbstractButton::focusInEvent(event);
        // Other reasons, such as the window becoming active again, do not count as hovering.
        if (onEnter
            && (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason))
            onEnter();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QAbstractButton::focusOutEvent(event);
        // While the pointer is still over the button, losing the focus must not end the hover.
        if (onLeave && !underMouse())
            onLeave();
    }
};

BarPlot::Style yearPlotStyle()
{
    BarPlot::Style style;
    style.height = plotHeight;
    style.widthRatio = 0.8;
    style.radius = 4;
    style.baseline = true;
    return style;
}

} // namespace

YearBarsChart::YearBarsChart(QWidget *parent)
    : ChartWidget(AccessibleShape::Container, parent)
    , m_plot(new BarPlot(yearPlotStyle(), this))
    , m_caption(new CaptionBubble(this))
{
    setObjectName(QStringLiteral("insights.years"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The buttons carry the years' names, so the plot and the bubble are kept out of the
    // accessibility tree.
    makeInvisibleToAccessibility(m_plot);
    makeInvisibleToAccessibility(m_caption);
    m_caption->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_plot);
    layout->addWidget(m_caption);
    refresh();
}

void YearBarsChart::setYears(const QList<InsightsMain::YearSummary> &years)
{
    m_years = years;
    // The hover survives only if its year is in the new list; otherwise it would name a year
    // without a bar.
    const bool hoverKept = m_hover
        && std::any_of(m_years.cbegin(), m_years.cend(),
                       [&](const auto &year) { return year.y == *m_hover; });
    if (!hoverKept)
        m_hover.reset();
    rebuildButtons();
    refresh();
}

void YearBarsChart::setHover(const std::optional<QString> &year)
{
    if (year == m_hover)
        return;
    m_hover = year;
    refresh();
}

void YearBarsChart::rebuildButtons()
{
    // Later, not now: the page may set new years from inside a button's click.
    for (QAbstractButton *button : std::as_const(m_buttons)) {
        // Deletion waits for the event loop, so hiding at once keeps an old button from taking
        // clicks meant for the new ones.
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
    for (const InsightsMain::YearSummary &year : std::as_const(m_years)) {
        auto *button = new ClearButton(this);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(ChartTexts::yearButtonName(year));
        // A copy for the handlers: the loop's reference points into m_years, which the next
        // setYears() replaces.
        const QString y = year.y;
        button->onEnter = [this, y] {
            setHover(y);
        };
        button->onLeave = [this, y] {
            // Clears only its own year. If Tab has moved the hover from 2021 to 2022, the pointer
            // leaving 2021 must not remove the caption of 2022.
            if (m_hover == y)
                setHover(std::nullopt);
        };
        connect(button, &QAbstractButton::clicked, this, [this, y] {
            if (m_onOpen)
                m_onOpen(y);
        });
        // A child made after its parent is on screen stays hidden until it is shown.
        button->show();
        m_buttons.append(button);
    }
    // New years need not bring a resize, so the new buttons are placed here as well.
    placeButtons();
}

void YearBarsChart::placeButtons()
{
    const PlotMapper mapper = m_plot->mapper();
    const QList<QRectF> areas = ChartPicking::barSlots(mapper.plot, m_buttons.size());
    // Slots are in the plot's coordinates and buttons in the chart's, hence the shift. Rounding
    // outwards leaves no gaps between neighbours: 10.4 to 20.2 becomes 10 to 21.
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(areas[i].translated(m_plot->pos()).toAlignedRect());
}

void YearBarsChart::resizeEvent(QResizeEvent *event)
{
    ChartWidget::resizeEvent(event);
    placeButtons();
}

void YearBarsChart::refresh()
{
    // At least 1, so that the scale has a height without years or with only zero counts.
    qint64 top = 1;
    for (const InsightsMain::YearSummary &year : std::as_const(m_years))
        top = std::max(top, year.n);

    QList<BarPlot::Bar> bars;
    bars.reserve(m_years.size());
    for (qsizetype i = 0; i < m_years.size(); ++i) {
        const InsightsMain::YearSummary &year = m_years[i];
        // An empty m_hover equals no year, so then no bar is highlighted.
        const bool hovered = m_hover == year.y;
        BarPlot::Bar bar;
        bar.label = ChartTexts::axisYear(year.y, m_years.size());
        bar.segments = {{year.n, hovered ? heatColor(5) : kindColor(QStringLiteral("articles"))}};
        // The last year shows its count at all times: for 2020 to 2024 with 2021 hovered, 2021 and
        // 2024 are annotated.
        if (hovered || i == m_years.size() - 1)
            bar.annotation = ChartTexts::grouped(year.n);
        bars.append(bar);
    }
    m_plot->setBars(bars, double(top) * yearHeadroom);

    setAccessibleName(ChartTexts::yearBarsLabel(m_years));
    // Looked up in the current list, so the bubble is hidden when the hovered year is not there.
    const auto hovered = std::find_if(m_years.cbegin(), m_years.cend(),
                                      [&](const auto &year) { return m_hover == year.y; });
    if (hovered != m_years.cend())
        m_caption->setText(ChartTexts::yearCaption(*hovered));
    m_caption->setVisible(hovered != m_years.cend());
}

} // namespace mavix
