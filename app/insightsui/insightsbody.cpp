/*
 * Lays out the insights page and keeps it in step with the current answer. setAnswer stores the
 * answer and its moment, updateData recomputes the heat-map and week-grid data when their keys
 * changed, and refresh then gathers the inputs of the sections and hands them to their boxes with
 * closures that build the widgets. Buttons inside the sections lead back through shuffleAgain,
 * pickYear and pickEntityTab, which change m_state and refresh again. An answer has to be set
 * before any of these run, since refresh reads m_response without a check.
 */
#include "insightsui/insightsbody.h"

#include "appcore/appmodel.h"
#include "insightsui/heatyearchart.h"
#include "insightsui/kindmixbar.h"
#include "insightsui/kindsbyyearchart.h"
#include "insightsui/pageparts.h"
#include "insightsui/rebuiltbox.h"
#include "insightsui/sparkchart.h"
#include "insightsui/weekgridchart.h"
#include "insightsui/yearbarschart.h"
#include "ui/compactlayout.h"
#include "ui/environment.h"

#include <QPointer>
#include <QTimeZone>
#include <QVBoxLayout>

namespace mavix {

using namespace InsightsSections;

InsightsBody::InsightsBody(AppModel &model, InsightsActions actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("insights.body"));
    QVBoxLayout *column = PageParts::column(this, 14);
    // Appends to the column at the moment of the call, so the order of the assignments below is
    // the order of the sections on the page.
    const auto box = [&] {
        auto *made = new RebuiltBox(this);
        column->addWidget(made);
        return made;
    };
    // The hero: not a card, a container of its headline and its tiles.
    auto *hero = new InsightsGroup(QStringLiteral("insights.hero"), this);
    QVBoxLayout *heroColumn = PageParts::column(hero, 14);
    heroColumn->setContentsMargins(4, 6, 4, 0);
    m_headline = new RebuiltBox(hero);
    m_heroTiles = new RebuiltBox(hero);
    heroColumn->addWidget(m_headline);
    heroColumn->addWidget(m_heroTiles);
    column->addWidget(hero);
    m_days = box();
    m_years = box();
    m_heat = box();
    m_rhythm = box();
    m_kinds = box();
    m_areas = box();
    m_intents = box();
    m_sources = box();
    m_chats = box();
    m_names = box();
    m_history = box();
    column->addStretch();

    m_charts.yearBars = new YearBarsChart(this);
    // Connected once here, not at each rebuild, because the chart outlives the sections that show
    // it.
    m_charts.yearBars->setOnOpen([this](const QString &year) {
        if (m_actions.openYear)
            m_actions.openYear(year);
    });
    m_charts.heat = new HeatYearChart(this);
    m_charts.week = new WeekGridChart(this);
    m_charts.kindMix = new KindMixBar(this);
    m_charts.kindsByYear = new KindsByYearChart(this);
    m_charts.discovered = new SparkChart(this);
    // The charts are children of the body but in no layout yet; left shown, they would be drawn at
    // its top left corner.
    for (QWidget *chart : m_charts.all())
        chart->hide();
    // Needs both the boxes and the charts to exist. The search takes direct children only, which
    // leaves out m_headline and m_heroTiles: they belong to the hero and show no chart.
    for (RebuiltBox *each : findChildren<RebuiltBox *>(Qt::FindDirectChildrenOnly))
        each->keep(m_charts.all());

    // The sidebar's lists feed the intents section. The signal may come before the first answer,
    // when there is nothing to refresh.
    connect(&model, &AppModel::sidebarChanged, this, [this] {
        if (m_response)
            refresh();
    });
}

InsightsBody::~InsightsBody() = default;

void InsightsBody::setAnswer(const InsightsResponse &response, const QDateTime &now)
{
    Q_ASSERT(response.main);
    m_response = response;
    m_now = now;
    updateData();
    refresh();
}

QStringList InsightsBody::yearList() const
{
    QStringList years;
    if (m_response && m_response->main) {
        for (const InsightsMain::YearSummary &year : m_response->main->years)
            years << year.y;
    }
    return years;
}

// With the years 2021 to 2024 and 2022 picked, this gives 2022; after an answer without 2022 it
// gives 2024. The pick itself is kept, so it counts again once a later answer has that year.
std::optional<QString> InsightsBody::heatYear() const
{
    const QStringList years = yearList();
    if (m_state.pickedYear && years.contains(*m_state.pickedYear))
        return m_state.pickedYear;
    if (years.isEmpty())
        return std::nullopt;
    return years.last();
}

// The number goes into DayPairInputs, which is how the day pair comes to be built anew. The heat
// and week data do not depend on it, so updateData is not needed.
void InsightsBody::shuffleAgain()
{
    ++m_state.shuffle;
    refresh();
}

void InsightsBody::pickYear(const QString &year)
{
    m_state.pickedYear = year;
    // Has to come before refresh, which would otherwise give the chart the new year with the old
    // year's data.
    updateData();
    refresh();
}

void InsightsBody::pickEntityTab(const QString &title)
{
    m_state.entityTab = title;
    refresh();
}

// Whether the layout is compact is read inside refresh, so a change of environment or parent has
// to run it again. The event still goes on to QWidget.
bool InsightsBody::event(QEvent *event)
{
    if ((event->type() == EnvironmentChangeEvent::eventType()
         || event->type() == QEvent::ParentChange)
        && m_response)
        refresh();
    return QWidget::event(event);
}

InsightsSections::Moment InsightsBody::moment() const
{
    // The system's zone, read at each use, so a change of zone is followed.
    return {m_now, QTimeZone::systemTimeZone()};
}

// The heat map is computed again for a new build of the insights or another heat year, the
// week grid only for a new build; every other update reuses them.
void InsightsBody::updateData()
{
    const InsightsMain &main = *m_response->main;
    // Without any years the key holds an empty year, and the heat data below becomes a blank
    // HeatData.
    const HeatKey heatKey {main.computedAt, heatYear().value_or(QString())};
    if (heatKey != m_heatKey) {
        m_heatKey = heatKey;
        m_state.heat = heatKey.year.isEmpty() ? HeatData() : HeatData(heatKey.year, main.days);
    }
    // m_weekKey has no value at first and so differs from any computedAt, which makes the first
    // answer compute the grid.
    if (main.computedAt != m_weekKey) {
        m_weekKey = main.computedAt;
        m_state.week = WeekData(main.grid);
    }
}

// Runs through all sections each time and leaves it to the boxes to compare inputs. What a section
// shows must therefore be in its inputs or be set on its chart directly, or a change to it would
// not appear. The build closures capture locals by reference, so they are only good during the
// update call.
void InsightsBody::refresh()
{
    const InsightsResponse &response = *m_response;
    const InsightsMain &main = *response.main;
    const Moment now = moment();
    const bool compact = CompactLayout::isCompact(this);
    const InsightsActions &actions = m_actions;
    // The page's own buttons change the view state; the rebuild they cause may replace them,
    // which RebuiltBox allows.
    const QPointer<InsightsBody> self(this);

    const HeadlineInputs headline = HeadlineInputs::of(response, main);
    m_headline->update(headline, [&] { return heroHeadline(headline); });
    const HeroTilesInputs tiles = HeroTilesInputs::of(main, now, compact);
    m_heroTiles->update(tiles, [&] { return heroTiles(tiles, actions); });

    const DayPairInputs days = DayPairInputs::of(response, main, now, m_state.shuffle);
    m_days->update(days, [&] {
        return dayPair(days, now, actions, [self] {
            if (self)
                self->shuffleAgain();
        });
    });

    const YearsInputs years {main.years, main.totals.approxDates};
    m_years->update(years, [&] { return yearsSection(years, m_charts.yearBars); });

    if (const std::optional<QString> heatYear = this->heatYear()) {
        const QStringList list = yearList();
        // Keeps the last six years: of nine, mid(3) takes indexes 3 to 8; of four, the start is
        // held at 0 and all remain.
        const HeatInputs heat {*heatYear, list.mid(std::max<qsizetype>(0, list.size() - 6))};
        // Set outside the build closure, as the data and the compact flag are not part of
        // HeatInputs: a change in them alone builds no new section.
        m_charts.heat->setYear(*heatYear);
        m_charts.heat->setData(m_state.heat);
        m_charts.heat->setCompact(compact);
        m_heat->update(heat, [&] {
            return heatSection(heat, m_charts.heat, [self](const QString &year) {
                if (self)
                    self->pickYear(year);
            });
        });
    } else {
        m_heat->clear();
    }

    m_charts.week->setData(m_state.week);
    const RhythmInputs rhythm {main.streak, main.gap, main.busiest};
    m_rhythm->update(rhythm, [&] { return rhythmPair(rhythm, m_charts.week); });

    const KindsInputs kinds {main.kinds, main.years};
    m_kinds->update(kinds,
                    [&] { return kindsSection(kinds, m_charts.kindMix, m_charts.kindsByYear); });

    const AreasInputs areas {main.areas, main.rising, main.newcomers, main.fading, main.quiet};
    m_areas->update(areas, [&] { return areasPair(areas, actions); });

    // Without a sidebar the lists are nullopt, which stays distinct from a sidebar whose lists are
    // empty.
    const std::optional<Sidebar> &sidebar = m_model.sidebar();
    const IntentsInputs intents {main.intents,
                                 sidebar ? std::optional(sidebar->lists) : std::nullopt, main.depth,
                                 main.langs};
    m_intents->update(intents, [&] { return intentsPair(intents, actions); });

    const SourcesInputs sources {main.sites, main.newSources, main.discovered};
    m_sources->update(sources, [&] { return sourcesPair(sources, m_charts.discovered, actions); });

    if (main.messages)
        m_chats->update(*main.messages, [&] { return chatsSection(*main.messages); });
    else
        m_chats->clear();

    const QList<EntityTab> tabs = main.entityTabs();
    if (!tabs.isEmpty()) {
        // A picked tab counts only while the answer still has its title; otherwise the first tab
        // is shown. The pick is not erased, so it returns with its tab.
        const bool known = m_state.entityTab
            && std::any_of(tabs.begin(), tabs.end(),
                           [&](const EntityTab &tab) { return tab.title == *m_state.entityTab; });
        const NamesInputs names {tabs, known ? *m_state.entityTab : tabs.first().title};
        m_names->update(names, [&] {
            return namesSection(names, [self](const QString &title) {
                if (self)
                    self->pickEntityTab(title);
            });
        });
    } else {
        m_names->clear();
    }

    // The current year is an input, so the section is also built anew when the year turns.
    const HistoryInputs history {main.years, main.oldestAlive, main.channels, now.year()};
    m_history->update(history, [&] { return historyPair(history, now, actions); });
}

} // namespace mavix
