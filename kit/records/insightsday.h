#pragma once

#include "records/insightcard.h"

namespace mavix {

// The on-this-day block of the main answer: one month and day over all years.
struct InsightsDay
{
    QString mmdd;
    qint64 total = 0; // saves on this month and day, all years
    QList<YearN> years;
    QList<InsightCard> picks;

    static InsightsDay decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    friend bool operator==(const InsightsDay &, const InsightsDay &) = default;
};

} // namespace mavix
