/*
 * Reads one suggestion from JSON, writes it back and hashes it. The id is the one required text;
 * the other four are optional in both directions.
 */
#include "suggestion.h"

#include "records/jsonreader.h"
#include "records/jsonwriting.h"
#include "records/recordhash.h"

namespace mavix {

Suggestion Suggestion::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    Suggestion suggestion;
    suggestion.id = json.string(u"id");
    suggestion.iconUrl = json.optionalString(u"icon_url");
    suggestion.title = json.optionalString(u"title");
    suggestion.siteKey = json.optionalString(u"site_key");
    suggestion.canonicalUrl = json.optionalString(u"canonical_url");
    return suggestion;
}

QJsonObject Suggestion::toJson() const
{
    // Starts with the id alone, so the optional texts can each be left to putOptional.
    QJsonObject object {{QLatin1String("id"), id}};
    putOptional(object, QLatin1String("icon_url"), iconUrl);
    putOptional(object, QLatin1String("title"), title);
    putOptional(object, QLatin1String("site_key"), siteKey);
    putOptional(object, QLatin1String("canonical_url"), canonicalUrl);
    return object;
}

size_t qHash(const Suggestion &suggestion, size_t seed)
{
    // The same five fields that operator== compares, so equal suggestions hash equally and a
    // changed title makes a different key.
    return hashFields(seed, suggestion.id, suggestion.iconUrl, suggestion.title, suggestion.siteKey,
                      suggestion.canonicalUrl);
}

} // namespace mavix
