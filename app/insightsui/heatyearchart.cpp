/*
 * Shows one year's saves as a grid of day squares, with a caption for the picked day and a legend
 * of the colour steps. The year and its data arrive separately through setYear and setData, and
 * refresh compares the two to choose between a placeholder, a short text and the grid. A pick in
 * the grid travels as a spot through dayAt to setPicked, which rewrites the caption. One
 * SquareGrid serves both layouts: placeGrid moves it between the chart's own layout and the scroll
 * area, and refresh then sets its size limits.
 */
#include "insightsui/heatyearchart.h"

#include "insightsui/charttexts.h"
#include "insightsui/chartwords.h"
#include "insightsui/squaregrid.h"
#include "ui/elidedtext.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mavix {

namespace {

// The six colour steps, from none to the most, as small rounded squares.
class LevelSwatches : public QWidget
{
public:
    static constexpr int side = 10;
    static constexpr int spacing = 3;

    using QWidget::QWidget;

    // Six squares and the five gaps between them: 6 * 10 + 5 * 3 = 75 points wide.
    QSize sizeHint() const override { return QSize(6 * side + 5 * spacing, side); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int top = (height() - side) / 2;
        for (int level = 0; level <= 5; ++level) {
            painting::fillRounded(painter, QRectF(level * (side + spacing), top, side, side), 2,
                                  heatColor(level).resolved(this));
        }
    }
};

// A day's square: a column per week, a row per weekday.
ChartPicking::GridSpot daySpot(const HeatData::Cell &cell)
{
    // Used both to place the squares and to find the day under a spot, so drawing and picking
    // cannot disagree.
    return {cell.col, cell.row};
}

SquareGrid::Content gridContent(const HeatData &data)
{
    SquareGrid::Content content;
    content.columns = data.cols;
    content.squares = SquareGrid::squaresOf(data.cells, daySpot);
    for (auto it = data.months.cbegin(); it != data.months.cend(); ++it)
        content.columnLabels.append({it.key(), it.value()});
    // Monday, Wednesday and Friday only.
    content.rowLabels = SquareGrid::weekdayLabels({0, 2, 4});
    content.halfSide = 0.42;
    content.radius = 2.5;
    // The width side of the ratio grows with the week columns, 53 of them giving 689 plus the row
    // labels, while the height side stays the same.
    content.aspectWidth = data.cols * 13.0 + SquareGrid::rowLabelWidth;
    content.aspectHeight = 107;
    return content;
}

} // namespace

HeatYearChart::HeatYearChart(QWidget *parent)
    : ChartWidget(AccessibleShape::Element, parent)
    , m_placeholder(new QWidget(this))
    , m_empty(chartText(TextStyle::body, Palette::inkFaint, this))
    , m_grid(new SquareGrid)
    , m_scroll(new QScrollArea(this))
    , m_legend(new QWidget(this))
    , m_caption(chartText(TextStyle::subheadline, Palette::inkSecondary, m_legend))
{
    setObjectName(QStringLiteral("insights.heat"));
    m_placeholder->setFixedHeight(placeholderHeight);
    m_empty->setText(QStringLiteral("No dated saves this year."));

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid keeps the fixed size that refresh gives it; a resizable scroll area would fit it to
    // the viewport instead.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto *legend = new QHBoxLayout(m_legend);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(3);
    // The stretch gives the caption all spare width, which holds the swatches at the trailing end
    // while its text changes.
    legend->addWidget(m_caption, 1);
    legend->addSpacing(8);
    auto *less = chartText(TextStyle::subheadline, Palette::inkFaint, m_legend);
    less->setText(QStringLiteral("Less"));
    auto *more = chartText(TextStyle::subheadline, Palette::inkFaint, m_legend);
    more->setText(QStringLiteral("More"));
    legend->addWidget(less);
    legend->addWidget(new LevelSwatches(m_legend));
    legend->addWidget(more);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_placeholder);
    layout->addWidget(m_empty);
    layout->addWidget(m_grid);
    layout->addWidget(m_scroll);
    layout->addWidget(m_legend);

    // A missing spot, or one that matches no day, comes back from dayAt as nullopt and so clears
    // the caption.
    connect(m_grid, &SquareGrid::picked, this,
            [this](auto spot) { setPicked(dayAt(m_data, spot)); });
    refresh();
}

std::optional<HeatData::Cell> HeatYearChart::dayAt(const HeatData &data,
                                                   std::optional<ChartPicking::GridSpot> spot)
{
    return ChartPicking::firstCellAt(data.cells, spot, daySpot);
}

void HeatYearChart::setYear(const QString &year)
{
    if (year == m_year)
        return;
    m_year = year;
    refresh();
}

void HeatYearChart::setData(const HeatData &data)
{
    // Equal data leaves the grid as it is drawn.
    if (data == m_data)
        return;
    m_data = data;
    m_grid->setContent(gridContent(m_data));
    // The picked day is a copy taken from the previous data, so it is dropped when the data is
    // replaced.
    setPicked(std::nullopt);
    refresh();
}

void HeatYearChart::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    // Must come before refresh, which sizes the grid for the place it now has.
    placeGrid();
    refresh();
}

QString HeatYearChart::caption() const
{
    return m_caption->text();
}

void HeatYearChart::setPicked(const std::optional<HeatData::Cell> &day)
{
    if (day == m_picked)
        return;
    m_picked = day;
    m_caption->setText(ChartTexts::heatCaption(m_picked));
}

void HeatYearChart::placeGrid()
{
    // The grid lives in the scroll area on the compact layout and in this chart otherwise.
    if (m_compact) {
        if (m_scroll->widget() != m_grid) {
            // setWidget makes the scroll area the grid's owner, so the chart's layout lets go of
            // it first.
            layout()->removeWidget(m_grid);
            m_scroll->setWidget(m_grid);
        }
    } else if (m_scroll->widget() == m_grid) {
        // takeWidget hands the grid back without a parent. setParent gives it an owner again but
        // leaves it hidden until refresh shows it, and index 2 is its old place after the
        // placeholder and the empty text.
        m_scroll->takeWidget();
        m_grid->setParent(this);
        static_cast<QVBoxLayout *>(layout())->insertWidget(2, m_grid);
    }
}

void HeatYearChart::refresh()
{
    setAccessibleName(ChartTexts::heatLabel(m_year, m_data));
    // Needed at the start as well: setPicked returns early while nothing is picked, so this line
    // sets the single space that holds the caption's height.
    m_caption->setText(ChartTexts::heatCaption(m_picked));
    // Data of another year shows the placeholder, matching data without cells shows the text, and
    // matching data with cells shows the grid and legend.
    const bool matches = m_data.year == m_year;
    const bool drawn = matches && !m_data.cells.isEmpty();
    m_placeholder->setVisible(!matches);
    m_empty->setVisible(matches && m_data.cells.isEmpty());
    m_legend->setVisible(drawn);
    if (m_compact) {
        m_grid->setFixedSize(compactWidth, m_grid->heightForWidth(compactWidth));
        m_scroll->setFixedHeight(m_grid->height());
    } else {
        // setFixedSize sets both the minimum and the maximum, so both are released here; otherwise
        // the grid would keep its compact size.
        m_grid->setMinimumSize(0, 0);
        m_grid->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    m_scroll->setVisible(drawn && m_compact);
    m_grid->setVisible(drawn);
}

} // namespace mavix
