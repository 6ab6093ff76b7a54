#pragma once

#include "records/insightsmainrecords.h"

#include <QStringList>

namespace mavix {

// The answer of GET "/api/insights/year/<year>". Only the year "y" is required: without it (or
// with a value that is no JSON object) the answer fails; every other malformed part takes its
// default and counts one decode issue. Equal over all fields, decodeIssues included.
struct YearInsights
{
    QString y;
    qint64 n = 0;
    QList<qint64> months; // saves per month; decoded whole
    qint64 dead = 0;
    QList<NameCount> kinds;
    QList<TopicCount> areas;
    QList<TopicCount> topics;
    std::optional<TopicCount> signature;
    QList<InsightsMainRecords::SiteCount> sites;
    QList<NameCount> intents;
    qint64 newSites = 0;
    qint64 activeDays = 0;
    std::optional<InsightsMainRecords::Busiest> busiest;
    std::optional<InsightCard> first;
    QList<NameCount> senders;
    QList<InsightCard> picks;
    std::optional<QStringList> allYears; // decoded whole
    qint64 decodeIssues = 0; // not a wire key

    // Throws DecodingError when value is no JSON object or "y" is missing, null or no text.
    static YearInsights decode(const QJsonValue &value);
    // Never writes decodeIssues.
    QJsonObject toJson() const;
    friend bool operator==(const YearInsights &, const YearInsights &) = default;
};

} // namespace mavix
