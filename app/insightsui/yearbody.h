#pragma once

#include "insightsui/insightsactions.h"
#include "records/yearinsights.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace mavix {

class MonthBarsChart;
class KindMixBar;

// One loaded year as a column of sections: the hero with the year's total and its tiles, the
// saves month by month, picks from the year, what it was about and what kind, where from, and
// its firsts and senders. Topics, sites and items open through the actions; senders open
// nothing. Built once per record; only the hero's tiles follow the compact layout.
//
// The column is built over several turns of the event loop, so that none holds the loop for
// long: the top of the page (the hero and the month chart) at once, then each lower section made
// in one turn and placed in a later one. Held at a height (the body it replaces), the body keeps
// at least that height until it is complete, so a switch keeps the scroll position.
class YearBody : public QWidget
{
    Q_OBJECT

public:
    YearBody(const YearInsights &year, InsightsActions actions, QWidget *parent = nullptr);

    const YearInsights &record() const { return m_year; }
    // Takes at least `height` until the last section is placed.
    void holdHeight(int height);

signals:
    // The last section is placed.
    void completed();

protected:
    bool event(QEvent *event) override;

private:
    bool isComplete() const { return m_steps.isEmpty(); }
    void placeTiles();
    void addSectionSteps(std::function<QWidget *()> make);
    void buildNextStep();
    void scheduleNextStep();

    const YearInsights m_year;
    const InsightsActions m_actions;
    QVBoxLayout *m_column;
    QList<std::function<void()>> m_steps;
    // The section made and not yet placed.
    QWidget *m_made = nullptr;
    QWidget *m_hero;
    QWidget *m_tiles = nullptr;
    bool m_tilesCompact = false;
};

} // namespace mavix
