/*
 * Builds the table of item commands once and answers lookups in it by id and by single key. Each
 * entry pairs its texts and keys with a test of whether an item offers it and a function that runs
 * it on the app model. The functions hold no state: they get the model and the item reference with
 * each call and mostly hand the work to the model. A caller is expected to ask offers before it
 * calls run, as most run functions do not test the item again.
 */
#include "appcore/itemcommands.h"

#include "appcore/appmodel.h"
#include "appcore/itemlinks.h"

namespace mavix {

namespace {

// A state that is neither active nor trashed makes both tests false, so such an item can be
// restored as well as trashed.
bool isActive(const ItemRef &item)
{
    return item.state == AppModel::activeState;
}

bool isTrashed(const ItemRef &item)
{
    return item.state == AppModel::trashedState;
}

// The item shown as a page closes once it is in the trash; a selected row leaves the pages be.
void moveToTrash(AppModel &model, const ItemRef &item)
{
    const QStringList &path = model.itemPath();
    // Worked out before the state changes, so it describes the pages as they were when the command
    // ran. Either sign is enough: the open item, or the last id of the path. With the path a, b,
    // trashing b goes back, while trashing a leaves the pages alone unless a is the open item.
    const bool shownAsPage = (model.openItem() && model.openItem()->id == item.id)
        || (!path.isEmpty() && path.last() == item.id);
    model.setItemState(item, AppModel::trashedState, AppModel::trashedText);
    if (shownAsPage)
        model.goBack();
}

void addNote(AppModel &model, const ItemRef &item)
{
    // An item page that is already open is not opened again. The focus is requested last, so the
    // request never comes before a page was asked for.
    if (!model.itemPageOpen())
        model.open(item.id);
    model.requestNoteFocus();
}

// Each row names only the fields it sets; the others keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
QList<ItemCommand> makeCommands()
{
    // Gives each shortcut the element type of the list, however its modifiers are combined.
    const auto key = [](QKeyCombination combination) {
        return combination;
    };
    // The order of the entries matters twice: menus follow it, and forKey returns the first match,
    // so an earlier entry would win if two shared a key.
    QList<ItemCommand> commands;
    // No offered test is set, so offers is true for every item.
    commands << ItemCommand {
        .id = QStringLiteral("open"),
        .title = QStringLiteral("Open"),
        .menuBarTitle = QStringLiteral("Open"),
        .symbol = QStringLiteral("arrow.up.right.square"),
        .keys = {QStringLiteral("return")},
        .hint = QStringLiteral("↩"),
        .shortcuts = {key(Qt::CTRL | Qt::Key_Down)},
        .run = [](AppModel &model, const ItemRef &item) { model.open(item.id); },
    };
    commands << ItemCommand {
        .id = QStringLiteral("visit"),
        .title = QStringLiteral("Visit the page"),
        .menuBarTitle = QStringLiteral("Visit the Page"),
        .symbol = QStringLiteral("safari"),
        .keys = {QStringLiteral("o")},
        .hint = QStringLiteral("O"),
        .shortcuts = {key(Qt::CTRL | Qt::Key_O)},
        .offered = [](const ItemRef &item) { return visitableURL(item).has_value(); },
        .run = [](AppModel &model, const ItemRef &item) { model.visit(item); },
    };
    // One entry serves both directions: the titles and the symbol follow isRead, and the model
    // does the toggling.
    commands << ItemCommand {
        .id = QStringLiteral("read"),
        .title = QStringLiteral("Mark as read"),
        .titleWhenRead = QStringLiteral("Mark as unread"),
        .menuBarTitle = QStringLiteral("Mark as Read"),
        .menuBarTitleWhenRead = QStringLiteral("Mark as Unread"),
        .symbol = QStringLiteral("checkmark.circle"),
        .symbolWhenRead = QStringLiteral("circle"),
        .keys = {QStringLiteral("r")},
        .hint = QStringLiteral("R"),
        .shortcuts = {key(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        .run = [](AppModel &model, const ItemRef &item) { model.toggleRead(item); },
    };
    commands << ItemCommand {
        .id = QStringLiteral("note"),
        .title = QStringLiteral("Add a note"),
        .menuBarTitle = QStringLiteral("Add a Note"),
        .keys = {QStringLiteral("n")},
        .hint = QStringLiteral("N"),
        .shortcuts = {key(Qt::CTRL | Qt::ALT | Qt::Key_N)},
        .run = addNote,
    };
    commands << ItemCommand {
        .id = QStringLiteral("folder"),
        .title = QStringLiteral("Add to folder…"),
        .menuBarTitle = QStringLiteral("Add to Folder…"),
        .symbol = QStringLiteral("folder.badge.plus"),
        .keys = {QStringLiteral("a")},
        .hint = QStringLiteral("A"),
        .shortcuts = {key(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        .run = [](AppModel &model,
                  const ItemRef &item) { model.presentation().setFolderPickerFor(item); },
    };
    commands << ItemCommand {
        .id = QStringLiteral("actions"),
        .title = QStringLiteral("All actions…"),
        .menuBarTitle = QStringLiteral("All Actions…"),
        .keys = {QStringLiteral(".")},
        .hint = QStringLiteral("."),
        .run = [](AppModel &model, const ItemRef &item) { model.openItemMenu(item); },
    };
    // Archive, restore and trash divide the states between them. An active item offers archive and
    // trash, an archived one restore and trash, a trashed one restore alone.
    commands << ItemCommand {
        .id = QStringLiteral("archive"),
        .title = QStringLiteral("Archive"),
        .menuBarTitle = QStringLiteral("Archive"),
        .symbol = QStringLiteral("archivebox"),
        .keys = {QStringLiteral("e")},
        .hint = QStringLiteral("E"),
        .shortcuts = {key(Qt::CTRL | Qt::Key_E)},
        .offered = isActive,
        .run =
            [](AppModel &model, const ItemRef &item) {
                model.setItemState(item, AppModel::archivedState, AppModel::archivedText);
            },
    };
    // Anything but an active item (archived, trashed, a state this build does not know) is
    // restored.
    commands << ItemCommand {
        .id = QStringLiteral("restore"),
        .title = QStringLiteral("Restore"),
        .menuBarTitle = QStringLiteral("Restore"),
        .symbol = QStringLiteral("arrow.uturn.backward"),
        .keys = {QStringLiteral("u")},
        .hint = QStringLiteral("U"),
        .shortcuts = {key(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
        .offered = [](const ItemRef &item) { return !isActive(item); },
        .run =
            [](AppModel &model, const ItemRef &item) {
                model.setItemState(item, AppModel::activeState, AppModel::restoredText);
            },
    };
    // Backspace is the key the sheet names (⌫); Delete is where other desktops put it.
    commands << ItemCommand {
        .id = QStringLiteral("trash"),
        .title = QStringLiteral("Move to trash"),
        .menuBarTitle = QStringLiteral("Move to Trash"),
        .symbol = QStringLiteral("trash"),
        .keys = {QStringLiteral("delete"), QStringLiteral("#")},
        .hint = QStringLiteral("⌫"),
        .shortcuts = {key(Qt::CTRL | Qt::Key_Backspace), key(Qt::CTRL | Qt::Key_Delete)},
        .destructive = true,
        .offered = [](const ItemRef &item) { return !isTrashed(item); },
        .run = moveToTrash,
    };
    // Offered for an address of any kind, where visiting needs one that visitableURL accepts. It
    // has no menu bar title and no keys, so the Item menu leaves it out and forKey never finds it.
    commands << ItemCommand {
        .id = QStringLiteral("copy"),
        .title = QStringLiteral("Copy link"),
        .symbol = QStringLiteral("link"),
        .offered = [](const ItemRef &item) { return item.url.has_value(); },
        .run =
            [](AppModel &model, const ItemRef &item) {
                // Tested again because run can be called without offers having been asked.
                if (item.url)
                    model.desktop().callCopyLink(*item.url);
            },
    };
    // Returns at once; the model reports the answer itself.
    commands << ItemCommand {
        .id = QStringLiteral("reread"),
        .title = QStringLiteral("Read again"),
        .symbol = QStringLiteral("arrow.clockwise"),
        .run = [](AppModel &model, const ItemRef &item) { model.reread(item.id); },
    };
    return commands;
}
#pragma GCC diagnostic pop

} // namespace

// For a read item the "read" command gives "Mark as unread", while "archive", which has no second
// title, gives "Archive" either way.
QString ItemCommand::titleFor(const ItemRef &item) const
{
    return item.isRead && !titleWhenRead.isEmpty() ? titleWhenRead : title;
}

QString ItemCommand::menuBarTitleFor(const ItemRef &item) const
{
    return item.isRead && !menuBarTitleWhenRead.isEmpty() ? menuBarTitleWhenRead : menuBarTitle;
}

QString ItemCommand::symbolFor(const ItemRef &item) const
{
    return item.isRead && !symbolWhenRead.isEmpty() ? symbolWhenRead : symbol;
}

const QList<ItemCommand> &ItemCommands::all()
{
    // Built on the first call and never changed afterwards, so the references and pointers that
    // get and forKey hand out stay valid while the program runs.
    static const QList<ItemCommand> commands = makeCommands();
    return commands;
}

const ItemCommand &ItemCommands::get(const QString &id)
{
    for (const ItemCommand &command : all()) {
        if (command.id == id)
            return command;
    }
    // Ends the program, so no return has to follow.
    qFatal("no item command \"%s\"", qPrintable(id));
}

// The match is exact and case-sensitive: "delete" and "#" both find the trash command, while "E"
// finds nothing because the table holds "e".
const ItemCommand *ItemCommands::forKey(const QString &key)
{
    for (const ItemCommand &command : all()) {
        if (command.keys.contains(key))
            return &command;
    }
    return nullptr;
}

} // namespace mavix
