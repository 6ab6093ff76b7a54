/*
 * Turns each group into a column with its caption above its bars, then hands the finished list to
 * the SideBySide constructor.
 */
#include "insightsui/columngroups.h"

#include "ui/elidedtext.h"

#include <QVBoxLayout>

namespace mavix {

ColumnGroups::ColumnGroups(const QList<Group> &groups, QWidget *parent)
    : SideBySide(wideFrom, columns(groups), parent)
{
}

// Static because it runs before the base is constructed, when no member may be touched.
QList<QWidget *> ColumnGroups::columns(const QList<Group> &groups)
{
    QList<QWidget *> columns;
    for (const Group &group : groups) {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(new SectionLabel(group.title));
        layout->addWidget(new InsightBars(group.rows, false));
        // Spare height goes below the bars, keeping captions level beside a taller column.
        layout->addStretch();
        column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        columns.append(column);
    }
    return columns;
}

} // namespace mavix
