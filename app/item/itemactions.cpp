/*
 * Builds the item page's buttons and menu entries by laying a small table of page looks over the
 * shared item commands. action() merges the two for one command id, while visit(), primary() and
 * more() choose the ids from the commands' offers() and the item's address. Each result carries a
 * closure with its own copy of the item, so it acts on the item as it was when built, and the app
 * model must outlive it.
 */
#include "item/itemactions.h"

#include "appcore/appmodel.h"
#include "appcore/itemcommands.h"

namespace mavix {

namespace {

// The page's look of each command where it differs from the table's: label, symbols, tooltip,
// which key hint shows, and the identifier.
struct PageLook
{
    const char *command;
    const char *id;
    const char *label; // nullptr: the command's title
    const char *symbol; // nullptr: the command's
    const char *symbolWhenRead;
    bool help; // "<label> (<key>)"
    bool hint;
    const char *identifier;
};

// action() needs a row here for each id it is given; lookOf() ends the program for an id without
// one.
constexpr PageLook pageLooks[] = {
    {"visit", "visit", "Visit page", nullptr, nullptr, true, true, "item.visit"},
    {"read", "read", nullptr, "envelope.open", "envelope.badge", true, false, "item.read"},
    {"archive", "archive", nullptr, nullptr, nullptr, true, false, "item.archive"},
    // Restore shares Archive's identifier: the same button changes its meaning.
    {"restore", "restore", nullptr, nullptr, nullptr, true, false, "item.archive"},
    {"folder", "folder-more", nullptr, nullptr, nullptr, false, true, nullptr},
    {"reread", "reread", nullptr, nullptr, nullptr, false, false, nullptr},
    {"copy", "copy", nullptr, nullptr, nullptr, false, false, nullptr},
    {"trash", "trash", "Move to trash", nullptr, nullptr, false, true, nullptr},
};

const PageLook &lookOf(const QString &commandID)
{
    for (const PageLook &look : pageLooks) {
        if (commandID == QLatin1String(look.command))
            return look;
    }
    qFatal("no page look for \"%s\"", qPrintable(commandID));
}

} // namespace

ItemActions::ItemActions(ItemRef ref, AppModel &model)
    : m_ref(std::move(ref))
    , m_model(&model)
{
}

ItemAction ItemActions::action(const QString &commandID) const
{
    const ItemCommand &command = ItemCommands::get(commandID);
    const PageLook &look = lookOf(commandID);
    ItemAction made;
    made.id = QString::fromLatin1(look.id);
    made.label = look.label ? QString::fromUtf8(look.label) : command.titleFor(m_ref);
    made.symbol = command.symbolFor(m_ref);
    // Only a row with a symbol of its own overrides the command's. For "read" that gives
    // "envelope.badge" on a read item and "envelope.open" on an unread one.
    if (look.symbol)
        made.symbol = QString::fromLatin1(m_ref.isRead && look.symbolWhenRead ? look.symbolWhenRead
                                                                              : look.symbol);
    // Uses the label settled above, so a page label shows in the tooltip too: "Visit page" with a
    // hint of V would read "Visit page (V)".
    if (look.help)
        made.help = made.label + QStringLiteral(" (") + command.hint + u')';
    if (look.hint)
        made.hint = command.hint;
    if (look.identifier)
        made.identifier = QString::fromLatin1(look.identifier);
    made.destructive = command.destructive;
    made.prominent = commandID == QLatin1String("visit");
    // Locals are captured in place of members, which would capture this: the closure may run after
    // this ItemActions is gone.
    AppModel *model = m_model;
    const ItemRef ref = m_ref;
    const auto run = command.run;
    made.run = [run, model, ref] {
        run(*model, ref);
    };
    return made;
}

std::optional<ItemAction> ItemActions::visit() const
{
    if (!ItemCommands::get(QStringLiteral("visit")).offers(m_ref))
        return std::nullopt;
    return action(QStringLiteral("visit"));
}

QList<ItemAction> ItemActions::primary() const
{
    const bool active = ItemCommands::get(QStringLiteral("archive")).offers(m_ref);
    return {action(QStringLiteral("read")),
            action(active ? QStringLiteral("archive") : QStringLiteral("restore"))};
}

QList<ItemMoreEntry> ItemActions::more() const
{
    QList<ItemMoreEntry> entries {ItemMoreEntry::of(action(QStringLiteral("folder"))),
                                  ItemMoreEntry::of(action(QStringLiteral("reread")))};
    // Copying and sharing both need an address, and the share entry dereferences it.
    if (m_ref.url) {
        entries << ItemMoreEntry::of(action(QStringLiteral("copy")));
        entries << ItemMoreEntry::share(*m_ref.url);
    }
    if (ItemCommands::get(QStringLiteral("trash")).offers(m_ref)) {
        // Added together with the trash entry, so the menu does not end on a divider.
        entries << ItemMoreEntry::divider();
        entries << ItemMoreEntry::of(action(QStringLiteral("trash")));
    }
    return entries;
}

} // namespace mavix
