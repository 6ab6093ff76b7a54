/*
 * Builds one row type from two sources, quick suggestions and full search results, so that both
 * can be shown alike, and derives the row's fallback texts.
 */
#include "hit.h"

#include "records/recordhash.h"

#include <QRegularExpression>

namespace mavix {

Hit Hit::fromSuggestion(const Suggestion &suggestion)
{
    // The gist, tags, partial and rank keep their defaults; the absent rank marks the row as a
    // suggestion.
    Hit hit;
    hit.id = suggestion.id;
    hit.title = suggestion.title;
    hit.url = suggestion.canonicalUrl;
    hit.site = suggestion.siteKey;
    hit.icon = suggestion.iconUrl;
    return hit;
}

Hit Hit::fromResult(const SearchResult &result, qint64 rank)
{
    Hit hit;
    hit.id = result.id;
    hit.title = result.title;
    hit.url = result.url;
    hit.site = result.site;
    hit.gist = result.gist;
    hit.icon = result.icon;
    hit.tags = result.tags;
    hit.partial = result.tier == SearchTier::partial;
    hit.rank = rank;
    return hit;
}

QString Hit::displayTitle() const
{
    if (title)
        return *title;
    if (url) {
        static const QRegularExpression webScheme(QStringLiteral("^https?://"));
        return QString(*url).remove(webScheme);
    }
    return QStringLiteral("Untitled");
}

QString Hit::tileKey() const
{
    if (site)
        return *site;
    if (title)
        return *title;
    return QStringLiteral("?");
}

size_t qHash(const Hit &hit, size_t seed)
{
    // Takes in the fields operator== compares, so equal hits hash alike.
    return hashFields(seed, hit.id, hit.title, hit.url, hit.site, hit.gist, hit.icon, hit.tags,
                      hit.partial, hit.rank);
}

} // namespace mavix
