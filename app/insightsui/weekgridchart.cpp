/*
 * Connects the drawn grid with the week's data and the texts below it. A spot reported by the grid
 * is looked up as a cell and passed to setPicked(), which changes only the caption. setData()
 * stores new data, gives the grid new content, drops the pick and calls refresh(), which updates
 * the texts and shows either the grid with its two texts or the note for an empty week.
 */
#include "insightsui/weekgridchart.h"

#include "insightsui/charttexts.h"
#include "insightsui/chartwords.h"
#include "insightsui/squaregrid.h"
#include "ui/elidedtext.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QVBoxLayout>

namespace mavix {

namespace {

QString hourLabel(int hour)
{
    // The two special hours get words; hour 6 becomes "6:00" and 18 becomes "18:00".
    if (hour == 0)
        return QStringLiteral("midnight");
    if (hour == 12)
        return QStringLiteral("noon");
    return QString::number(hour) + QStringLiteral(":00");
}

// An hour's square: a column per hour, a row per weekday.
ChartPicking::GridSpot hourSpot(const WeekData::Cell &cell)
{
    return {cell.hour, cell.day};
}

SquareGrid::Content gridContent(const WeekData &data)
{
    SquareGrid::Content content;
    content.columns = WeekData::hours;
    content.squares = SquareGrid::squaresOf(data.cells, hourSpot);
    for (int hour : {0, 6, 12, 18})
        content.columnLabels.append({hour, hourLabel(hour)});
    content.rowLabels = SquareGrid::weekdayLabels({0, 1, 2, 3, 4, 5, 6});
    content.halfSide = 0.43;
    content.radius = 3;
    // Keeps the cells nearly square: less the labels, 536 - 26 = 510 over 24 columns is 21.25, and
    // 165 - 16 = 149 over 7 rows is about 21.3.
    content.aspectWidth = 536;
    content.aspectHeight = 165;
    return content;
}

} // namespace

WeekGridChart::WeekGridChart(QWidget *parent)
    : ChartWidget(AccessibleShape::Element, parent)
    , m_grid(new SquareGrid(this))
    , m_caption(chartText(TextStyle::subheadline, Palette::inkSecondary, this))
    , m_sentence(chartText(TextStyle::callout, Palette::inkFaint, this))
    , m_empty(chartText(TextStyle::body, Palette::inkFaint, this))
{
    setObjectName(QStringLiteral("insights.week"));
    m_empty->setText(QStringLiteral("Nothing saved with a time of day yet."));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_grid);
    layout->addWidget(m_caption);
    layout->addWidget(m_sentence);
    layout->addWidget(m_empty);
    connect(m_grid, &SquareGrid::picked, this,
            [this](auto spot) { setPicked(squareAt(m_data, spot)); });
    // Needed even without data: setData() returns early for data equal to the default, so the grid
    // would otherwise have no columns or labels.
    m_grid->setContent(gridContent(m_data));
    refresh();
}

std::optional<WeekData::Cell> WeekGridChart::squareAt(const WeekData &data,
                                                      std::optional<ChartPicking::GridSpot> spot)
{
    return ChartPicking::firstCellAt(data.cells, spot, hourSpot);
}

void WeekGridChart::setData(const WeekData &data)
{
    // Equal data leaves the grid as it is drawn.
    if (data == m_data)
        return;
    // Stored first, because refresh() and later picks read m_data.
    m_data = data;
    m_grid->setContent(gridContent(m_data));
    // The pick is a copy of an old cell, whose count may no longer hold.
    setPicked(std::nullopt);
    refresh();
}

QString WeekGridChart::accessibleValue() const
{
    // The chart is one accessibility element, so the sentence shown below the grid is given as its
    // value.
    return ChartTexts::weekSentence(m_data);
}

QString WeekGridChart::caption() const
{
    return m_caption->text();
}

void WeekGridChart::setPicked(const std::optional<WeekData::Cell> &square)
{
    // The grid reports a spot on each pointer move; moves within one square end here.
    if (square == m_picked)
        return;
    m_picked = square;
    m_caption->setText(ChartTexts::weekCaption(m_picked));
}

void WeekGridChart::refresh()
{
    const bool drawn = ChartTexts::hasWeekSaves(m_data);
    setAccessibleName(ChartTexts::weekLabel(m_data));
    m_caption->setText(ChartTexts::weekCaption(m_picked));
    m_sentence->setText(ChartTexts::weekSentence(m_data));
    m_grid->setVisible(drawn);
    m_caption->setVisible(drawn);
    m_sentence->setVisible(drawn);
    m_empty->setVisible(!drawn);
}

} // namespace mavix
