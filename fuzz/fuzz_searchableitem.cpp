// An entry of the desktop search index file, which any program of the user can write: any JSON
// object reads as an entry with an id, or as nothing (skipped); an entry's address is never
// relative; and what reads writes the same JSON again.
#include "desktopsearch/searchableitem.h"
#include "fuzzcheck.h"

#include <QJsonObject>

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonValue> json = fuzz::json(fuzz::bytes(data, size));
    if (!json || !json->isObject())
        return 0;
    const std::optional<SearchableItem> item = SearchableItem::fromJson(json->toObject());
    if (!item)
        return 0;
    fuzz::require(!item->id.isEmpty(), "an entry has an id");
    fuzz::require(!item->url || !item->url->isRelative(), "an entry's address is absolute");
    (void)item->site();

    const QJsonObject written = item->toJson();
    const std::optional<SearchableItem> again = SearchableItem::fromJson(written);
    fuzz::require(again && again->toJson() == written, "an entry reads back from what it writes");
    return 0;
}
