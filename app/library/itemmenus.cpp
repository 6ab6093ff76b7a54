/*
 * Turns one item into two lists of menu entries. Both builders ask for one command at a time and
 * drop those the item does not offer, so the order of the calls is the order of the menu. Each
 * entry's action keeps its own copy of the item but refers to the app model, which therefore has
 * to outlive the entries.
 */
#include "library/itemmenus.h"

#include "appcore/appmodel.h"
#include "appcore/itemcommands.h"

namespace mavix {

namespace {

struct EntryLook
{
    bool hint = false;
    QString symbol; // empty: the command's own
    QString symbolWhenRead;
};

// The command as an entry when the item offers it; none otherwise.
std::optional<MenuEntry> commandEntry(const QString &id, const ItemRef &item, AppModel &model,
                                      const EntryLook &look = {})
{
    const ItemCommand &command = ItemCommands::get(id);
    if (!command.offers(item))
        return std::nullopt;
    MenuEntry made;
    made.title = command.titleFor(item);
    made.symbol = command.symbolFor(item);
    // A symbol in the look replaces the command's own, and symbolWhenRead replaces that for a read
    // item. The home page's read toggle thus shows envelope.badge on a read item and envelope.open
    // on an unread one.
    if (!look.symbol.isEmpty())
        made.symbol
            = item.isRead && !look.symbolWhenRead.isEmpty() ? look.symbolWhenRead : look.symbol;
    if (look.hint && !command.hint.isEmpty())
        made.hint = command.hint;
    made.destructive = command.destructive;
    // Copied out, so that the action holds the function itself rather than a reference to the
    // table's command.
    const auto run = command.run;
    made.action = [run, &model, item] {
        run(model, item);
    };
    return made;
}

void append(QList<MenuEntry> &entries, std::optional<MenuEntry> entry)
{
    if (entry)
        entries << std::move(*entry);
}

} // namespace

QList<MenuEntry> ItemMenus::rowMenu(const ItemRef &item, AppModel &model)
{
    const EntryLook hinted {true, {}, {}};
    QList<MenuEntry> entries;
    for (const char *id : {"open", "visit", "read"})
        append(entries, commandEntry(QString::fromLatin1(id), item, model, hinted));
    append(entries, commandEntry(QStringLiteral("folder"), item, model));
    for (const char *id : {"archive", "restore", "trash"})
        append(entries, commandEntry(QString::fromLatin1(id), item, model, hinted));
    // The divider is added together with the entry after it, so a menu for an item without an
    // address does not end in a line.
    if (item.url) {
        entries << MenuEntry::divider();
        append(entries, commandEntry(QStringLiteral("copy"), item, model));
    }
    return entries;
}

QList<MenuEntry> ItemMenus::itemMenu(const ItemRef &item, AppModel &model,
                                     std::function<void(const QUrl &)> share)
{
    QList<MenuEntry> entries;
    append(
        entries,
        commandEntry(QStringLiteral("open"), item, model, {false, QStringLiteral("doc.text"), {}}));
    append(entries, commandEntry(QStringLiteral("visit"), item, model));
    append(
        entries,
        commandEntry(QStringLiteral("read"), item, model,
                     {false, QStringLiteral("envelope.open"), QStringLiteral("envelope.badge")}));
    append(entries, commandEntry(QStringLiteral("folder"), item, model));
    entries << MenuEntry::divider();
    for (const char *id : {"archive", "restore", "trash"})
        append(entries, commandEntry(QString::fromLatin1(id), item, model));
    if (item.url) {
        const QUrl url = *item.url;
        entries << MenuEntry::divider();
        append(entries, commandEntry(QStringLiteral("copy"), item, model));
        MenuEntry shareEntry;
        shareEntry.title = QStringLiteral("Share…");
        shareEntry.symbol = QStringLiteral("square.and.arrow.up");
        // With an empty share function the entry is still listed, and choosing it does nothing.
        shareEntry.action = [share, url] {
            if (share)
                share(url);
        };
        entries << shareEntry;
    }
    return entries;
}

} // namespace mavix
