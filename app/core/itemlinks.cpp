/*
 * Lets an item's address through only if it is valid, has a host and uses http or https.
 */
#include "core/itemlinks.h"

namespace mavix {

std::optional<QUrl> visitableURL(const ItemRef &item)
{
    if (!item.url || !item.url->isValid() || item.url->host().isEmpty())
        return std::nullopt;
    const QString scheme = item.url->scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return item.url;
}

} // namespace mavix
