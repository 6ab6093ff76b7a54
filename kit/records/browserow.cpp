#include "browserow.h"

#include "records/jsonreader.h"
#include "records/jsonwriting.h"
#include "records/recordhash.h"
#include "records/webaddress.h"

#include <algorithm>
#include <array>

namespace mavix {

namespace {

// kind_id: a text gives the kind; null says "no kind". Any other value, or no key, tells
// nothing, and never fails the row.
void readKind(const QJsonValue &kindId, BrowseRow &row)
{
    if (kindId.isString()) {
        row.kindId = kindId.toString();
        row.kindKnown = true;
    } else if (kindId.isNull()) {
        row.kindKnown = true;
    }
}

// viewed: a whole number (> 0 means viewed) or a boolean; else a whole number under "opened"
// that is > 0 marks the row viewed. Anything else leaves it unknown, and never fails the row.
void readViewed(const QJsonValue &viewed, const QJsonValue &opened, BrowseRow &row)
{
    if (JsonReader::isWholeNumber(viewed)) {
        row.viewed = JsonReader::toInteger(viewed, QString()) > 0;
        return;
    }
    if (viewed.isBool()) {
        row.viewed = viewed.toBool();
        return;
    }
    if (JsonReader::isWholeNumber(opened) && JsonReader::toInteger(opened, QString()) > 0)
        row.viewed = true;
}

BrowseRow decodeStrictly(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    BrowseRow row;
    row.id = json.string(u"id");
    row.iconUrl = json.optionalString(u"icon_url");
    row.kind = json.string(u"kind");
    row.canonicalUrl = json.optionalString(u"canonical_url");
    row.state = json.string(u"state");
    row.firstSavedAt = json.string(u"first_saved_at");
    row.lastSavedAt = json.string(u"last_saved_at");
    row.originalAddedAt = json.optionalString(u"original_added_at");
    row.saveCount = json.integer(u"save_count");
    row.readAt = json.optionalString(u"read_at");
    row.contentRating = json.string(u"content_rating");
    row.title = json.optionalString(u"title");
    row.description = json.optionalString(u"description");
    row.gist = json.optionalString(u"gist");
    row.status = json.string(u"status");
    row.pageType = json.optionalString(u"page_type");
    row.siteKey = json.optionalString(u"site_key");
    row.rawUrl = json.optionalString(u"raw_url");
    row.tags = json.optionalString(u"tags");
    readKind(json.object().value(QLatin1String("kind_id")), row);
    readViewed(json.object().value(QLatin1String("viewed")),
               json.object().value(QLatin1String("opened")), row);
    return row;
}

// The row's wire keys in ascending order, so one pass over the object finds each field by a
// binary search instead of one object lookup per field.
enum class Field {
    canonicalUrl,
    contentRating,
    description,
    firstSavedAt,
    gist,
    iconUrl,
    id,
    kind,
    kindId,
    lastSavedAt,
    opened,
    originalAddedAt,
    pageType,
    rawUrl,
    readAt,
    saveCount,
    siteKey,
    state,
    status,
    tags,
    title,
    viewed,
    count
};
constexpr std::array<QLatin1StringView, static_cast<size_t>(Field::count)> fieldKeys {
    QLatin1StringView("canonical_url"),
    QLatin1StringView("content_rating"),
    QLatin1StringView("description"),
    QLatin1StringView("first_saved_at"),
    QLatin1StringView("gist"),
    QLatin1StringView("icon_url"),
    QLatin1StringView("id"),
    QLatin1StringView("kind"),
    QLatin1StringView("kind_id"),
    QLatin1StringView("last_saved_at"),
    QLatin1StringView("opened"),
    QLatin1StringView("original_added_at"),
    QLatin1StringView("page_type"),
    QLatin1StringView("raw_url"),
    QLatin1StringView("read_at"),
    QLatin1StringView("save_count"),
    QLatin1StringView("site_key"),
    QLatin1StringView("state"),
    QLatin1StringView("status"),
    QLatin1StringView("tags"),
    QLatin1StringView("title"),
    QLatin1StringView("viewed")};

using FieldValues = std::array<QJsonValue, static_cast<size_t>(Field::count)>;

bool required(const FieldValues &values, Field field, QString &out)
{
    const QJsonValue &value = values[static_cast<size_t>(field)];
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool optional(const FieldValues &values, Field field, std::optional<QString> &out)
{
    const QJsonValue &value = values[static_cast<size_t>(field)];
    if (value.isString())
        out = value.toString();
    return value.isString() || value.isNull() || value.isUndefined();
}

// The common case in one pass: every field well formed. Gives none at the first problem, and
// the strict decoder then names it.
std::optional<BrowseRow> decodeQuickly(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    FieldValues values;
    values.fill(QJsonValue(QJsonValue::Undefined)); // a default QJsonValue is null, not missing
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        const auto found = std::lower_bound(fieldKeys.begin(), fieldKeys.end(), key,
                                            [](QLatin1StringView known, const QString &wanted) {
                                                return QStringView(wanted).compare(known) > 0;
                                            });
        if (found != fieldKeys.end() && key == *found)
            values[static_cast<size_t>(found - fieldKeys.begin())] = it.value();
    }
    const QJsonValue &saveCount = values[static_cast<size_t>(Field::saveCount)];
    if (!JsonReader::isWholeNumber(saveCount))
        return std::nullopt;

    BrowseRow row;
    row.saveCount = JsonReader::toInteger(saveCount, QString());
    const bool wellFormed = required(values, Field::id, row.id)
        && optional(values, Field::iconUrl, row.iconUrl) && required(values, Field::kind, row.kind)
        && optional(values, Field::canonicalUrl, row.canonicalUrl)
        && required(values, Field::state, row.state)
        && required(values, Field::firstSavedAt, row.firstSavedAt)
        && required(values, Field::lastSavedAt, row.lastSavedAt)
        && optional(values, Field::originalAddedAt, row.originalAddedAt)
        && optional(values, Field::readAt, row.readAt)
        && required(values, Field::contentRating, row.contentRating)
        && optional(values, Field::title, row.title)
        && optional(values, Field::description, row.description)
        && optional(values, Field::gist, row.gist) && required(values, Field::status, row.status)
        && optional(values, Field::pageType, row.pageType)
        && optional(values, Field::siteKey, row.siteKey)
        && optional(values, Field::rawUrl, row.rawUrl) && optional(values, Field::tags, row.tags);
    if (!wellFormed)
        return std::nullopt;
    readKind(values[static_cast<size_t>(Field::kindId)], row);
    readViewed(values[static_cast<size_t>(Field::viewed)],
               values[static_cast<size_t>(Field::opened)], row);
    return row;
}

} // namespace

BrowseRow BrowseRow::decode(const QJsonValue &value, const QString &path)
{
    if (auto row = decodeQuickly(value))
        return std::move(*row);
    return decodeStrictly(value, path);
}

QJsonObject BrowseRow::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1String("id"), id);
    putOptional(object, QLatin1String("icon_url"), iconUrl);
    object.insert(QLatin1String("kind"), kind);
    putOptional(object, QLatin1String("canonical_url"), canonicalUrl);
    object.insert(QLatin1String("state"), state);
    object.insert(QLatin1String("first_saved_at"), firstSavedAt);
    object.insert(QLatin1String("last_saved_at"), lastSavedAt);
    putOptional(object, QLatin1String("original_added_at"), originalAddedAt);
    object.insert(QLatin1String("save_count"), saveCount);
    putOptional(object, QLatin1String("read_at"), readAt);
    object.insert(QLatin1String("content_rating"), contentRating);
    putOptional(object, QLatin1String("title"), title);
    putOptional(object, QLatin1String("description"), description);
    putOptional(object, QLatin1String("gist"), gist);
    object.insert(QLatin1String("status"), status);
    putOptional(object, QLatin1String("page_type"), pageType);
    putOptional(object, QLatin1String("site_key"), siteKey);
    putOptional(object, QLatin1String("raw_url"), rawUrl);
    putOptional(object, QLatin1String("tags"), tags);
    // A known "no kind" is written as null: left out, it would read back as "not told".
    if (kindId)
        object.insert(QLatin1String("kind_id"), *kindId);
    else if (kindKnown)
        object.insert(QLatin1String("kind_id"), QJsonValue::Null);
    object.insert(QLatin1String("kind_known"), kindKnown);
    if (viewed)
        object.insert(QLatin1String("viewed"), *viewed);
    return object;
}

QStringList BrowseRow::tagList() const
{
    if (!tags)
        return {};
    return tags->split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

QList<RowTag> BrowseRow::rowTags() const
{
    QList<RowTag> intents;
    QList<RowTag> others;
    for (const QString &tag : tagList()) {
        const qsizetype colon = tag.indexOf(QLatin1Char(':'));
        const QStringView prefix = colon < 0 ? QStringView() : QStringView(tag).left(colon);
        const QString name = colon < 0 ? tag : tag.mid(colon + 1);
        if (prefix == QLatin1String("intent"))
            intents.append({name, true});
        else
            others.append({name, false});
    }
    return intents + others;
}

QString BrowseRow::displayTitle() const
{
    if (title)
        return *title;
    if (canonicalUrl)
        return *canonicalUrl;
    return QStringLiteral("Untitled");
}

std::optional<QUrl> BrowseRow::openURL() const
{
    if (auto url = webAddress(rawUrl))
        return url;
    return webAddress(canonicalUrl);
}

BrowseRow BrowseRow::withReadAt(const std::optional<QString> &newReadAt) const
{
    BrowseRow copy = *this;
    copy.readAt = newReadAt;
    return copy;
}

size_t qHash(const BrowseRow &row, size_t seed)
{
    return hashFields(seed, row.id, row.iconUrl, row.kind, row.canonicalUrl, row.state,
                      row.firstSavedAt, row.lastSavedAt, row.originalAddedAt, row.saveCount,
                      row.readAt, row.contentRating, row.title, row.description, row.gist,
                      row.status, row.pageType, row.siteKey, row.rawUrl, row.tags, row.kindId,
                      row.kindKnown, row.viewed);
}

} // namespace mavix
