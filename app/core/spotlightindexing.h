#pragma once

#include "records/browserow.h"
#include "spotlight/searchableitem.h"

#include <QList>

namespace mavix {

// The desktop search entry of a library row, in the domain MavixConfig::spotlightDomain: its
// title (else its address, else "Untitled"), its gist (else its description, else its address
// without the scheme), its site and tags as keywords and the address it opens.
SearchableItem searchableItem(const BrowseRow &row);

// The entries of a page of rows, in order; adult and trashed rows are never indexed.
QList<SearchableItem> searchableItems(const QList<BrowseRow> &rows);

} // namespace mavix
