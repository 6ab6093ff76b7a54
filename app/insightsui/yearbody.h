#pragma once

#include "insightsui/insightsactions.h"
#include "records/yearinsights.h"

#include <QWidget>

namespace mavix {

class MonthBarsChart;
class KindMixBar;

// One loaded year as a column of sections: the hero with the year's total and its tiles, the
// saves month by month, picks from the year, what it was about and what kind, where from, and
// its firsts and senders. Topics, sites and items open through the actions; senders open
// nothing. Built once per record; only the hero's tiles follow the compact layout.
class YearBody : public QWidget
{
    Q_OBJECT

public:
    YearBody(const YearInsights &year, InsightsActions actions, QWidget *parent = nullptr);

    const YearInsights &record() const { return m_year; }

protected:
    bool event(QEvent *event) override;

private:
    void placeTiles();

    const YearInsights m_year;
    const InsightsActions m_actions;
    QWidget *m_hero;
    QWidget *m_tiles = nullptr;
    bool m_tilesCompact = false;
};

} // namespace mavix
