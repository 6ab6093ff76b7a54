/*
 * Hands out the rows of the cached response alone; callers cannot tell a failed read from an empty
 * list.
 */
#include "widgetrows.h"

#include "records/browseresponse.h"

namespace mavix {

QList<BrowseRow> readWidgetRows(const Cache &cache)
{
    const std::optional<BrowseResponse> response = cache.read(
        Cache::widgetKey, [](const QJsonValue &json) { return BrowseResponse::decode(json); });
    return response ? response->items : QList<BrowseRow>();
}

} // namespace mavix
