#pragma once

#include "records/insightsmainrecords.h"

namespace mavix {

// The library-wide insights of the main answer. No field is required: anything missing or
// malformed takes its default (and a malformed part counts one decode issue). Records compare
// through their parts; the block itself has no equality.
struct InsightsMain
{
    using Totals = InsightsMainRecords::Totals;
    using YearSummary = InsightsMainRecords::YearSummary;
    using MonthCount = InsightsMainRecords::MonthCount;
    using Span = InsightsMainRecords::Span;
    using Gap = InsightsMainRecords::Gap;
    using About = InsightsMainRecords::About;
    using Busiest = InsightsMainRecords::Busiest;
    using Area = InsightsMainRecords::Area;
    using Trend = InsightsMainRecords::Trend;
    using Newcomer = InsightsMainRecords::Newcomer;
    using Quiet = InsightsMainRecords::Quiet;
    using IntentCount = InsightsMainRecords::IntentCount;
    using Depth = InsightsMainRecords::Depth;
    using SiteCount = InsightsMainRecords::SiteCount;
    using Messages = InsightsMainRecords::Messages;

    QString computedAt; // ISO-8601 stamp; identifies one build of the insights
    QString mode = QStringLiteral("hidden");
    qint64 hiddenCount = 0;
    Totals totals;
    QList<YearSummary> years;
    QList<MonthCount> months;
    QMap<QString, qint64> days; // "YYYY-MM-DD" -> saves; decoded whole
    QList<QList<qint64>> grid; // weekday rows of hour counts; decoded whole
    Span streak;
    Gap gap;
    QList<Busiest> busiest;
    QList<NameCount> kinds;
    QList<Area> areas;
    QList<Trend> rising;
    QList<Trend> fading;
    QList<Newcomer> newcomers;
    QList<Quiet> quiet;
    QList<IntentCount> intents;
    Depth depth;
    QList<NameCount> langs;
    QList<SiteCount> sites;
    QMap<QString, qint64> discovered; // year -> new sites; decoded whole
    QList<SiteCount> newSources;
    QList<NameCount> channels;
    std::optional<Messages> messages;
    QMap<QString, QList<NameCount>> entities; // entity type -> names
    std::optional<InsightCard> firstEver;
    std::optional<InsightCard> oldestAlive;
    QList<InsightCard> rediscover;

    // The tabs of the names section, computed anew on every call: the known tabs (Companies,
    // Technologies merging "technologies" and "tech", People, Products, Places) in that order,
    // then every other non-empty key in code-point order.
    QList<EntityTab> entityTabs() const;

    static InsightsMain decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
};

} // namespace mavix
