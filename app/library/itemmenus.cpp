#include "library/itemmenus.h"

#include "core/appmodel.h"

#include <QClipboard>
#include <QGuiApplication>

namespace mavix {

namespace {

MenuEntry entry(const QString &title, const QString &symbol, std::optional<QString> hint,
                std::function<void()> action)
{
    MenuEntry made;
    made.title = title;
    made.symbol = symbol;
    made.hint = std::move(hint);
    made.action = std::move(action);
    return made;
}

bool isActive(const ItemRef &item)
{
    return item.state == AppModel::activeState;
}

bool isTrashed(const ItemRef &item)
{
    return item.state == AppModel::trashedState;
}

MenuEntry visitEntry(const ItemRef &item, AppModel &model, std::optional<QString> hint)
{
    return entry(QStringLiteral("Visit the page"), QStringLiteral("safari"), std::move(hint),
                 [&model, item] { model.visit(item); });
}

MenuEntry readEntry(const ItemRef &item, AppModel &model, const QString &readSymbol,
                    const QString &unreadSymbol, std::optional<QString> hint)
{
    return entry(item.isRead ? QStringLiteral("Mark as unread") : QStringLiteral("Mark as read"),
                 item.isRead ? unreadSymbol : readSymbol, std::move(hint),
                 [&model, item] { model.toggleRead(item); });
}

MenuEntry folderEntry(const ItemRef &item, AppModel &model)
{
    return entry(QStringLiteral("Add to folder…"), QStringLiteral("folder.badge.plus"),
                 std::nullopt, [&model, item] { model.setFolderPickerFor(item); });
}

// Archive for an active item; anything else (archived, trashed, a state this build does not
// know) is restored.
MenuEntry archiveEntry(const ItemRef &item, AppModel &model, bool hints)
{
    if (isActive(item))
        return entry(QStringLiteral("Archive"), QStringLiteral("archivebox"),
                     hints ? std::optional(QStringLiteral("E")) : std::nullopt, [&model, item] {
                         model.setItemState(item, AppModel::archivedState, AppModel::archivedText);
                     });
    return entry(QStringLiteral("Restore"), QStringLiteral("arrow.uturn.backward"),
                 hints ? std::optional(QStringLiteral("U")) : std::nullopt, [&model, item] {
                     model.setItemState(item, AppModel::activeState, AppModel::restoredText);
                 });
}

MenuEntry trashEntry(const ItemRef &item, AppModel &model, bool hints)
{
    MenuEntry made
        = entry(QStringLiteral("Move to trash"), QStringLiteral("trash"),
                hints ? std::optional(QStringLiteral("⌫")) : std::nullopt, [&model, item] {
                    model.setItemState(item, AppModel::trashedState, AppModel::trashedText);
                });
    made.destructive = true;
    return made;
}

MenuEntry copyEntry(const QUrl &url)
{
    return entry(QStringLiteral("Copy link"), QStringLiteral("link"), std::nullopt,
                 [url] { ItemMenus::copyLink(url); });
}

} // namespace

std::optional<QUrl> ItemMenus::visitableURL(const ItemRef &item)
{
    if (!item.url || !item.url->isValid() || item.url->host().isEmpty())
        return std::nullopt;
    const QString scheme = item.url->scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return item.url;
}

QList<MenuEntry> ItemMenus::rowMenu(const ItemRef &item, AppModel &model)
{
    QList<MenuEntry> entries;
    const QString id = item.id;
    entries << entry(QStringLiteral("Open"), QStringLiteral("arrow.up.right.square"),
                     QStringLiteral("↩"), [&model, id] { model.open(id); });
    if (visitableURL(item))
        entries << visitEntry(item, model, QStringLiteral("O"));
    entries << readEntry(item, model, QStringLiteral("checkmark.circle"), QStringLiteral("circle"),
                         QStringLiteral("R"));
    entries << folderEntry(item, model);
    entries << archiveEntry(item, model, true);
    if (!isTrashed(item))
        entries << trashEntry(item, model, true);
    if (item.url) {
        entries << MenuEntry::divider();
        entries << copyEntry(*item.url);
    }
    return entries;
}

QList<MenuEntry> ItemMenus::itemMenu(const ItemRef &item, AppModel &model,
                                     std::function<void(const QUrl &)> share)
{
    QList<MenuEntry> entries;
    const QString id = item.id;
    entries << entry(QStringLiteral("Open"), QStringLiteral("doc.text"), std::nullopt,
                     [&model, id] { model.open(id); });
    if (visitableURL(item))
        entries << visitEntry(item, model, std::nullopt);
    entries << readEntry(item, model, QStringLiteral("envelope.open"),
                         QStringLiteral("envelope.badge"), std::nullopt);
    entries << folderEntry(item, model);
    entries << MenuEntry::divider();
    entries << archiveEntry(item, model, false);
    if (!isTrashed(item))
        entries << trashEntry(item, model, false);
    if (item.url) {
        const QUrl url = *item.url;
        entries << MenuEntry::divider();
        entries << copyEntry(url);
        entries << entry(QStringLiteral("Share…"), QStringLiteral("square.and.arrow.up"),
                         std::nullopt, [share, url] {
                             if (share)
                                 share(url);
                         });
    }
    return entries;
}

void ItemMenus::copyLink(const QUrl &url)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(url.toString(QUrl::FullyEncoded));
}

} // namespace mavix
