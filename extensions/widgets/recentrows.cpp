/*
 * Picks a row's display texts, with fallbacks for an absent gist, site key or title.
 */
#include "widgets/recentrows.h"

namespace mavix {

RecentRowTexts RecentRowTexts::of(const BrowseRow &row)
{
    return {row.displayTitle(), row.gist.value_or(row.siteKey.value_or(QString())),
            row.siteKey.value_or(row.title.value_or(QStringLiteral("?")))};
}

} // namespace mavix
