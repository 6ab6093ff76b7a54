/*
 * Turns library rows into desktop search entries and turns a chosen entry back into an action in
 * the app. Rows come in through the hooks that useSearchIndex sets, are filtered and converted one
 * by one, and go to the index under one domain. A chosen result comes back through
 * desktopSearchActions as a deep link. The hooks share ownership of the index, while the actions
 * watch the model without keeping it alive.
 */
#include "desktopsearchindexing.h"

#include "appcore/appmodel.h"
#include "core/mavixconfig.h"
#include "desktopsearch/searchindex.h"
#include "records/deeplink.h"

#include <QPointer>
#include <QRegularExpression>

namespace mavix {

namespace {

// Only presence counts: a gist that is there but empty still wins over the description.
std::optional<QString> description(const BrowseRow &row)
{
    if (row.gist)
        return row.gist;
    if (row.description)
        return row.description;
    if (row.canonicalUrl) {
        static const QRegularExpression scheme(QStringLiteral("^https?://"));
        // Works on a copy, as remove edits the string in place. The pattern is case-sensitive, so
        // a scheme in capitals stays.
        return QString(*row.canonicalUrl).remove(scheme);
    }
    return std::nullopt;
}

} // namespace

SearchableItem searchableItem(const BrowseRow &row)
{
    SearchableItem item;
    item.id = row.id;
    item.domain = MavixConfig::desktopSearchDomain;
    item.title = row.displayTitle();
    item.description = description(row);
    if (row.siteKey)
        item.keywords.append(*row.siteKey);
    item.keywords.append(row.tagList());
    item.url = row.openURL();
    return item;
}

QList<SearchableItem> searchableItems(const QList<BrowseRow> &rows)
{
    QList<SearchableItem> items;
    for (const BrowseRow &row : rows) {
        if (row.contentRating != QLatin1String("adult") && row.state != QLatin1String("trashed"))
            items.append(searchableItem(row));
    }
    return items;
}

void useSearchIndex(DesktopHooks &hooks, std::shared_ptr<SearchIndex> index)
{
    hooks.indexItems = [index](const QList<BrowseRow> &rows) {
        // Only an empty page is skipped here; a page whose rows are all filtered out still reaches
        // the index as an empty list.
        if (!rows.isEmpty())
            index->add(searchableItems(rows));
    };
    hooks.removeIndexedItems = [index](const QStringList &ids) {
        index->remove(ids);
    };
    hooks.removeAllIndexedItems = [index] {
        index->removeDomain(MavixConfig::desktopSearchDomain);
    };
}

DesktopSearchActions desktopSearchActions(AppModel &model)
{
    // Becomes null when the model is destroyed, so the actions may outlive it.
    const QPointer<AppModel> app(&model);
    return DesktopSearchActions {
        .openItem =
            [app](const QString &id) {
                if (!app)
                    return;
                app->desktop().callShowMainWindow();
                app->handleLink(DeepLink(DeepLink::Item {id}));
            },
        .openSearch =
            [app](const QString &text) {
                if (!app)
                    return;
                app->desktop().callShowMainWindow();
                // Full mode, whatever mode find was last left in: the service matches meaning.
                app->handleLink(DeepLink(DeepLink::Search {text, std::nullopt, false}));
            },
    };
}

} // namespace mavix
