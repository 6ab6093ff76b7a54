/*
 * Converts index entries to and from their JSON form and derives the site shown under a title.
 * Optional fields are written only when set, and reading is strict about id, domain and title but
 * lenient about the rest.
 */
#include "searchableitem.h"

#include <QJsonArray>

namespace mavix {

namespace {

// An absent key reads as undefined, so it gives none just as a number or an object does.
std::optional<QString> optionalText(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

QString SearchableItem::site() const
{
    if (!url)
        return {};
    QString host = url->host();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

QJsonObject SearchableItem::toJson() const
{
    QJsonObject object {{QStringLiteral("id"), id},
                        {QStringLiteral("domain"), domain},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("keywords"), QJsonArray::fromStringList(keywords)}};
    if (description)
        object.insert(QStringLiteral("description"), *description);
    if (url)
        object.insert(QStringLiteral("url"), url->toString(QUrl::FullyEncoded));
    return object;
}

std::optional<SearchableItem> SearchableItem::fromJson(const QJsonObject &object)
{
    const std::optional<QString> id = optionalText(object, QLatin1String("id"));
    const std::optional<QString> domain = optionalText(object, QLatin1String("domain"));
    const std::optional<QString> title = optionalText(object, QLatin1String("title"));
    // Only the id must be non-empty; an empty domain or title is accepted.
    if (!id || id->isEmpty() || !domain || !title)
        return std::nullopt;
    SearchableItem item;
    item.id = *id;
    item.domain = *domain;
    item.title = *title;
    item.description = optionalText(object, QLatin1String("description"));
    // Keywords that are absent or no array read as an empty array.
    for (const QJsonValue keyword : object.value(QLatin1String("keywords")).toArray()) {
        if (keyword.isString())
            item.keywords.append(keyword.toString());
    }
    if (const std::optional<QString> url = optionalText(object, QLatin1String("url"))) {
        // An address that is malformed or relative costs the entry its url, not its place in the
        // index.
        const QUrl parsed(*url, QUrl::StrictMode);
        if (parsed.isValid() && !parsed.isRelative())
            item.url = parsed;
    }
    return item;
}

} // namespace mavix
