#include "insightsui/adaptivegrid.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace mavix {

AdaptiveGrid::AdaptiveGrid(int minimumColumn, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_minimumColumn(minimumColumn)
    , m_spacing(spacing)
    , m_grid(new QGridLayout(this))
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
    const int columns = columnsFor(event->size().width());
    if (columns != m_columns)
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
