#pragma once

#include "intents/intentresult.h"
#include "records/browserow.h"
#include "records/itemdetail.h"
#include "records/searchresponse.h"
#include "records/suggestion.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace mavix {

// One library item as the intents name it: by its id at the service, with the texts people
// see. Two entities with the same id name the same item.
struct ItemEntity
{
    static inline const QString typeTitle = QStringLiteral("Saved Item");

    QString id;
    QString title;
    std::optional<QUrl> link;
    std::optional<QString> site;
    std::optional<QString> gist;

    // Each takes the record's id; the title falls back to the address, then to "Untitled" (an
    // empty text counts as given).
    static ItemEntity fromRow(const BrowseRow &row);
    static ItemEntity fromSuggestion(const Suggestion &suggestion);
    static ItemEntity fromResult(const SearchResult &result);
    static ItemEntity fromDetail(const ItemDetail &detail);

    // The fields under their property titles ("Title", "Link", "Site", "Summary").
    IntentEntity intentEntity() const;

    friend bool operator==(const ItemEntity &a, const ItemEntity &b) { return a.id == b.id; }
};

} // namespace mavix
