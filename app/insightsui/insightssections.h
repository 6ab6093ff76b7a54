#pragma once

#include "insights/insightsmath.h"
#include "insightsui/insightsactions.h"
#include "records/insightsday.h"
#include "records/insightsmain.h"
#include "records/insightsresponse.h"
#include "records/sidebar.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>

class QWidget;

namespace mavix {

class HeatYearChart;
class KindMixBar;
class KindsByYearChart;
class SparkChart;
class WeekGridChart;
class YearBarsChart;

// The hero and the sections of the insights page. Each builder makes one element of the page's
// column from its inputs; the page builds an element again only when its inputs change, so
// every input that the element shows is part of its inputs (and nothing else is). Charts are
// made once by the page and placed by the builders, so that they keep what they have drawn.
namespace InsightsSections {

// The moment the page measures against, and its calendar.
struct Moment
{
    QDateTime now;
    QTimeZone zone;

    // The year of now, as a plain integer.
    QString year() const;
};

// The charts that outlive their sections.
struct Charts
{
    YearBarsChart *yearBars = nullptr;
    HeatYearChart *heat = nullptr;
    WeekGridChart *week = nullptr;
    KindMixBar *kindMix = nullptr;
    KindsByYearChart *kindsByYear = nullptr;
    SparkChart *discovered = nullptr;

    QList<QWidget *> all() const;
};

// ---- The hero ----

// The hero is a container ("insights.hero") of two elements, so that a new live count rebuilds
// the headline alone.
struct HeadlineInputs
{
    qint64 items = 0; // the total of the build
    std::optional<QString> firstYear;
    std::optional<InsightsResponse::Live> live;

    static HeadlineInputs of(const InsightsResponse &response, const InsightsMain &main);
    friend bool operator==(const HeadlineInputs &, const HeadlineInputs &) = default;
};
// The count with the live additions, and "things saved since 2016 · 12 added since the last
// update".
QWidget *heroHeadline(const HeadlineInputs &inputs);

struct HeroTilesInputs
{
    InsightsMain::Totals totals;
    InsightsMath::MonthPair months;
    InsightsMain::Span streak;
    QString mode;
    qint64 hiddenCount = 0;
    bool compact = false;

    static HeroTilesInputs of(const InsightsMain &main, const Moment &moment, bool compact);
    friend bool operator==(const HeroTilesInputs &, const HeroTilesInputs &) = default;
};
// The stat tiles: this month, sites, topics, best streak, links gone, and the hidden items.
QWidget *heroTiles(const HeroTilesInputs &inputs, const InsightsActions &actions);

// ---- Time ----

struct DayPairInputs
{
    std::optional<InsightsDay> pastDay;
    QString dayAndMonth; // now's day and wide month name, in the locale's order
    QList<InsightCard> rediscoverPage;
    QString thisYear; // the cards' badges count years back from it

    static DayPairInputs of(const InsightsResponse &response, const InsightsMain &main,
                            const Moment &moment, qint64 shuffle);
    friend bool operator==(const DayPairInputs &, const DayPairInputs &) = default;
};
// "On this day" beside "Rediscover".
QWidget *dayPair(const DayPairInputs &inputs, const Moment &moment, const InsightsActions &actions,
                 const std::function<void()> &onShuffle);

struct YearsInputs
{
    QList<InsightsMain::YearSummary> years;
    qint64 approxDates = 0;

    friend bool operator==(const YearsInputs &, const YearsInputs &) = default;
};
// "Year by year".
QWidget *yearsSection(const YearsInputs &inputs, YearBarsChart *chart);

struct HeatInputs
{
    QString heatYear;
    QStringList chipYears; // the last six years of the list

    friend bool operator==(const HeatInputs &, const HeatInputs &) = default;
};
// "Every day of <year>", with its year chips.
QWidget *heatSection(const HeatInputs &inputs, HeatYearChart *chart,
                     const std::function<void(const QString &)> &onPickYear);

struct RhythmInputs
{
    InsightsMain::Span streak;
    InsightsMain::Gap gap;
    QList<InsightsMain::Busiest> busiest;

    friend bool operator==(const RhythmInputs &, const RhythmInputs &) = default;
};
// "When you save" beside "Rhythm".
QWidget *rhythmPair(const RhythmInputs &inputs, WeekGridChart *chart);

// ---- Subjects ----

struct KindsInputs
{
    QList<NameCount> kinds;
    QList<InsightsMain::YearSummary> years;

    friend bool operator==(const KindsInputs &, const KindsInputs &) = default;
};
// "What you save".
QWidget *kindsSection(const KindsInputs &inputs, KindMixBar *mix, KindsByYearChart *byYear);

struct AreasInputs
{
    QList<InsightsMain::Area> areas;
    QList<InsightsMain::Trend> rising;
    QList<InsightsMain::Newcomer> newcomers;
    QList<InsightsMain::Trend> fading;
    QList<InsightsMain::Quiet> quiet;

    friend bool operator==(const AreasInputs &, const AreasInputs &) = default;
};
// "Your biggest areas" beside "Interests on the move".
QWidget *areasPair(const AreasInputs &inputs, const InsightsActions &actions);

struct IntentsInputs
{
    QList<InsightsMain::IntentCount> intents;
    std::optional<QList<SidebarList>> lists; // none before the sidebar is loaded
    InsightsMain::Depth depth;
    QList<NameCount> langs;

    friend bool operator==(const IntentsInputs &, const IntentsInputs &) = default;
};
// "Why you saved them" beside "Waiting for you".
QWidget *intentsPair(const IntentsInputs &inputs, const InsightsActions &actions);

// ---- Sources, people and history ----

struct SourcesInputs
{
    QList<InsightsMain::SiteCount> sites;
    QList<InsightsMain::SiteCount> newSources;
    QMap<QString, qint64> discovered;

    friend bool operator==(const SourcesInputs &, const SourcesInputs &) = default;
};
// "Your sources" beside "Discovered this year".
QWidget *sourcesPair(const SourcesInputs &inputs, SparkChart *spark,
                     const InsightsActions &actions);

// "From your chats".
QWidget *chatsSection(const InsightsMain::Messages &messages);

struct NamesInputs
{
    QList<EntityTab> tabs;
    QString current; // the title of the tab shown

    friend bool operator==(const NamesInputs &, const NamesInputs &) = default;
};
// "Names that keep coming up", with its tab chips.
QWidget *namesSection(const NamesInputs &inputs,
                      const std::function<void(const QString &)> &onPickTab);

struct HistoryInputs
{
    QList<InsightsMain::YearSummary> years;
    std::optional<InsightCard> oldest; // the oldest save that still works
    QList<NameCount> channels;
    QString thisYear;

    friend bool operator==(const HistoryInputs &, const HistoryInputs &) = default;
};
// "Link rot" beside "Firsts".
QWidget *historyPair(const HistoryInputs &inputs, const Moment &moment,
                     const InsightsActions &actions);

} // namespace InsightsSections

} // namespace mavix
