/*
 * Passes an item's address, fully encoded, through webAddress to decide whether it can be visited.
 */
#include "appcore/itemlinks.h"

#include "records/webaddress.h"

namespace mavix {

std::optional<QUrl> visitableURL(const ItemRef &item)
{
    if (!item.url)
        return std::nullopt;
    return webAddress(item.url->toString(QUrl::FullyEncoded));
}

} // namespace mavix
