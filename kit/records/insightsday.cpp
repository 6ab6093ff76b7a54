/*
 * Reads and writes the on-this-day block; none of its fields is required, so decoding throws only
 * for a value that is no object.
 */
#include "insightsday.h"

#include "records/insightsreader.h"

namespace mavix {

InsightsDay InsightsDay::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    InsightsDay day;
    day.mmdd = reader.text(u"mmdd");
    day.total = reader.count(u"total");
    // A malformed year or card is dropped alone and the others stay.
    day.years = reader.lossyList<YearN>(u"years");
    day.picks = reader.lossyList<InsightCard>(u"picks");
    return day;
}

QJsonObject InsightsDay::toJson() const
{
    return {{QStringLiteral("mmdd"), mmdd},
            {QStringLiteral("total"), total},
            {QStringLiteral("years"), InsightsJson::records(years)},
            {QStringLiteral("picks"), InsightsJson::records(picks)}};
}

} // namespace mavix
