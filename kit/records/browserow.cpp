/*
 * Converts one list row between JSON and memory, derives what a list line shows from it, and makes
 * changed copies. decode() reads the strict fields first, then the kind and the viewed flag
 * through two helpers, and last lets the row share its repeated texts. toJson() uses the same
 * keys, so a key changed in one must change in the other. The with...() methods leave the row they
 * are called on untouched.
 */
#include "browserow.h"

#include "records/itemdetail.h"
#include "records/jsonreader.h"
#include "records/jsonwriting.h"
#include "records/recordhash.h"
#include "records/sharedtext.h"
#include "records/webaddress.h"

namespace mavix {

namespace {

// kind_id: a text gives the kind; null says "no kind". Any other value, or no key, tells
// nothing, and never fails the row.
void readKind(const QJsonValue &kindId, BrowseRow &row)
{
    // A missing key arrives as an undefined value, for which isNull() is false, so kindKnown stays
    // false. That flag is what tells "no kind" from "not told", as kindId is empty in both cases.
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
    // The first usable value settles the flag: viewed 0 with opened 3 gives false, and opened is
    // not looked at. With viewed missing, opened 3 gives true, while opened 0 leaves the flag
    // unset.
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

} // namespace

BrowseRow BrowseRow::decode(const QJsonValue &value, const QString &path)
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
    // Has to follow the last field read, because it works on the texts the row already holds.
    row.shareTexts();
    return row;
}

void BrowseRow::shareTexts()
{
    kind = sharedText(kind);
    state = sharedText(state);
    contentRating = sharedText(contentRating);
    status = sharedText(status);
    pageType = sharedText(pageType);
    kindId = sharedText(kindId);
    siteKey = sharedText(siteKey);
    iconUrl = sharedText(iconUrl);
    tags = sharedText(tags);
    // The two addresses are compared only with each other and do not go through sharedText(). The
    // assignment keeps the value and changes just the storage behind it.
    if (rawUrl && rawUrl == canonicalUrl)
        rawUrl = canonicalUrl;
}

QJsonObject BrowseRow::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1String("id"), id);
    putOptional(object, QLatin1String("icon_url"), iconUrl);
    object.insert(QLatin1String("kind"), kind);
    putOptional(object, QLatin1String("canonical_url"), canonicalUrl);
    object.insert(QLatin1String("state"), state);
    object.insert(QLatin1String("first_saved_at"), firstSavedAt.toString());
    object.insert(QLatin1String("last_saved_at"), lastSavedAt.toString());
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
    // decode() does not read this key; it works the flag out again from kind_id.
    object.insert(QLatin1String("kind_known"), kindKnown);
    // An unknown flag is left out instead of written as false, so that it reads back as unknown.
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
    // Two lists keep the tag order within each group. "topic:Cooking|intent:Later|news" gives
    // Later as an intent, then Cooking and news.
    QList<RowTag> intents;
    QList<RowTag> others;
    for (const QString &tag : tagList()) {
        const qsizetype colon = tag.indexOf(QLatin1Char(':'));
        // Only the first colon splits, so "a:b:c" has the name "b:c". A tag without a colon gets
        // an empty prefix, so a bare "intent" lands among the others. The prefix is a view into
        // tag and must not outlive this pass of the loop.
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
    // Passing none clears the read date.
    copy.readAt = newReadAt;
    return copy;
}

BrowseRow BrowseRow::withState(const QString &newState) const
{
    BrowseRow copy = *this;
    copy.state = newState;
    return copy;
}

// The id is not compared or copied, so the caller must pass the record of the same item. Fields
// are overwritten without asking whether the record has a value, so a text absent there is cleared
// here too; only firstSavedAt keeps the row's value when the record has none. shareTexts() is not
// run on the copy.
BrowseRow BrowseRow::withDetail(const ItemDetail &detail) const
{
    BrowseRow copy = *this;
    copy.iconUrl = detail.iconUrl;
    copy.kind = detail.kind;
    copy.canonicalUrl = detail.canonicalUrl;
    copy.state = detail.state;
    if (detail.firstSavedAt)
        copy.firstSavedAt = *detail.firstSavedAt;
    copy.lastSavedAt = detail.lastSavedAt;
    copy.originalAddedAt = detail.originalAddedAt;
    copy.saveCount = detail.saveCount;
    copy.readAt = detail.readAt;
    copy.contentRating = detail.contentRating;
    copy.title = detail.title;
    copy.description = detail.description;
    copy.gist = detail.gist;
    copy.status = detail.status;
    copy.pageType = detail.pageType;
    copy.siteKey = detail.siteKey;
    return copy;
}

// Covers the same fields as the defaulted operator==. A new field left out here would still give a
// valid hash, but rows that differ only in that field would then collide.
size_t qHash(const BrowseRow &row, size_t seed)
{
    return hashFields(seed, row.id, row.iconUrl, row.kind, row.canonicalUrl, row.state,
                      row.firstSavedAt, row.lastSavedAt, row.originalAddedAt, row.saveCount,
                      row.readAt, row.contentRating, row.title, row.description, row.gist,
                      row.status, row.pageType, row.siteKey, row.rawUrl, row.tags, row.kindId,
                      row.kindKnown, row.viewed);
}

} // namespace mavix
