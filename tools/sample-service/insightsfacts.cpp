// Reads the stored items the way the insights count them.

#include "insightsroutes.h"

#include <QHash>
#include <QJsonDocument>

namespace sample {

namespace {

// The insights count kinds by the keys of their answer, which are plural and name the kind
// charts' slots; the library's kind ids are singular. An id without a key here goes out as it
// is (the app draws it as "Other").
QString insightsKind(const QString &kindID)
{
    static const QHash<QString, QString> keys = {
        {QStringLiteral("article"), QStringLiteral("articles")},
        {QStringLiteral("video"), QStringLiteral("videos")},
        {QStringLiteral("repo"), QStringLiteral("code")},
        {QStringLiteral("tool"), QStringLiteral("docs")},
        {QStringLiteral("product"), QStringLiteral("products")},
        {QStringLiteral("paper"), QStringLiteral("papers")},
        {QStringLiteral("recipe"), QStringLiteral("recipes")},
        {QStringLiteral("podcast"), QStringLiteral("podcasts")},
    };
    // The id is also the default: "repo" gives "code", while an unknown or empty id comes back
    // unchanged.
    return keys.value(kindID, kindID);
}

} // namespace

// The facts come oldest first, and callers rely on it: they take the first match for a site or
// topic as its earliest save. Trashed and adult-rated items are left out.
QList<InsightsRoutes::Fact> InsightsRoutes::facts(const QTimeZone &zone) const
{
    QList<Fact> facts;
    // The client is that of the earliest received save, so saving the same item again from another
    // device does not move it to another channel.
    QSqlQuery rows = m_context.store.run(QStringLiteral(
        "SELECT i.id, coalesce(i.title, i.canonical_url, 'Untitled'), i.gist, i.site_key,"
        " i.kind_id, i.state, i.lang, (SELECT r.client FROM received_saves r WHERE r.item_id = i.id"
        " ORDER BY r.received_at LIMIT 1), i.first_saved_at, i.dead, i.read_at IS NOT NULL,"
        " (SELECT group_concat(t.tag_id, '|') FROM item_tags t WHERE t.item_id = i.id"
        " AND t.dimension = 'topic'), (SELECT group_concat(t.name, '|') FROM item_tags t"
        " WHERE t.item_id = i.id AND t.dimension = 'intent') FROM items i"
        " WHERE i.state <> 'trashed' AND i.content_rating <> 'adult' ORDER BY i.first_saved_at"));
    while (rows.next()) {
        Fact fact;
        fact.id = rows.value(0).toString();
        fact.title = rows.value(1).toString();
        fact.gist = rows.value(2).toString();
        fact.site = rows.value(3).toString();
        fact.kind = insightsKind(rows.value(4).toString());
        fact.state = rows.value(5).toString();
        fact.lang = rows.value(6).toString();
        fact.client = rows.value(7).toString();
        // Converting here makes every later date() and hour() local to the zone: 23:30 UTC on 1
        // March counts as 2 March, hour 0, at UTC+1.
        fact.first = fromIsoText(rows.value(8).toString()).toTimeZone(zone);
        fact.dead = rows.value(9).toInt() != 0;
        fact.read = rows.value(10).toBool();
        // group_concat gives NULL for an item without tags, which reads as an empty text.
        // SkipEmptyParts turns that into an empty list rather than a list holding one empty id.
        fact.topics = rows.value(11).toString().split(u'|', Qt::SkipEmptyParts);
        fact.intents = rows.value(12).toString().split(u'|', Qt::SkipEmptyParts);
        // An item whose date cannot be read is dropped whole, because the counts by day, month and
        // year all need it. It is then missing from the totals too.
        if (fact.first.isValid())
            facts.append(fact);
    }
    return facts;
}

QList<InsightsRoutes::Topic> InsightsRoutes::topics() const
{
    QList<Topic> topics;
    // The order by position carries over to the lists of areas and trends. An empty parent marks a
    // top-level topic.
    QSqlQuery rows = m_context.store.run(
        QStringLiteral("SELECT id, name, coalesce(parent_id, '') FROM topics ORDER BY position"));
    while (rows.next())
        topics.append(
            {rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString()});
    return topics;
}

QJsonObject InsightsRoutes::extras() const
{
    // Text that is not a JSON object gives an empty object, so later lookups find undefined values
    // instead of failing.
    return QJsonDocument::fromJson(m_context.store.meta(QStringLiteral("insightsExtras")).toUtf8())
        .object();
}

} // namespace sample
