#pragma once

#include "records/searchresponse.h"
#include "records/suggestion.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace mavix {

// One row of the search results: a quick suggestion or a result of the full search.
struct Hit
{
    QString id;
    std::optional<QString> title;
    std::optional<QString> url;
    std::optional<QString> site;
    std::optional<QString> gist; // one-line summary
    std::optional<QString> icon; // icon address
    QStringList tags;
    bool partial = false; // the service ranked it in its partial tier
    std::optional<qint64> rank; // 0-based position in the service's results; none for suggestions

    static Hit fromSuggestion(const Suggestion &suggestion);
    static Hit fromResult(const SearchResult &result, qint64 rank);

    // The title (even when empty), else the address without a lower-case "http://" or
    // "https://" at its start, else "Untitled".
    QString displayTitle() const;
    // What the row's tile is drawn from: the site, else the title, else "?".
    QString tileKey() const;

    bool operator==(const Hit &) const = default;
};

size_t qHash(const Hit &hit, size_t seed = 0);

} // namespace mavix
