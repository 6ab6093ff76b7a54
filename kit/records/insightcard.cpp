/*
 * Converts the small insights records, cards and named counts, between JSON and values. Each
 * decode wraps the value in a reader that knows the path, then pulls the fields by wire key; a
 * missing required text throws, while a bad count or optional text is tolerated. The records made
 * of one text and one count share a single helper and differ only in their keys.
 */
#include "insightcard.h"

#include "records/insightsreader.h"

namespace mavix {

InsightCard InsightCard::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    InsightCard card;
    card.id = reader.requiredText(u"id");
    card.title = reader.requiredText(u"t");
    card.gist = reader.optionalText(u"g");
    card.site = reader.optionalText(u"s");
    card.icon = reader.optionalText(u"ic");
    card.image = reader.optionalText(u"im");
    card.kind = reader.optionalText(u"k");
    card.at = reader.optionalText(u"at");
    // Kept optional rather than defaulted to 0, so that an absent marker is not written back as a
    // number.
    card.dead = reader.optionalCount(u"dead");
    return card;
}

QJsonObject InsightCard::toJson() const
{
    // The two required texts are written even when empty; the optional fields follow only when
    // they hold a value.
    QJsonObject object {{QStringLiteral("id"), id}, {QStringLiteral("t"), title}};
    InsightsJson::insertIfPresent(object, QStringLiteral("g"), gist);
    InsightsJson::insertIfPresent(object, QStringLiteral("s"), site);
    InsightsJson::insertIfPresent(object, QStringLiteral("ic"), icon);
    InsightsJson::insertIfPresent(object, QStringLiteral("im"), image);
    InsightsJson::insertIfPresent(object, QStringLiteral("k"), kind);
    InsightsJson::insertIfPresent(object, QStringLiteral("at"), at);
    InsightsJson::insertIfPresent(object, QStringLiteral("dead"), dead);
    return object;
}

// The keys come from the caller: with "name" and "n", {"name": "pdf", "n": 3} gives text "pdf" and
// n 3.
TextAndCount TextAndCount::decode(const QJsonValue &value, const QString &path, QStringView textKey,
                                  QStringView countKey)
{
    const InsightsReader reader(value, path);
    TextAndCount result;
    result.text = reader.requiredText(textKey);
    result.n = reader.count(countKey);
    return result;
}

QJsonObject TextAndCount::toJson(QStringView textKey, const QString &text, QStringView countKey,
                                 qint64 n)
{
    return {{textKey.toString(), text}, {countKey.toString(), n}};
}

NameCount NameCount::decode(const QJsonValue &value, const QString &path)
{
    const TextAndCount decoded = TextAndCount::decode(value, path, u"name", u"n");
    // Filled by position, so this relies on the text being declared before the count.
    return {decoded.text, decoded.n};
}

QJsonObject NameCount::toJson() const
{
    return TextAndCount::toJson(u"name", name, u"n", n);
}

YearN YearN::decode(const QJsonValue &value, const QString &path)
{
    const TextAndCount decoded = TextAndCount::decode(value, path, u"y", u"n");
    return {decoded.text, decoded.n};
}

QJsonObject YearN::toJson() const
{
    return TextAndCount::toJson(u"y", y, u"n", n);
}

// Has an id besides the text and count, so it can't use the shared helper.
TopicCount TopicCount::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    TopicCount topic;
    topic.id = reader.requiredText(u"id");
    topic.name = reader.requiredText(u"name");
    topic.n = reader.count(u"n");
    return topic;
}

QJsonObject TopicCount::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("n"), n}};
}

} // namespace mavix
