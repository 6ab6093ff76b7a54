/*
 * Decodes one saved item with its notes, tags, folders and received saves, and writes it back
 * under the same wire keys. Decoding is strict where InsightsReader is tolerant: a required text
 * that is missing or of the wrong type throws DecodingError. Three fields hold JSON arrays as raw
 * text; they are kept untouched by decode and toJson and parsed only when keyPoints, recallPhrases
 * or isNot is called. The hash functions at the end let notes, folders and tags be used in Qt's
 * hashed containers.
 */
#include "itemdetail.h"

#include "records/jsonreader.h"
#include "records/jsonwriting.h"
#include "records/recordhash.h"
#include "records/webaddress.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace mavix {

namespace {

// Parses text that itself holds a JSON array of strings, all or nothing. Absent text, a parse
// error, another top-level type and an empty array all give an empty list, so callers cannot tell
// these apart.
QStringList stringArray(const std::optional<QString> &json)
{
    if (!json)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    QStringList strings;
    const QJsonArray array = document.array();
    strings.reserve(array.size());
    for (const QJsonValue &value : array) {
        // One element that is no string discards those already collected: ["a", 1] gives an empty
        // list, not "a" alone.
        if (!value.isString())
            return {};
        strings.append(value.toString());
    }
    return strings;
}

} // namespace

Note Note::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    Note note;
    note.id = json.string(u"id");
    note.body = json.string(u"body");
    note.createdAt = json.string(u"created_at");
    return note;
}

QJsonObject Note::toJson() const
{
    return {{QLatin1String("id"), id},
            {QLatin1String("body"), body},
            {QLatin1String("created_at"), createdAt}};
}

ItemFolder ItemFolder::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    // The values fill the fields by position, so this order must match the declaration of
    // ItemFolder; swapping two strings would still compile.
    return {json.string(u"id"), json.string(u"name")};
}

QJsonObject ItemFolder::toJson() const
{
    return {{QLatin1String("id"), id}, {QLatin1String("name"), name}};
}

ItemTag ItemTag::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    ItemTag tag;
    tag.id = json.string(u"id");
    // tag.path is the tag's own wire value, while the parameter path is the position in the JSON
    // that errors name.
    tag.path = json.string(u"path");
    tag.source = json.string(u"source");
    tag.dimension = json.optionalString(u"dimension");
    return tag;
}

QJsonObject ItemTag::toJson() const
{
    QJsonObject object {{QLatin1String("id"), id},
                        {QLatin1String("path"), path},
                        {QLatin1String("source"), source}};
    putOptional(object, QLatin1String("dimension"), dimension);
    return object;
}

ItemDetail ItemDetail::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    ItemDetail detail;
    detail.id = json.string(u"id");
    detail.iconUrl = json.optionalString(u"icon_url");
    detail.imageUrl = json.optionalString(u"image_url");
    detail.kind = json.string(u"kind");
    detail.canonicalUrl = json.optionalString(u"canonical_url");
    detail.state = json.string(u"state");
    detail.contentRating = json.string(u"content_rating");
    detail.firstSavedAt = json.optionalString(u"first_saved_at");
    detail.lastSavedAt = json.string(u"last_saved_at");
    detail.originalAddedAt = json.optionalString(u"original_added_at");
    detail.saveCount = json.integer(u"save_count");
    detail.readAt = json.optionalString(u"read_at");
    detail.title = json.optionalString(u"title");
    detail.description = json.optionalString(u"description");
    detail.gist = json.optionalString(u"gist");
    detail.summary = json.optionalString(u"summary");
    detail.lang = json.optionalString(u"lang");
    detail.refreshing = json.optionalBoolean(u"refreshing");
    // The three *_json fields are taken as plain text, so broken JSON inside them does not fail
    // the record; it shows up later as an empty list.
    detail.isNotJson = json.optionalString(u"is_not_json");
    detail.keyPointsJson = json.optionalString(u"key_points_json");
    detail.recallPhrasesJson = json.optionalString(u"recall_phrases_json");
    detail.pageType = json.optionalString(u"page_type");
    detail.status = json.string(u"status");
    detail.statusReason = json.optionalString(u"status_reason");
    detail.siteKey = json.optionalString(u"site_key");
    detail.notes = json.list(u"notes", &Note::decode);
    detail.tags = json.list(u"tags", &ItemTag::decode);
    // folders and receivedSaves are optional lists: an absent key stays distinct from an empty
    // list, and toJson relies on that difference.
    detail.folders = json.optionalList(u"folders", &ItemFolder::decode);
    detail.receivedSaves = json.optionalList(u"received_saves", &ReceivedSave::decode);
    return detail;
}

QJsonObject ItemDetail::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1String("id"), id);
    // Optional fields go through putOptional and required ones through insert. A field added to
    // decode needs its line here under the same key, or it is lost on a round trip.
    putOptional(object, QLatin1String("icon_url"), iconUrl);
    putOptional(object, QLatin1String("image_url"), imageUrl);
    object.insert(QLatin1String("kind"), kind);
    putOptional(object, QLatin1String("canonical_url"), canonicalUrl);
    object.insert(QLatin1String("state"), state);
    object.insert(QLatin1String("content_rating"), contentRating);
    putOptional(object, QLatin1String("first_saved_at"), firstSavedAt);
    object.insert(QLatin1String("last_saved_at"), lastSavedAt);
    putOptional(object, QLatin1String("original_added_at"), originalAddedAt);
    object.insert(QLatin1String("save_count"), saveCount);
    putOptional(object, QLatin1String("read_at"), readAt);
    putOptional(object, QLatin1String("title"), title);
    putOptional(object, QLatin1String("description"), description);
    putOptional(object, QLatin1String("gist"), gist);
    putOptional(object, QLatin1String("summary"), summary);
    putOptional(object, QLatin1String("lang"), lang);
    putOptional(object, QLatin1String("refreshing"), refreshing);
    putOptional(object, QLatin1String("is_not_json"), isNotJson);
    putOptional(object, QLatin1String("key_points_json"), keyPointsJson);
    putOptional(object, QLatin1String("recall_phrases_json"), recallPhrasesJson);
    putOptional(object, QLatin1String("page_type"), pageType);
    object.insert(QLatin1String("status"), status);
    putOptional(object, QLatin1String("status_reason"), statusReason);
    putOptional(object, QLatin1String("site_key"), siteKey);
    // notes and tags are required lists, so they are written even when empty, as [].
    object.insert(QLatin1String("notes"), toJsonArray(notes));
    object.insert(QLatin1String("tags"), toJsonArray(tags));
    // Writes [] for a list that is present but empty and leaves the key out when there was none.
    if (folders)
        object.insert(QLatin1String("folders"), toJsonArray(*folders));
    if (receivedSaves)
        object.insert(QLatin1String("received_saves"), toJsonArray(*receivedSaves));
    return object;
}

// Parses the stored text again on each call, as recallPhrases and isNot do, so a caller that needs
// the list repeatedly should keep the result.
QStringList ItemDetail::keyPoints() const
{
    return stringArray(keyPointsJson);
}

QStringList ItemDetail::recallPhrases() const
{
    return stringArray(recallPhrasesJson);
}

QStringList ItemDetail::isNot() const
{
    return stringArray(isNotJson);
}

// Only canonicalUrl is considered, with no fallback to the icon or image address; webAddress
// decides whether it yields a URL.
std::optional<QUrl> ItemDetail::openURL() const
{
    return webAddress(canonicalUrl);
}

// The three statuses count as working whatever refreshing says. For any other status, unknown ones
// included, refreshing decides, and an unset flag means false. The comparison is exact, so "Saved"
// is not "saved".
bool ItemDetail::isWorking() const
{
    if (status == QLatin1String("saved") || status == QLatin1String("reading")
        || status == QLatin1String("enriching"))
        return true;
    return refreshing.value_or(false);
}

// Qt's hashed containers need equal values to have equal hashes, so the fields hashed here must be
// ones that equality compares too. The same holds for the two overloads below.
size_t qHash(const Note &note, size_t seed)
{
    return hashFields(seed, note.id, note.body, note.createdAt);
}

size_t qHash(const ItemFolder &folder, size_t seed)
{
    return hashFields(seed, folder.id, folder.name);
}

size_t qHash(const ItemTag &tag, size_t seed)
{
    // dimension is hashed as an optional, so hashFields must accept std::optional as well as plain
    // strings.
    return hashFields(seed, tag.id, tag.path, tag.source, tag.dimension);
}

} // namespace mavix
