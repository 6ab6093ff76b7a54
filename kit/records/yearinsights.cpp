/*
 * Reads a year's insights from JSON and writes them back. decode() wraps the value in an
 * InsightsReader and takes the year first, then fills the other wire fields inside one counting
 * scope, whose result becomes decodeIssues. toJson() uses the same keys, so both methods must
 * change together when a key does.
 */
#include "yearinsights.h"

#include "records/insightsreader.h"

namespace mavix {

YearInsights YearInsights::decode(const QJsonValue &value)
{
    const InsightsReader reader(value, QString());
    YearInsights year;
    // The year is read before the counting scope opens: its failure fails the answer and
    // counts nothing.
    year.y = reader.requiredText(u"y");
    // A new tolerant field belongs inside this lambda; read outside it, its faults would not reach
    // decodeIssues.
    year.decodeIssues = InsightsIssues::withIssueCount([&] {
        year.n = reader.count(u"n");
        // The {} is the default, so months that fail to decode leave an empty list. The length is
        // not checked here, so a caller must not count on twelve entries.
        year.months = reader.tolerant<QList<qint64>>(u"months", {}, &InsightsReader::countList);
        year.dead = reader.count(u"dead");
        year.kinds = reader.lossyList<NameCount>(u"kinds");
        year.areas = reader.lossyList<TopicCount>(u"areas");
        year.topics = reader.lossyList<TopicCount>(u"topics");
        year.signature = reader.optionalRecord<TopicCount>(u"signature");
        year.sites = reader.lossyList<InsightsMainRecords::SiteCount>(u"sites");
        year.intents = reader.lossyList<NameCount>(u"intents");
        year.newSites = reader.count(u"newSites");
        year.activeDays = reader.count(u"activeDays");
        year.busiest = reader.optionalRecord<InsightsMainRecords::Busiest>(u"busiest");
        year.first = reader.optionalRecord<InsightCard>(u"first");
        year.senders = reader.lossyList<NameCount>(u"senders");
        year.picks = reader.lossyList<InsightCard>(u"picks");
        year.allYears = reader.optional<QStringList>(u"allYears", &InsightsReader::textList);
    });
    return year;
}

QJsonObject YearInsights::toJson() const
{
    QJsonObject object {
        {QStringLiteral("y"), y},
        {QStringLiteral("n"), n},
        {QStringLiteral("months"), InsightsJson::countList(months)},
        {QStringLiteral("dead"), dead},
        {QStringLiteral("kinds"), InsightsJson::records(kinds)},
        {QStringLiteral("areas"), InsightsJson::records(areas)},
        {QStringLiteral("topics"), InsightsJson::records(topics)},
        {QStringLiteral("sites"), InsightsJson::records(sites)},
        {QStringLiteral("intents"), InsightsJson::records(intents)},
        {QStringLiteral("newSites"), newSites},
        {QStringLiteral("activeDays"), activeDays},
        {QStringLiteral("senders"), InsightsJson::records(senders)},
        {QStringLiteral("picks"), InsightsJson::records(picks)},
    };
    // An absent optional part leaves its key out instead of writing null, so a missing part stays
    // distinct from a given one.
    if (signature)
        object.insert(QStringLiteral("signature"), signature->toJson());
    if (busiest)
        object.insert(QStringLiteral("busiest"), busiest->toJson());
    if (first)
        object.insert(QStringLiteral("first"), first->toJson());
    // An empty list is still written, as []; only an absent one drops the key.
    if (allYears)
        object.insert(QStringLiteral("allYears"), QJsonArray::fromStringList(*allYears));
    return object;
}

} // namespace mavix
