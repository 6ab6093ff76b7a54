#pragma once

#include "appcore/desktophooks.h"
#include "desktopsearch/desktopsearch.h"
#include "desktopsearch/searchableitem.h"
#include "records/browserow.h"

#include <QList>

#include <memory>

namespace mavix {

class AppModel;
class SearchIndex;

// The desktop search entry of a library row, in the domain MavixConfig::desktopSearchDomain: its
// title (else its address, else "Untitled"), its gist (else its description, else its address
// without the scheme), its site and tags as keywords and the address it opens.
SearchableItem searchableItem(const BrowseRow &row);

// The entries of a page of rows, in order; adult and trashed rows are never indexed.
QList<SearchableItem> searchableItems(const QList<BrowseRow> &rows);

// Points the app model's index hooks at the desktop search index: a page of rows is added
// (an empty page changes nothing), items are removed by id, and removing everything empties
// the library's domain. The hooks keep the index alive.
void useSearchIndex(DesktopHooks &hooks, std::shared_ptr<SearchIndex> index);

// What a desktop search result does in the app: bring the main window forward, then open the
// item, or open find with the typed words in the full mode over the whole library. Does nothing
// once the model is gone.
DesktopSearchActions desktopSearchActions(AppModel &model);

} // namespace mavix
