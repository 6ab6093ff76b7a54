#pragma once

#include "insightsui/insightbars.h"
#include "insightsui/sidebyside.h"

namespace mavix {

// Captioned bar lists side by side from 640 points of width on, stacked below that or when
// compact. The bars are not clickable.
class ColumnGroups : public SideBySide
{
    Q_OBJECT

public:
    static constexpr int wideFrom = 640;

    struct Group
    {
        QString title; // the caption, and the group's identity
        QList<InsightBars::Row> rows;
    };

    explicit ColumnGroups(const QList<Group> &groups, QWidget *parent = nullptr);

private:
    static QList<QWidget *> columns(const QList<Group> &groups);
};

} // namespace mavix
