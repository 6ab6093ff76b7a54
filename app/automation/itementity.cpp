/*
 * Turns the four kinds of item record into one ItemEntity, and that into the titled fields an
 * intent prints. Rows and details supply their link through their own openURL(), while suggestions
 * and search results have only an address text, which parsedLink() checks.
 */
#include "itementity.h"

namespace mavix {

namespace {

const QString untitled = QStringLiteral("Untitled");

QString titleOf(const std::optional<QString> &title, const std::optional<QString> &address)
{
    return title.value_or(address.value_or(untitled));
}

// A link only when the text parses as an absolute address.
std::optional<QUrl> parsedLink(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

} // namespace

ItemEntity ItemEntity::fromRow(const BrowseRow &row)
{
    return {row.id, titleOf(row.title, row.canonicalUrl), row.openURL(), row.siteKey, row.gist};
}

ItemEntity ItemEntity::fromSuggestion(const Suggestion &suggestion)
{
    return {suggestion.id, titleOf(suggestion.title, suggestion.canonicalUrl),
            parsedLink(suggestion.canonicalUrl), suggestion.siteKey, std::nullopt};
}

ItemEntity ItemEntity::fromResult(const SearchResult &result)
{
    return {result.id, titleOf(result.title, result.url), parsedLink(result.url), result.site,
            result.gist};
}

ItemEntity ItemEntity::fromDetail(const ItemDetail &detail)
{
    return {detail.id, titleOf(detail.title, detail.canonicalUrl), detail.openURL(), detail.siteKey,
            detail.gist};
}

IntentEntity ItemEntity::intentEntity() const
{
    // A missing link stays missing, so the field is passed on without a value instead of as an
    // empty text.
    const std::optional<QString> linkText
        = link ? std::optional(link->toString(QUrl::FullyEncoded)) : std::nullopt;
    return {{{"id", QStringLiteral("ID"), id},
             {"title", QStringLiteral("Title"), title},
             {"link", QStringLiteral("Link"), linkText},
             {"site", QStringLiteral("Site"), site},
             {"gist", QStringLiteral("Summary"), gist}}};
}

} // namespace mavix
