#include "insightsui/adaptivegrid.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace mavix {

// A layout asks for the height at a width before it gives that width: until the grid has its
// first size, the widgets take their columns for that width then, so that the first pass does
// not measure them in a new grid's single column only to lay them out again once resized. Once
// sized, the grid follows its resizes only: heights asked at other widths (a scroll bar coming
// and going) would rearrange it back and forth.
class AdaptiveGrid::ColumnsLayout : public QGridLayout
{
public:
    explicit ColumnsLayout(AdaptiveGrid *grid)
        : QGridLayout(grid)
        , m_owner(grid)
    {
    }
    int heightForWidth(int width) const override
    {
        m_owner->followUnsized(width);
        return QGridLayout::heightForWidth(width);
    }
    int minimumHeightForWidth(int width) const override
    {
        m_owner->followUnsized(width);
        return QGridLayout::minimumHeightForWidth(width);
    }

private:
    AdaptiveGrid *m_owner;
};

AdaptiveGrid::AdaptiveGrid(int minimumColumn, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_minimumColumn(minimumColumn)
    , m_spacing(spacing)
    , m_grid(new ColumnsLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(spacing);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeading);
}

void AdaptiveGrid::addWidget(QWidget *widget)
{
    m_widgets.append(widget);
    const int index = int(m_widgets.size()) - 1;
    m_grid->addWidget(widget, index / m_columns, index % m_columns, Qt::AlignTop);
}

int AdaptiveGrid::columnsFor(int width) const
{
    return std::max(1, (width + m_spacing) / (m_minimumColumn + m_spacing));
}

void AdaptiveGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_sized = true;
    follow(event->size().width());
}

void AdaptiveGrid::followUnsized(int width)
{
    if (!m_sized)
        follow(width);
}

void AdaptiveGrid::follow(int width)
{
    if (const int columns = columnsFor(width); columns != m_columns)
        arrange(columns);
}

void AdaptiveGrid::arrange(int columns)
{
    for (QWidget *widget : std::as_const(m_widgets))
        m_grid->removeWidget(widget);
    for (int column = 0; column < std::max(columns, m_columns); ++column)
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
    m_columns = columns;
    for (int i = 0; i < m_widgets.size(); ++i)
        m_grid->addWidget(m_widgets[i], i / columns, i % columns, Qt::AlignTop);
}

} // namespace mavix
