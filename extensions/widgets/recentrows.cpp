#include "recentrows.h"

#include "records/browseresponse.h"

namespace mavix {

QList<BrowseRow> readRecentRows(const Cache &cache)
{
    const std::optional<BrowseResponse> response = cache.read(
        Cache::widgetKey, [](const QJsonValue &json) { return BrowseResponse::decode(json); });
    return response ? response->items : QList<BrowseRow>();
}

RecentRowTexts RecentRowTexts::of(const BrowseRow &row)
{
    return {row.displayTitle(), row.gist.value_or(row.siteKey.value_or(QString())),
            row.siteKey.value_or(row.title.value_or(QStringLiteral("?")))};
}

} // namespace mavix
