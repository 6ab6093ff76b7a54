#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace mavix {

// One entry of the desktop search index: a library item as the desktop's search finds and shows
// it. Entries of one program share a domain, so that they can be removed together.
struct SearchableItem
{
    QString id; // unique within the index; the item's id
    QString domain;
    QString title;
    std::optional<QString> description;
    QStringList keywords;
    std::optional<QUrl> url;

    // The address's host without a leading "www.", as a result shows it; empty without one.
    QString site() const;

    QJsonObject toJson() const;
    // None when the object lacks an id, a domain or a title of text, so a damaged entry is
    // skipped rather than shown.
    static std::optional<SearchableItem> fromJson(const QJsonObject &object);

    bool operator==(const SearchableItem &) const = default;
};

} // namespace mavix
