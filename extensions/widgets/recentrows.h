#pragma once

#include "client/cache.h"
#include "records/browserow.h"

#include <QList>
#include <QString>

namespace mavix {

// The rows the application keeps for the widgets: the entry under Cache::widgetKey decoded
// strictly as a BrowseResponse; no file, a damaged or an undecodable one give no rows.
QList<BrowseRow> readRecentRows(const Cache &cache);

// What a recent row shows.
struct RecentRowTexts
{
    QString title; // BrowseRow::displayTitle()
    QString secondLine; // the gist, else the site key, else empty
    QString tileKey; // the site key, else the title, else "?"

    static RecentRowTexts of(const BrowseRow &row);
};

} // namespace mavix
