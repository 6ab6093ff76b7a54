/*
 * Turns stored items into the JSON that clients receive, in two shapes: a flat row for lists and a
 * full record with notes, tags, folders and received saves. Columns are read by position, so each
 * SELECT and the code reading it form a pair that must change together. Nullable text columns go
 * through textValue(), while columns read with a plain toString() turn NULL into an empty string.
 * The full record takes its own row first and then runs one further query per nested list, all
 * through the same store.
 */
#include "itemjson.h"

#include <QJsonArray>
#include <QSqlRecord>

namespace sample {

// Order matters here: rowJson() reads these as columns 0 to 19, so a new column belongs at the
// end, or every later index there shifts. The caller's query must name the items table "i". The
// subquery folds the tags into one text such as "topic:travel|intent:read", and yields NULL rather
// than an empty text for an item without tags.
const QString rowColumns = QStringLiteral(
    "i.id, i.kind, i.kind_id, i.canonical_url, i.raw_url, i.state, i.first_saved_at,"
    " i.last_saved_at, i.original_added_at, i.save_count, i.read_at, i.content_rating, i.title,"
    " i.description, i.gist, i.status, i.page_type, i.site_key, i.viewed_at,"
    " (SELECT group_concat(t.dimension || ':' || t.name, '|') FROM item_tags t"
    " WHERE t.item_id = i.id) AS tags");

// Keeps NULL and empty text apart: an empty string stays "", and only NULL becomes JSON null.
// Numbers come out as text too, which is why the counts bypass this function.
QJsonValue textValue(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

// Expects the query to stand on a row already, so call next() first; this function never moves it.
// Column 18 is viewed_at, of which only the presence is passed on, as "viewed"; ItemRoutes::item()
// is what sets it. "tags" stays the joined text from rowColumns, unlike the array of objects in
// itemDetailJson().
QJsonObject rowJson(const QSqlQuery &query)
{
    const auto text = [&](int column) {
        return textValue(query.value(column));
    };
    QJsonObject row {
        {QStringLiteral("id"), query.value(0).toString()},
        {QStringLiteral("kind"), query.value(1).toString()},
        {QStringLiteral("kind_id"), text(2)},
        {QStringLiteral("canonical_url"), text(3)},
        {QStringLiteral("raw_url"), text(4)},
        {QStringLiteral("state"), query.value(5).toString()},
        {QStringLiteral("first_saved_at"), query.value(6).toString()},
        {QStringLiteral("last_saved_at"), query.value(7).toString()},
        {QStringLiteral("original_added_at"), text(8)},
        {QStringLiteral("save_count"), query.value(9).toLongLong()},
        {QStringLiteral("read_at"), text(10)},
        {QStringLiteral("content_rating"), query.value(11).toString()},
        {QStringLiteral("title"), text(12)},
        {QStringLiteral("description"), text(13)},
        {QStringLiteral("gist"), text(14)},
        {QStringLiteral("status"), query.value(15).toString()},
        {QStringLiteral("page_type"), text(16)},
        {QStringLiteral("site_key"), text(17)},
        {QStringLiteral("viewed"), !query.value(18).isNull()},
        {QStringLiteral("tags"), text(19)},
        {QStringLiteral("icon_url"), QJsonValue::Null},
    };
    return row;
}

namespace {

// Oldest note first. The id settles the order of notes with the same created_at, so repeated
// requests list them alike.
QJsonArray notesOf(const SampleStore &store, const QString &id)
{
    QJsonArray notes;
    QSqlQuery query = store.run(QStringLiteral("SELECT id, body, created_at FROM notes"
                                               " WHERE item_id = ? ORDER BY created_at, id"),
                                {id});
    while (query.next())
        notes.append(QJsonObject {{QStringLiteral("id"), query.value(0).toString()},
                                  {QStringLiteral("body"), query.value(1).toString()},
                                  {QStringLiteral("created_at"), query.value(2).toString()}});
    return notes;
}

// The query sets no order, so nothing may depend on the sequence of the tags.
QJsonArray tagsOf(const SampleStore &store, const QString &id)
{
    QJsonArray tags;
    QSqlQuery query = store.run(
        QStringLiteral("SELECT tag_id, path, source, dimension FROM item_tags WHERE item_id = ?"),
        {id});
    while (query.next())
        tags.append(QJsonObject {{QStringLiteral("id"), query.value(0).toString()},
                                 {QStringLiteral("path"), query.value(1).toString()},
                                 {QStringLiteral("source"), query.value(2).toString()},
                                 {QStringLiteral("dimension"), query.value(3).toString()}});
    return tags;
}

// The inner join leaves out a folder_items row whose folder no longer exists. Folders come in the
// order of their position, not of their names.
QJsonArray foldersOf(const SampleStore &store, const QString &id)
{
    QJsonArray folders;
    QSqlQuery query = store.run(QStringLiteral("SELECT f.id, f.name FROM folder_items fi"
                                               " JOIN folders f ON f.id = fi.folder_id"
                                               " WHERE fi.item_id = ? ORDER BY f.position"),
                                {id});
    while (query.next())
        folders.append(QJsonObject {{QStringLiteral("id"), query.value(0).toString()},
                                    {QStringLiteral("name"), query.value(1).toString()}});
    return folders;
}

QJsonArray receivedSavesOf(const SampleStore &store, const QString &id)
{
    // These names pair with the SELECT below by position: keys[0] goes with column 0, keys[8] with
    // received_at. Adding a column means changing this array, the SELECT and the loop's bound of 9
    // together.
    static const char *const keys[]
        = {"id",          "source",  "device",       "client",
           "client_name", "surface", "import_label", "import_folder_path",
           "received_at"};
    QJsonArray saves;
    QSqlQuery query = store.run(
        QStringLiteral("SELECT id, source, device, client, client_name, surface, import_label,"
                       " import_folder_path, received_at FROM received_saves WHERE item_id = ?"
                       " ORDER BY received_at DESC"),
        {id});
    while (query.next()) {
        QJsonObject save;
        for (int column = 0; column < 9; ++column) {
            // A NULL column leaves its key out altogether, where the rest of the record would show
            // null. A save without a device therefore has no "device" key, and readers must test
            // for presence.
            if (!query.value(column).isNull())
                save.insert(QLatin1String(keys[column]), query.value(column).toString());
        }
        saves.append(save);
    }
    return saves;
}

} // namespace

// Looks the item up by id and builds the record from columns 0 to 24 in the order of the SELECT.
// The *_json columns are handed on as text and not parsed, so an empty list arrives as the string
// "[]".
QJsonObject itemDetailJson(const ServiceContext &context, const QString &id)
{
    QSqlQuery query = context.store.run(
        QStringLiteral("SELECT id, kind, kind_id, canonical_url, image_url, state, content_rating,"
                       " first_saved_at, last_saved_at, original_added_at, save_count, read_at,"
                       " title, description, gist, summary, lang, refreshing, is_not_json,"
                       " key_points_json, recall_phrases_json, page_type, status, status_reason,"
                       " site_key FROM items WHERE id = ?"),
        {id});
    // Returning here also spares the four nested queries. ItemRoutes::item() checks the id
    // beforehand, so its callers get a 404 rather than an empty object.
    if (!query.next())
        return {};
    const auto text = [&](int column) {
        return textValue(query.value(column));
    };
    return QJsonObject {
        {QStringLiteral("id"), query.value(0).toString()},
        {QStringLiteral("kind"), query.value(1).toString()},
        {QStringLiteral("kind_id"), text(2)},
        {QStringLiteral("icon_url"), QJsonValue::Null},
        {QStringLiteral("canonical_url"), text(3)},
        {QStringLiteral("image_url"), text(4)},
        {QStringLiteral("state"), query.value(5).toString()},
        {QStringLiteral("content_rating"), query.value(6).toString()},
        {QStringLiteral("first_saved_at"), text(7)},
        {QStringLiteral("last_saved_at"), query.value(8).toString()},
        {QStringLiteral("original_added_at"), text(9)},
        {QStringLiteral("save_count"), query.value(10).toLongLong()},
        {QStringLiteral("read_at"), text(11)},
        {QStringLiteral("title"), text(12)},
        {QStringLiteral("description"), text(13)},
        {QStringLiteral("gist"), text(14)},
        {QStringLiteral("summary"), text(15)},
        {QStringLiteral("lang"), text(16)},
        {QStringLiteral("refreshing"), query.value(17).toInt() != 0},
        {QStringLiteral("is_not_json"), text(18)},
        {QStringLiteral("key_points_json"), text(19)},
        {QStringLiteral("recall_phrases_json"), text(20)},
        {QStringLiteral("page_type"), text(21)},
        {QStringLiteral("status"), query.value(22).toString()},
        {QStringLiteral("status_reason"), text(23)},
        {QStringLiteral("site_key"), text(24)},
        {QStringLiteral("notes"), notesOf(context.store, id)},
        {QStringLiteral("tags"), tagsOf(context.store, id)},
        {QStringLiteral("folders"), foldersOf(context.store, id)},
        {QStringLiteral("received_saves"), receivedSavesOf(context.store, id)},
    };
}

} // namespace sample
