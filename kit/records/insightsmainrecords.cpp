/*
 * Converts the parts of the main insights between JSON and values, one decode and toJson pair per
 * record. Each decode reads its fields through a reader that carries the path: a missing id, name
 * or other required text throws, and the list reading such records then drops that element, while
 * counts and other texts fall back to defaults. Records of the same shape go through shared
 * helpers that take the differing wire key as an argument. A key changed in one direction must be
 * changed in the other, or a written record no longer reads back.
 */
#include "insightsmainrecords.h"

#include "records/insightsreader.h"

namespace mavix::InsightsMainRecords {

namespace {

// Span and Gap: a tolerant count, then the tolerant texts "from" and "to".
struct Stretch
{
    qint64 length = 0;
    QString from;
    QString to;

    // The count's key is the caller's: "len" for Span, "days" for Gap. No field is required, so
    // this throws only when the value is no object.
    static Stretch decode(const QJsonValue &value, const QString &path, QStringView lengthKey)
    {
        const InsightsReader reader(value, path);
        Stretch stretch;
        stretch.length = reader.count(lengthKey);
        stretch.from = reader.text(u"from");
        stretch.to = reader.text(u"to");
        return stretch;
    }
    // Takes the fields singly, so the public records can pass their own members without first
    // building a Stretch.
    static QJsonObject toJson(QStringView lengthKey, qint64 length, const QString &from,
                              const QString &to)
    {
        return {{lengthKey.toString(), length},
                {QStringLiteral("from"), from},
                {QStringLiteral("to"), to}};
    }
};

// Newcomer and Quiet: required id and name, a tolerant count and one tolerant date text.
struct DatedTopic
{
    // Id and name identify the topic and have no usable default, unlike the count and the date.
    QString id;
    QString name;
    qint64 n = 0;
    QString date;

    // The date is stored as received, without parsing, under "first" for Newcomer and "last" for
    // Quiet. A missing date does not cost the topic; a missing id or name does.
    static DatedTopic decode(const QJsonValue &value, const QString &path, QStringView dateKey)
    {
        const InsightsReader reader(value, path);
        DatedTopic topic;
        topic.id = reader.requiredText(u"id");
        topic.name = reader.requiredText(u"name");
        topic.n = reader.count(u"n");
        topic.date = reader.text(dateKey);
        return topic;
    }
    static QJsonObject toJson(const QString &id, const QString &name, qint64 n, QStringView dateKey,
                              const QString &date)
    {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("name"), name},
                {QStringLiteral("n"), n},
                {dateKey.toString(), date}};
    }
};

} // namespace

// Each count is read on its own, so a malformed "dead" leaves "items" and the others as received.
// The counts are not checked against each other: active and archived need not add up to items
// here.
Totals Totals::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    Totals totals;
    totals.items = reader.count(u"items");
    totals.active = reader.count(u"active");
    totals.archived = reader.count(u"archived");
    totals.dead = reader.count(u"dead");
    totals.sites = reader.count(u"sites");
    totals.topics = reader.count(u"topics");
    totals.approxDates = reader.count(u"approxDates");
    totals.read = reader.count(u"read");
    return totals;
}

QJsonObject Totals::toJson() const
{
    return {{QStringLiteral("items"), items},
            {QStringLiteral("active"), active},
            {QStringLiteral("archived"), archived},
            {QStringLiteral("dead"), dead},
            {QStringLiteral("sites"), sites},
            {QStringLiteral("topics"), topics},
            {QStringLiteral("approxDates"), approxDates},
            {QStringLiteral("read"), read}};
}

YearSummary YearSummary::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    YearSummary summary;
    // The year is a text and the only field a summary cannot do without; lacking it, the whole
    // entry is lost.
    summary.y = reader.requiredText(u"y");
    summary.n = reader.count(u"n");
    summary.dead = reader.count(u"dead");
    // Read as one map: a bad count for one kind empties the map, but the year and its other counts
    // stay.
    summary.kinds = reader.tolerant<QMap<QString, qint64>>(u"kinds", {}, &InsightsReader::countMap);
    return summary;
}

QJsonObject YearSummary::toJson() const
{
    return {{QStringLiteral("y"), y},
            {QStringLiteral("n"), n},
            {QStringLiteral("dead"), dead},
            {QStringLiteral("kinds"), InsightsJson::countMap(kinds)}};
}

MonthCount MonthCount::decode(const QJsonValue &value, const QString &path)
{
    const TextAndCount decoded = TextAndCount::decode(value, path, u"m", u"n");
    // Filled by position, as in the other records built from a shared helper: the order must
    // follow the members' declaration.
    return {decoded.text, decoded.n};
}

QJsonObject MonthCount::toJson() const
{
    return TextAndCount::toJson(u"m", m, u"n", n);
}

Span Span::decode(const QJsonValue &value, const QString &path)
{
    const Stretch stretch = Stretch::decode(value, path, u"len");
    // Both ends are texts, so swapping from and to here would still compile and quietly reverse
    // the span.
    return {stretch.length, stretch.from, stretch.to};
}

QJsonObject Span::toJson() const
{
    return Stretch::toJson(u"len", len, from, to);
}

// Same shape as Span apart from the count's key, so {"days": 12, "from": "a", "to": "b"} gives 12,
// "a", "b", while a "len" in it would be ignored.
Gap Gap::decode(const QJsonValue &value, const QString &path)
{
    const Stretch stretch = Stretch::decode(value, path, u"days");
    return {stretch.length, stretch.from, stretch.to};
}

QJsonObject Gap::toJson() const
{
    return Stretch::toJson(u"days", days, from, to);
}

// The topic is required here, yet a bad one does not harm the day holding it, because Busiest
// reads this record as optional.
About About::decode(const QJsonValue &value, const QString &path)
{
    const TextAndCount decoded = TextAndCount::decode(value, path, u"topic", u"n");
    return {decoded.text, decoded.n};
}

QJsonObject About::toJson() const
{
    return TextAndCount::toJson(u"topic", topic, u"n", n);
}

Busiest Busiest::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    Busiest day;
    day.d = reader.requiredText(u"d");
    day.n = reader.count(u"n");
    // A day without a usable topic is still kept, just with about unset; only a missing "d"
    // rejects the day.
    day.about = reader.optionalRecord<About>(u"about");
    return day;
}

QJsonObject Busiest::toJson() const
{
    QJsonObject object {{QStringLiteral("d"), d}, {QStringLiteral("n"), n}};
    // Left out when unset, so reading the object back gives an unset topic again.
    if (about)
        object.insert(QStringLiteral("about"), about->toJson());
    return object;
}

Area Area::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    Area area;
    area.id = reader.requiredText(u"id");
    area.name = reader.requiredText(u"name");
    area.n = reader.count(u"n");
    // Children are checked one by one: with three kids of which one lacks its id, the area keeps
    // the other two. Its own count is taken from the wire and not recomputed from them.
    area.kids = reader.lossyList<TopicCount>(u"kids");
    return area;
}

QJsonObject Area::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("n"), n},
            {QStringLiteral("kids"), InsightsJson::records(kids)}};
}

// Holds the two counts as received and works out no difference or direction; whether a trend rises
// or fades depends on the list of the main block it was read into.
Trend Trend::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    Trend trend;
    trend.id = reader.requiredText(u"id");
    trend.name = reader.requiredText(u"name");
    trend.last12 = reader.count(u"last12");
    trend.prev12 = reader.count(u"prev12");
    return trend;
}

QJsonObject Trend::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("last12"), last12},
            {QStringLiteral("prev12"), prev12}};
}

Newcomer Newcomer::decode(const QJsonValue &value, const QString &path)
{
    const DatedTopic topic = DatedTopic::decode(value, path, u"first");
    // Positional, and id and name are both texts, so the order id, name, n, date has to be kept.
    return {topic.id, topic.name, topic.n, topic.date};
}

QJsonObject Newcomer::toJson() const
{
    return DatedTopic::toJson(id, name, n, u"first", first);
}

// Differs from Newcomer only in the date's key: an object with "first" instead of "last" still
// decodes, but with the default date.
Quiet Quiet::decode(const QJsonValue &value, const QString &path)
{
    const DatedTopic topic = DatedTopic::decode(value, path, u"last");
    return {topic.id, topic.name, topic.n, topic.date};
}

QJsonObject Quiet::toJson() const
{
    return DatedTopic::toJson(id, name, n, u"last", last);
}

// Has a second count, so the shared text-and-count helper does not fit. A missing "waiting" costs
// neither the name nor the main count.
IntentCount IntentCount::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    IntentCount intent;
    intent.name = reader.requiredText(u"name");
    intent.n = reader.count(u"n");
    intent.waiting = reader.count(u"waiting");
    return intent;
}

QJsonObject IntentCount::toJson() const
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("n"), n},
            {QStringLiteral("waiting"), waiting}};
}

// All counts are tolerant, which lets the main block show the remaining figures when one is
// malformed.
Depth Depth::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    Depth depth;
    depth.readingMinutes = reader.count(u"readingMinutes");
    depth.unreadArticles = reader.count(u"unreadArticles");
    depth.longReads = reader.count(u"longReads");
    depth.videoMinutes = reader.count(u"videoMinutes");
    depth.videos = reader.count(u"videos");
    // A card without id or title would throw; read as optional, it merely leaves longest unset.
    depth.longest = reader.optionalRecord<InsightCard>(u"longest");
    return depth;
}

QJsonObject Depth::toJson() const
{
    QJsonObject object {{QStringLiteral("readingMinutes"), readingMinutes},
                        {QStringLiteral("unreadArticles"), unreadArticles},
                        {QStringLiteral("longReads"), longReads},
                        {QStringLiteral("videoMinutes"), videoMinutes},
                        {QStringLiteral("videos"), videos}};
    // Written only when there is a card, so an unset one does not turn into an empty object that
    // would fail to decode.
    if (longest)
        object.insert(QStringLiteral("longest"), longest->toJson());
    return object;
}

SiteCount SiteCount::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    SiteCount site;
    site.name = reader.requiredText(u"name");
    site.n = reader.count(u"n");
    // Icon and date stay optional, which keeps an absent value apart from an empty text when the
    // record is written back.
    site.ic = reader.optionalText(u"ic");
    site.since = reader.optionalText(u"since");
    return site;
}

QJsonObject SiteCount::toJson() const
{
    QJsonObject object {{QStringLiteral("name"), name}, {QStringLiteral("n"), n}};
    InsightsJson::insertIfPresent(object, QStringLiteral("ic"), ic);
    InsightsJson::insertIfPresent(object, QStringLiteral("since"), since);
    return object;
}

// Lists and counts are independent: a malformed sender is dropped from its list while the received
// count stays as sent by the service.
Messages Messages::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    Messages messages;
    messages.items = reader.count(u"items");
    messages.sent = reader.count(u"sent");
    messages.received = reader.count(u"received");
    // The wire key is "self", unlike the member's name; toJson has to use the same short key.
    messages.selfNotes = reader.count(u"self");
    messages.senders = reader.lossyList<NameCount>(u"senders");
    messages.sentTo = reader.lossyList<NameCount>(u"sentTo");
    messages.chats = reader.lossyList<NameCount>(u"chats");
    return messages;
}

// Writes all seven keys, with empty lists as empty arrays. Whether the block appears at all is
// decided by the main block, which holds it as an optional.
QJsonObject Messages::toJson() const
{
    return {{QStringLiteral("items"), items},
            {QStringLiteral("sent"), sent},
            {QStringLiteral("received"), received},
            {QStringLiteral("self"), selfNotes},
            {QStringLiteral("senders"), InsightsJson::records(senders)},
            {QStringLiteral("sentTo"), InsightsJson::records(sentTo)},
            {QStringLiteral("chats"), InsightsJson::records(chats)}};
}

} // namespace mavix::InsightsMainRecords
