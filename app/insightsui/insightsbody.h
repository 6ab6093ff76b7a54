#pragma once

#include "insightsui/heatdata.h"
#include "insightsui/insightsactions.h"
#include "insightsui/insightssections.h"
#include "insightsui/weekdata.h"
#include "records/insightsresponse.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

namespace mavix {

class AppModel;
class RebuiltBox;

// The insights page proper: the hero and the sections of one insights answer with a main part,
// in one column 14 apart. It owns the page's view state (the Rediscover page, the picked heat
// year, the heat-map and week-grid data, the picked name tab), which survives new answers, and
// hands what the user opens to its actions. A new answer rebuilds only the elements whose inputs
// changed; the charts are kept and take their data through their setters.
class InsightsBody : public QWidget
{
    Q_OBJECT

public:
    struct ViewState
    {
        qint64 shuffle = 0;
        std::optional<QString> pickedYear;
        HeatData heat;
        WeekData week;
        std::optional<QString> entityTab;
    };

    // Reads the app model's sidebar (for the lists the intents open) and follows it.
    InsightsBody(AppModel &model, InsightsActions actions, QWidget *parent = nullptr);
    ~InsightsBody() override;

    // Shows an answer; response.main must be present. now is the moment the page measures
    // this year, this month and today against.
    void setAnswer(const InsightsResponse &response, const QDateTime &now);

    const ViewState &viewState() const { return m_state; }
    // The years of the answer, in the service's order.
    QStringList yearList() const;
    // The picked year while the answer has it, else the last year; none without years.
    std::optional<QString> heatYear() const;

    // The view state's writers: the next Rediscover page, a year of the heat map, a name tab.
    void shuffleAgain();
    void pickYear(const QString &year);
    void pickEntityTab(const QString &title);

    const InsightsSections::Charts &charts() const { return m_charts; }

protected:
    bool event(QEvent *event) override;

private:
    struct HeatKey
    {
        QString computedAt;
        QString year;
        friend bool operator==(const HeatKey &, const HeatKey &) = default;
    };

    void refresh();
    void updateData();
    InsightsSections::Moment moment() const;

    AppModel &m_model;
    const InsightsActions m_actions;
    std::optional<InsightsResponse> m_response;
    QDateTime m_now;
    ViewState m_state;
    std::optional<HeatKey> m_heatKey;
    std::optional<QString> m_weekKey;

    InsightsSections::Charts m_charts;
    RebuiltBox *m_headline;
    RebuiltBox *m_heroTiles;
    RebuiltBox *m_days;
    RebuiltBox *m_years;
    RebuiltBox *m_heat;
    RebuiltBox *m_rhythm;
    RebuiltBox *m_kinds;
    RebuiltBox *m_areas;
    RebuiltBox *m_intents;
    RebuiltBox *m_sources;
    RebuiltBox *m_chats;
    RebuiltBox *m_names;
    RebuiltBox *m_history;
};

} // namespace mavix
