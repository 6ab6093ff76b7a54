/*
 * Converts a search reply, with its results and word counts, from JSON to records and back, and
 * hashes the results and word counts. SearchResponse::decode() passes SearchResult::decode() and
 * WordCount::decode() to the list reader for the nested records, and toJson() writes them out
 * under the same keys. Tiers are a closed set: a text that is not known makes decoding fail
 * instead of choosing a default.
 */
#include "searchresponse.h"

#include "records/jsonreader.h"
#include "records/jsonwriting.h"
#include "records/recordhash.h"

#include <QJsonArray>

namespace mavix {

std::optional<SearchTier> searchTierFromRaw(QStringView raw)
{
    if (raw == QLatin1String("match"))
        return SearchTier::match;
    if (raw == QLatin1String("partial"))
        return SearchTier::partial;
    return std::nullopt;
}

QString rawValue(SearchTier tier)
{
    // Whatever is not match is written as "partial", so a further tier would need its own branch
    // here and in searchTierFromRaw().
    return tier == SearchTier::match ? QStringLiteral("match") : QStringLiteral("partial");
}

SearchResult SearchResult::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    SearchResult result;
    result.id = json.string(u"id");
    result.icon = json.optionalString(u"icon");
    result.title = json.optionalString(u"title");
    result.url = json.optionalString(u"url");
    result.site = json.optionalString(u"site");
    result.gist = json.optionalString(u"gist");
    result.pageType = json.optionalString(u"page_type");
    result.tags = json.list(u"tags", &JsonReader::toString);
    const auto tier = searchTierFromRaw(json.string(u"tier"));
    // The error carries the path of the tier field itself, so it points at the bad value and not
    // just at the result around it.
    if (!tier)
        throw DecodingError(json.pathOf(u"tier"), QStringLiteral("is not a known tier"));
    result.tier = *tier;
    return result;
}

QJsonObject SearchResult::toJson() const
{
    QJsonObject object {{QLatin1String("id"), id}};
    putOptional(object, QLatin1String("icon"), icon);
    putOptional(object, QLatin1String("title"), title);
    putOptional(object, QLatin1String("url"), url);
    putOptional(object, QLatin1String("site"), site);
    putOptional(object, QLatin1String("gist"), gist);
    putOptional(object, QLatin1String("page_type"), pageType);
    object.insert(QLatin1String("tags"), QJsonArray::fromStringList(tags));
    object.insert(QLatin1String("tier"), rawValue(tier));
    return object;
}

SearchResponse::WordCount SearchResponse::WordCount::decode(const QJsonValue &value,
                                                            const QString &path)
{
    const JsonReader json(value, path);
    // Braced values are evaluated left to right, so "word" is read before "n".
    return {json.string(u"word"), json.integer(u"n")};
}

QJsonObject SearchResponse::WordCount::toJson() const
{
    return {{QLatin1String("word"), word}, {QLatin1String("n"), n}};
}

SearchResponse SearchResponse::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    SearchResponse response;
    response.searchId = json.string(u"search_id");
    response.mode = json.string(u"mode");
    response.results = json.list(u"results", &SearchResult::decode);
    response.noMatch = json.boolean(u"no_match");
    response.words = json.list(u"words", &WordCount::decode);
    return response;
}

QJsonObject SearchResponse::toJson() const
{
    return {{QLatin1String("search_id"), searchId},
            {QLatin1String("mode"), mode},
            {QLatin1String("results"), toJsonArray(results)},
            {QLatin1String("no_match"), noMatch},
            {QLatin1String("words"), toJsonArray(words)}};
}

size_t qHash(const SearchResult &result, size_t seed)
{
    // Each field's hash seeds the next, so the same text in title and in url gives different steps
    // in the chain. hashField() picks its optional overload for fields such as icon, which keeps
    // an absent icon apart from an empty one. The tier goes in as a plain integer.
    return hashFields(seed, result.id, result.icon, result.title, result.url, result.site,
                      result.gist, result.pageType, result.tags, static_cast<int>(result.tier));
}

size_t qHash(const SearchResponse::WordCount &word, size_t seed)
{
    return hashFields(seed, word.word, word.n);
}

} // namespace mavix
