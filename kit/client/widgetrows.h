#pragma once

#include "cache.h"

#include "records/browserow.h"

#include <QList>

namespace mavix {

// The recent rows the application keeps for the desktop widgets and the intents: the entry under
// Cache::widgetKey decoded strictly as a BrowseResponse; no file, a damaged or an undecodable one
// give no rows.
QList<BrowseRow> readWidgetRows(const Cache &cache);

} // namespace mavix
