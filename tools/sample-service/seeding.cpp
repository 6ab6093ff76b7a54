/*
 * Turns two JSON fixtures into the rows and meta values of a store. The shift in days is worked
 * out first and serves both fixtures, so their dates keep their distances from each other. One
 * transaction then writes topics, lists, kinds and folders, then imports, items with their tags,
 * notes and saves, the plan and the meta values. The first step hands its lookups to the item
 * step, which needs them for the tags, so that order must hold. Items beyond the fixtures' own
 * number are altered copies.
 */
#include "seeding.h"

#include "samplestore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace sample {

namespace {

// Text that does not parse gives a null document, so broken JSON ends in the second error just
// like a top-level array. seedLibrary calls this before its transaction, so either error comes
// before the first write.
QJsonObject readFixture(const QString &name)
{
    QFile file(QStringLiteral(":/seed/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("a seed fixture is missing");
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        throw std::runtime_error("a seed fixture is not a JSON object");
    return document.object();
}

// Moves the fixtures' dates to now.
class DateShift
{
public:
    // The division drops the part of a day: from 1 March 12:00 to 11 March 11:00 is 860,400
    // seconds, and m_days becomes 9. With now later than the anchor, a date equal to the anchor
    // lands less than a day before now and never after it.
    DateShift(const QString &anchor, const QDateTime &now)
        : m_days(fromIsoText(anchor).secsTo(now) / 86400)
    {
    }

    // Adds whole days, so the time of day stays: with m_days 9, 1 March 08:30 becomes 10 March
    // 08:30. A missing or null date gives a null text for SQL NULL, so callers can pass optional
    // dates unchecked.
    QVariant operator()(const QJsonValue &value) const
    {
        if (!value.isString())
            return QVariant(QMetaType(QMetaType::QString));
        return isoText(fromIsoText(value.toString()).addDays(m_days));
    }
    // For dates without a time. Text that is not an ISO date gives an empty string.
    QString day(const QString &text) const
    {
        return QDate::fromString(text, Qt::ISODate).addDays(m_days).toString(Qt::ISODate);
    }

private:
    // Negative when now is a day or more before the anchor; dates then move back.
    qint64 m_days;
};

// An empty string stays an empty string; a value that is not a string, a missing key included,
// becomes NULL.
QVariant textOrNull(const QJsonValue &value)
{
    return value.isString() ? QVariant(value.toString()) : QVariant(QMetaType(QMetaType::QString));
}

// An empty array is stored as "[]" and a missing one as NULL, so the two stay apart.
QVariant jsonText(const QJsonValue &value)
{
    if (!value.isArray())
        return QVariant(QMetaType(QMetaType::QString));
    return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}

// Fixture items name their topics by id but their lists by name, hence the different directions of
// the maps.
struct Vocabulary
{
    QHash<QString, QString> topicPaths; // id -> "Parent/Child"
    QHash<QString, QString> topicNames;
    QHash<QString, QString> listIDs; // name -> id
};

Vocabulary seedNames(const SampleStore &store, const QJsonObject &library)
{
    Vocabulary words;
    // One counter runs through parents and children: a parent with two children takes 0, 1 and 2,
    // and the next parent 3. Sorted by position, children follow their parent.
    int position = 0;
    for (const QJsonValue &parent : library.value(u"topics").toArray()) {
        const QString parentID = parent[u"id"].toString();
        const QString parentName = parent[u"name"].toString();
        store.run(QStringLiteral("INSERT INTO topics VALUES (?, ?, NULL, ?)"),
                  {parentID, parentName, position++});
        words.topicPaths.insert(parentID, parentName);
        words.topicNames.insert(parentID, parentName);
        for (const QJsonValue &child : parent[u"children"].toArray()) {
            const QString childID = child[u"id"].toString();
            const QString childName = child[u"name"].toString();
            store.run(QStringLiteral("INSERT INTO topics VALUES (?, ?, ?, ?)"),
                      {childID, childName, parentID, position++});
            words.topicPaths.insert(childID, parentName + u'/' + childName);
            words.topicNames.insert(childID, childName);
        }
    }
    position = 0;
    for (const QJsonValue &list : library.value(u"lists").toArray()) {
        store.run(QStringLiteral("INSERT INTO lists VALUES (?, ?, ?)"),
                  {list[u"id"].toString(), list[u"name"].toString(), position++});
        words.listIDs.insert(list[u"name"].toString(), list[u"id"].toString());
    }
    for (const QJsonValue &kind : library.value(u"kinds").toArray())
        store.run(QStringLiteral("INSERT INTO kinds VALUES (?, ?)"),
                  {kind[u"id"].toString(), kind[u"label"].toString()});
    position = 0;
    // A folder without a parent_id gets NULL there. Positions follow the fixture's order, whatever
    // a folder's depth.
    for (const QJsonValue &folder : library.value(u"folders").toArray())
        store.run(QStringLiteral("INSERT INTO folders VALUES (?, ?, ?, ?)"),
                  {folder[u"id"].toString(), folder[u"name"].toString(),
                   textOrNull(folder[u"parent_id"]), position++});
    return words;
}

// Takes fixture items and invented copies alike. Their dates are still relative to the anchor, and
// this is the one place where shift moves them.
void seedItem(const SampleStore &store, const QJsonObject &item, const Vocabulary &words,
              const DateShift &shift)
{
    const QString id = item[u"id"].toString();
    const QVariant readAt = shift(item[u"read_at"]);
    // The fixture only flags an item as viewed, so viewed_at borrows the shifted last_saved_at;
    // otherwise it is NULL.
    const bool viewed = item[u"viewed"].toBool();
    // Values are bound by position, so the columns, the 29 marks and the values must change
    // together and in the same order. save_count is the number of saves but at least 1, so an item
    // listed without saves still counts as saved once.
    store.run(
        QStringLiteral(
            "INSERT INTO items (id, kind, kind_id, canonical_url, raw_url, title, description,"
            " gist, summary, key_points_json, recall_phrases_json, is_not_json, page_type,"
            " site_key, lang, state, content_rating, status, first_saved_at, last_saved_at,"
            " original_added_at, save_count, read_at, opened, viewed_at, dead, held,"
            " import_id, import_folder_path)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
            " ?, ?, ?, ?)"),
        {id,
         item[u"kind"].toString(),
         textOrNull(item[u"kind_id"]),
         textOrNull(item[u"canonical_url"]),
         textOrNull(item[u"raw_url"]),
         textOrNull(item[u"title"]),
         textOrNull(item[u"description"]),
         textOrNull(item[u"gist"]),
         textOrNull(item[u"summary"]),
         jsonText(item[u"key_points"]),
         jsonText(item[u"recall_phrases"]),
         jsonText(item[u"is_not"]),
         textOrNull(item[u"page_type"]),
         textOrNull(item[u"site_key"]),
         textOrNull(item[u"lang"]),
         item[u"state"].toString(),
         item[u"content_rating"].toString(),
         item[u"status"].toString(),
         shift(item[u"first_saved_at"]),
         shift(item[u"last_saved_at"]),
         shift(item[u"original_added_at"]),
         qMax(1, int(item[u"saves"].toArray().size())),
         readAt,
         item[u"opened"].toInt(),
         viewed ? shift(item[u"last_saved_at"]) : QVariant(),
         item[u"dead"].toBool() ? 1 : 0,
         item[u"held"].toBool() ? 1 : 0,
         textOrNull(item[u"import_id"]),
         textOrNull(item[u"import_folder_path"])});

    for (const QJsonValue &topic : item[u"topics"].toArray()) {
        const QString topicID = topic.toString();
        store.run(QStringLiteral("INSERT INTO item_tags VALUES (?, 'topic', ?, ?, ?, 'librarian')"),
                  {id, topicID, words.topicPaths.value(topicID), words.topicNames.value(topicID)});
    }
    // Intents come as list names: the id is looked up and the name fills both text columns. The
    // list view matches on this name, so it has to equal the list's own.
    for (const QJsonValue &intent : item[u"intents"].toArray()) {
        const QString name = intent.toString();
        store.run(QStringLiteral("INSERT INTO item_tags VALUES (?, 'intent', ?, ?, ?, 'user')"),
                  {id, words.listIDs.value(name), name, name});
    }
    for (const QJsonValue &folder : item[u"folders"].toArray())
        store.run(QStringLiteral("INSERT INTO folder_items VALUES (?, ?)"),
                  {folder.toString(), id});
    // Ids of notes and saves come from newID and not from the fixture, so copies of one item do
    // not carry over the same ids.
    for (const QJsonValue &note : item[u"notes"].toArray())
        store.run(QStringLiteral("INSERT INTO notes VALUES (?, ?, ?, ?, 'web', NULL)"),
                  {newID(QStringLiteral("nte_")), id, note[u"body"].toString(),
                   shift(note[u"created_at"])});
    for (const QJsonValue &save : item[u"saves"].toArray())
        store.run(
            QStringLiteral("INSERT INTO received_saves VALUES (?, ?, ?, ?, ?, NULL, ?, ?, ?, ?)"),
            {newID(QStringLiteral("rcv_")), id, textOrNull(save[u"source"]),
             textOrNull(save[u"device"]), textOrNull(save[u"client"]), textOrNull(save[u"surface"]),
             textOrNull(save[u"import_label"]), textOrNull(save[u"import_folder_path"]),
             shift(save[u"received_at"])});
}

// An invented save made from a fixture's item in round `round` (1, 2, ...) through the
// fixtures: a new id and address, the title numbered, every date `round` days earlier.
QJsonObject inventedCopy(QJsonObject item, qsizetype number, qsizetype round)
{
    // Works before the shift: in round 2 with m_days 9, a date ends up 7 days later than in the
    // fixture.
    const auto earlier = [round](const QJsonValue &value) -> QJsonValue {
        if (!value.isString())
            return value;
        return isoText(fromIsoText(value.toString()).addDays(-round));
    };
    const QString suffix = QStringLiteral("-") + QString::number(round);
    // The number is the item's place in the whole library, counted from 1, so copies of different
    // items differ too: 41 gives "itm_inv_000041". Six digits is the least width; larger numbers
    // get longer.
    item[u"id"] = QStringLiteral("itm_inv_%1").arg(number, 6, 10, QLatin1Char('0'));
    for (const QLatin1String key : {QLatin1String("canonical_url"), QLatin1String("raw_url")}) {
        if (item[key].isString())
            item[key] = item[key].toString() + suffix;
    }
    if (item[u"title"].isString())
        item[u"title"] = item[u"title"].toString() + QStringLiteral(" (") + QString::number(round)
            + QLatin1Char(')');
    for (const QLatin1String key : {QLatin1String("first_saved_at"), QLatin1String("last_saved_at"),
                                    QLatin1String("original_added_at"), QLatin1String("read_at")})
        item[key] = earlier(item[key]);
    // The date under `dateKey` of each object listed under `listKey`, made earlier.
    const auto earlierEach = [&item, &earlier](QLatin1String listKey, QLatin1String dateKey) {
        // toArray and toObject give copies, so each changed entry goes back into the list and the
        // list into the item; otherwise the new dates would be lost. A missing list becomes an
        // empty one, for which seedItem adds no rows.
        QJsonArray list = item[listKey].toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject entry = list[i].toObject();
            entry[dateKey] = earlier(entry[dateKey]);
            list[i] = entry;
        }
        item[listKey] = list;
    };
    earlierEach(QLatin1String("saves"), QLatin1String("received_at"));
    earlierEach(QLatin1String("notes"), QLatin1String("created_at"));
    return item;
}

// All usage days move by the same number of days, so two different days cannot fall on one.
// Missing counts are read as 0.
void seedPlan(const SampleStore &store, const QJsonObject &billing, const DateShift &shift)
{
    for (const QJsonValue &grant : billing.value(u"grants").toArray())
        store.run(QStringLiteral("INSERT INTO grants VALUES (?, ?, ?, ?, ?, ?)"),
                  {grant[u"id"].toString(), grant[u"kind"].toString(),
                   grant[u"links_total"].toInteger(), grant[u"links_used"].toInteger(),
                   shift(grant[u"starts_at"]), shift(grant[u"expires_at"])});
    for (const QJsonValue &day : billing.value(u"usage").toArray())
        store.run(QStringLiteral("INSERT INTO usage VALUES (?, ?, ?, ?, ?)"),
                  {shift.day(day[u"day"].toString()), day[u"drebed"].toInteger(),
                   day[u"rereads"].toInteger(), day[u"reads"].toInteger(),
                   day[u"searches"].toInteger()});
    const QJsonObject allTime = billing.value(u"all_time").toObject();
    store.setMeta(QStringLiteral("allTimeSaved"), QString::number(allTime[u"saved"].toInteger()));
    store.setMeta(QStringLiteral("allTimeDrebed"), QString::number(allTime[u"drebed"].toInteger()));
}

} // namespace

void seedLibrary(const SampleStore &store, const QDateTime &now, std::optional<qsizetype> items)
{
    const QJsonObject library = readFixture(QStringLiteral("library.json"));
    const QJsonObject extras = readFixture(QStringLiteral("extras.json"));
    // The anchor comes from library.json alone, so the dates in extras.json have to be written
    // against the same one.
    const DateShift shift(library.value(u"anchor").toString(), now);

    store.transaction([&] {
        const Vocabulary words = seedNames(store, library);
        int position = 0;
        for (const QJsonValue &import : library.value(u"imports").toArray())
            store.run(QStringLiteral("INSERT INTO imports VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {import[u"id"].toString(), import[u"source"].toString(),
                       textOrNull(import[u"kind"]), import[u"status"].toString(),
                       shift(import[u"created_at"]), import[u"label"].toString(), position++});
        const QJsonArray fixtures = library.value(u"items").toArray();
        const qsizetype total = items.value_or(fixtures.size());
        // Goes round the fixtures: with 40 of them, n = 95 takes the one at index 15 in round 2
        // with number 96, while n below 40 gives them unaltered. The isEmpty test guards the
        // modulo and the division against zero. A total of 0 writes no items.
        for (qsizetype n = 0; n < total && !fixtures.isEmpty(); ++n) {
            const QJsonObject fixture = fixtures.at(n % fixtures.size()).toObject();
            const qsizetype round = n / fixtures.size();
            seedItem(store, round == 0 ? fixture : inventedCopy(fixture, n + 1, round), words,
                     shift);
        }
        seedPlan(store, extras.value(u"billing").toObject(), shift);

        // Devices every new account starts with, so a new machine has something to merge into.
        QJsonArray devices = library.value(u"devices").toArray();
        for (qsizetype i = 0; i < devices.size(); ++i) {
            QJsonObject device = devices[i].toObject();
            // A device without a date gets an empty string here, not a JSON null, because the null
            // value is turned into a QString.
            device.insert(QStringLiteral("last_seen_at"),
                          shift(device[u"last_seen_at"]).toString());
            devices[i] = device;
        }
        store.setMeta(QStringLiteral("startingDevices"),
                      QString::fromUtf8(QJsonDocument(devices).toJson(QJsonDocument::Compact)));
        // A missing "insights" is stored as "{}", so the value is a JSON object either way.
        store.setMeta(QStringLiteral("insightsExtras"),
                      QString::fromUtf8(QJsonDocument(extras.value(u"insights").toObject())
                                            .toJson(QJsonDocument::Compact)));
        // Keeps the moment from which the shift was reckoned.
        store.setMeta(QStringLiteral("seeded"), isoText(now));
    });
}

} // namespace sample
