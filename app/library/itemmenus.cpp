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

// An entry the app model cannot act on yet: shown, not choosable.
MenuEntry inert(const QString &title, const QString &symbol, std::optional<QString> hint)
{
    MenuEntry made = entry(title, symbol, std::move(hint), {});
    made.enabled = false;
    return made;
}

bool isActive(const ItemRef &item)
{
    return item.state == QLatin1String("active");
}

bool isTrashed(const ItemRef &item)
{
    return item.state == QLatin1String("trashed");
}

MenuEntry visitEntry(const ItemRef &item, AppModel &model, std::optional<QString> hint)
{
    return entry(QStringLiteral("Visit the page"), QStringLiteral("safari"), std::move(hint),
                 [&model, item] { model.visit(item); });
}

// The read toggle, archive or restore and the trash wait for the app model's item actions;
// until then they show, inert.

MenuEntry readEntry(const ItemRef &item, const QString &readSymbol, const QString &unreadSymbol,
                    std::optional<QString> hint)
{
    return item.isRead ? inert(QStringLiteral("Mark as unread"), unreadSymbol, hint)
                       : inert(QStringLiteral("Mark as read"), readSymbol, hint);
}

MenuEntry folderEntry(const ItemRef &item, AppModel &model)
{
    return entry(QStringLiteral("Add to folder…"), QStringLiteral("folder.badge.plus"),
                 std::nullopt, [&model, item] { model.setFolderPickerFor(item); });
}

MenuEntry archiveEntry(const ItemRef &item, bool hints)
{
    if (isActive(item))
        return inert(QStringLiteral("Archive"), QStringLiteral("archivebox"),
                     hints ? std::optional(QStringLiteral("E")) : std::nullopt);
    return inert(QStringLiteral("Restore"), QStringLiteral("arrow.uturn.backward"),
                 hints ? std::optional(QStringLiteral("U")) : std::nullopt);
}

MenuEntry trashEntry(bool hints)
{
    MenuEntry made = inert(QStringLiteral("Move to trash"), QStringLiteral("trash"),
                           hints ? std::optional(QStringLiteral("⌫")) : std::nullopt);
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
    entries << readEntry(item, QStringLiteral("checkmark.circle"), QStringLiteral("circle"),
                         QStringLiteral("R"));
    entries << folderEntry(item, model);
    entries << archiveEntry(item, true);
    if (!isTrashed(item))
        entries << trashEntry(true);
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
    entries << readEntry(item, QStringLiteral("envelope.open"), QStringLiteral("envelope.badge"),
                         std::nullopt);
    entries << folderEntry(item, model);
    entries << MenuEntry::divider();
    entries << archiveEntry(item, false);
    if (!isTrashed(item))
        entries << trashEntry(false);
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
