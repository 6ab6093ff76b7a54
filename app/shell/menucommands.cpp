/*
 * Builds the window's menu actions, wires them to operations of the app model and keeps their
 * titles, shortcuts and enabled states in step with it. add() registers each action by name in one
 * hash, where the other methods find it again. addMenus() builds the menus before it connects the
 * model's signals, because update() looks up actions that must already exist. A model change runs
 * update(), which picks the list to watch and ends in updateItemCommands(); a new selection or new
 * rows in that list run only the latter. There m_target is set, the item that runItemCommand()
 * acts on later.
 */
#include "shell/menucommands.h"

#include "appcore/appmodel.h"
#include "appcore/itemcommands.h"
#include "state/itemstore.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace mavix {

namespace {

const char *const namePrefix = "command.";

// The shortcuts of the commands that are not item commands (appcore/itemcommands.h holds theirs).
// The keyboard shortcuts sheet reads them here too.
const QHash<QString, QList<QKeySequence>> &menuShortcuts()
{
    // Built on the first call and shared afterwards, so the static shortcuts() can read it before
    // any menu exists.
    static const QHash<QString, QList<QKeySequence>> shortcuts {
        {QStringLiteral("settings"), {QKeySequence(Qt::CTRL | Qt::Key_Comma)}},
        {QStringLiteral("add"), {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {QStringLiteral("sidebar"), {QKeySequence(Qt::CTRL | Qt::Key_0)}},
        {QStringLiteral("preview"), {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)}},
        // The desktop's reload key beside Ctrl+R: the same command, wherever Ctrl+R works.
        {QStringLiteral("reload"), {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)}},
        {QStringLiteral("find"), {QKeySequence(Qt::CTRL | Qt::Key_K)}},
        {QStringLiteral("searchList"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)}},
        {QStringLiteral("searchMode"), {QKeySequence(Qt::CTRL | Qt::Key_Slash)}},
        {QStringLiteral("filter"), {QKeySequence(Qt::CTRL | Qt::Key_F)}},
        {QStringLiteral("home"), {QKeySequence(Qt::CTRL | Qt::Key_1)}},
        {QStringLiteral("everything"), {QKeySequence(Qt::CTRL | Qt::Key_2)}},
        {QStringLiteral("recent"), {QKeySequence(Qt::CTRL | Qt::Key_3)}},
        {QStringLiteral("viewed"), {QKeySequence(Qt::CTRL | Qt::Key_4)}},
        {QStringLiteral("goArchive"), {QKeySequence(Qt::CTRL | Qt::Key_5)}},
        {QStringLiteral("goTrash"), {QKeySequence(Qt::CTRL | Qt::Key_6)}},
        // Handed to "back" while an item page is open (MenuCommands::update()).
        {QStringLiteral("previousList"), {QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)}},
        {QStringLiteral("nextList"), {QKeySequence(Qt::CTRL | Qt::Key_BracketRight)}},
        // Qt's form of Ctrl+Shift+/: the shifted key's own character.
        {QStringLiteral("keys"), {QKeySequence(Qt::CTRL | Qt::Key_Question)}},
    };
    return shortcuts;
}

// The title names what a click will do, not the present state: with the sidebar open it reads
// "Hide Sidebar".
QString hideOrShow(bool shown, const QString &what)
{
    return (shown ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + what;
}

} // namespace

MenuCommands::MenuCommands(AppModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

// Item commands are searched first, so a name in both tables would answer with the item command's
// key. An item command with two keys gives only the first here, though buildItemMenu() puts both
// on its action. A name in neither table gives an empty list. The answer comes from the fixed
// tables: "previousList" gives Ctrl+[ even while update() has moved that key to "back".
QList<QKeySequence> MenuCommands::shortcuts(const QString &name)
{
    for (const ItemCommand &command : ItemCommands::all()) {
        if (command.id == name)
            return command.shortcuts.isEmpty()
                ? QList<QKeySequence>()
                : QList<QKeySequence> {QKeySequence(command.shortcuts.first())};
    }
    return menuShortcuts().value(name);
}

QAction *MenuCommands::add(QMenu *menu, const QString &name, const QString &title)
{
    // A second insert would replace the first action in the hash, leaving it in its menu but out
    // of reach of update(), so a duplicate stops the program.
    if (m_actions.contains(name))
        qFatal("two menu commands named \"%s\"", qPrintable(name));
    // The menu owns the action and m_actions only borrows it, so the menus must outlive any later
    // update().
    QAction *action = menu->addAction(title);
    action->setObjectName(namePrefix + name);
    action->setShortcuts(menuShortcuts().value(name));
    m_actions.insert(name, action);
    return action;
}

// Gives null for a name that was never added. update() uses most results unchecked, so the names
// it asks for must be built by addMenus().
QAction *MenuCommands::action(const QString &name) const
{
    return m_actions.value(name);
}

void MenuCommands::addApplicationItems(QMenu *menu)
{
    QAction *settings = add(menu, QStringLiteral("settings"), QStringLiteral("Settings…"));
    // Tells Qt outright that this is the preferences item instead of leaving it to guess from the
    // title.
    settings->setMenuRole(QAction::PreferencesRole);
    connect(settings, &QAction::triggered, this, &MenuCommands::openSettings);
}

// To be called once: a second call would stop in add(), as the names are already taken.
void MenuCommands::addMenus(QMenuBar *bar)
{
    buildFileMenu(bar->addMenu(QStringLiteral("&File")));
    buildViewMenu(bar->addMenu(QStringLiteral("&View")));
    buildGoMenu(bar->addMenu(QStringLiteral("&Go")));
    buildItemMenu(bar->addMenu(QStringLiteral("&Item")));
    buildHelpMenu(bar->addMenu(QStringLiteral("&Help")));
    watchModel();
    // Gives the first titles to the actions built with an empty one ("sidebar", "preview",
    // "searchMode") and the first enabled states to the item commands.
    update();
}

void MenuCommands::buildFileMenu(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("menu.file"));
    // Opens no dialog itself: the root view reacts to the new draft by presenting the save sheet.
    connect(add(menu, QStringLiteral("add"), QStringLiteral("Add…")), &QAction::triggered, this,
            [this] { m_model.presentation().setSaveDraft(SaveDraft::make()); });
}

void MenuCommands::buildViewMenu(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("menu.view"));
    connect(add(menu, QStringLiteral("sidebar"), QString()), &QAction::triggered, this,
            [this] { m_model.toggleSidebar(); });
    connect(add(menu, QStringLiteral("preview"), QString()), &QAction::triggered, this,
            [this] { m_model.layout().setShowPreview(!m_model.layout().showPreview()); });
    connect(add(menu, QStringLiteral("reload"), QStringLiteral("Reload")), &QAction::triggered,
            this, [this] { m_model.reload(); });
    menu->addSeparator();
}

void MenuCommands::buildGoMenu(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("menu.go"));
    connect(add(menu, QStringLiteral("find"), QStringLiteral("Find…")), &QAction::triggered, this,
            [this] { m_model.findInCurrentList(false); });
    connect(add(menu, QStringLiteral("searchList"), QStringLiteral("Search This List…")),
            &QAction::triggered, this, [this] { m_model.findInCurrentList(true); });
    connect(add(menu, QStringLiteral("searchMode"), QString()), &QAction::triggered, this,
            [this] { m_model.search().toggleMode(); });
    connect(add(menu, QStringLiteral("filter"), QStringLiteral("Filter This List")),
            &QAction::triggered, this, [this] { m_model.requestListFilterFocus(); });
    menu->addSeparator();

    struct PlaceCommand
    {
        const char *name;
        const char *title;
        Place place;
    };
    // "settingsPage" must differ from the application menu's "settings" for the same reason as the
    // two below. It has no entry in the shortcut table and so gets no key.
    const PlaceCommand places[] = {
        {"home", "Home", Place::home()},
        {"everything", "Everything", Place::everything()},
        {"recent", "Recently Added", Place::view(ViewID::recent())},
        {"viewed", "Recently Viewed", Place::view(ViewID::viewed())},
        // Named apart from the Item menu's "archive" and "trash": one name per action.
        {"goArchive", "Archive", Place::view(ViewID::archived())},
        {"goTrash", "Trash", Place::view(ViewID::trash())},
        {"settingsPage", "Settings", Place::settings()},
    };
    for (const PlaceCommand &command : places) {
        // The lambda needs its own copy, since the table is gone once this method returns and the
        // click comes later.
        const Place place = command.place;
        connect(add(menu, QString::fromLatin1(command.name), QString::fromUtf8(command.title)),
                &QAction::triggered, this, [this, place] { m_model.go(place); });
    }
    menu->addSeparator();

    // Ctrl+[ belongs to "Back" while an item page is open and to "Previous List" otherwise.
    connect(add(menu, QStringLiteral("previousList"), QStringLiteral("Previous List")),
            &QAction::triggered, this, [this] { m_model.stepPlace(-1); });
    // Starts without a key, as the shortcut table has no "back"; update() lends it the one of
    // "previousList".
    connect(add(menu, QStringLiteral("back"), QStringLiteral("Back")), &QAction::triggered, this,
            [this] { m_model.goBack(); });
    connect(add(menu, QStringLiteral("nextList"), QStringLiteral("Next List")), &QAction::triggered,
            this, [this] { m_model.stepPlace(1); });
}

// The Item menu is the item commands' table: its titles, shortcuts and states.
void MenuCommands::buildItemMenu(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("menu.item"));
    // The menu shows the target as it is now, also when no watched field told of a change.
    connect(menu, &QMenu::aboutToShow, this, &MenuCommands::update);
    for (const ItemCommand &command : ItemCommands::all()) {
        // A command without a menu bar title gets no action, which is why updateItemCommands() has
        // to test for null.
        if (command.menuBarTitle.isEmpty())
            continue;
        if (command.id == QLatin1String("archive"))
            menu->addSeparator();
        QAction *action = add(menu, command.id, command.menuBarTitle);
        // add() knows only the menu table, so the item command's own keys, all of them, are set
        // here over whatever it left.
        action->setShortcuts(
            QList<QKeySequence>(command.shortcuts.cbegin(), command.shortcuts.cend()));
        connect(action, &QAction::triggered, this, [this, id = command.id] { runItemCommand(id); });
    }
}

// The row under the pointer wins over the target for "Add to Folder…".
void MenuCommands::runItemCommand(const QString &id)
{
    // A copy, because run() may change the model and so bring on an update that replaces m_target
    // while the command still uses the item.
    std::optional<ItemRef> item = m_target;
    if (!item)
        return;
    if (id == QLatin1String("folder"))
        item = m_model.pointedItem().value_or(*item);
    const ItemCommand &command = ItemCommands::get(id);
    // Asked again at the click, because the pointed row may not be the item for which the action
    // was enabled.
    if (command.offers(*item))
        command.run(m_model, *item);
}

void MenuCommands::buildHelpMenu(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("menu.help"));
    connect(add(menu, QStringLiteral("keys"), QStringLiteral("Keyboard Shortcuts")),
            &QAction::triggered, this, [this] { m_model.presentation().setShowKeys(true); });
    connect(add(menu, QStringLiteral("web"), QStringLiteral("Mavix on the Web")),
            &QAction::triggered, this,
            [this] { m_model.desktop().callOpenURL(m_model.webOrigin()); });
}

// A field that update() reads needs its signal connected here. Without it, titles and states lag
// until some other watched change, or, for the Item menu, until the menu opens.
void MenuCommands::watchModel()
{
    AppModel *model = &m_model;
    for (auto signal :
         {&AppModel::typingSourcesChanged, &AppModel::placeChanged, &AppModel::itemPathChanged,
          &AppModel::openItemChanged, &AppModel::signedInChanged})
        connect(model, signal, this, &MenuCommands::update);
    for (auto signal : {&WindowLayout::sidebarOpenChanged, &WindowLayout::showPreviewChanged})
        connect(&m_model.layout(), signal, this, &MenuCommands::update);
    for (auto signal : {&Presentation::findOpenChanged, &Presentation::folderPickerForChanged})
        connect(&m_model.presentation(), signal, this, &MenuCommands::update);
    connect(&m_model.search(), &SearchModel::keywordChanged, this, &MenuCommands::update);
    connect(&m_model.items(), &ItemStore::detailChanged, this, &MenuCommands::update);
}

// The selected row of the shown list is the Item menu's usual target.
void MenuCommands::watchCurrentList()
{
    const std::optional<ViewID> view = m_model.currentView();
    ListModel *shown = view && m_model.signedIn() ? &m_model.list(*view) : nullptr;
    // update() comes through here on every change; leaving early for the same list keeps
    // connections from piling up, which would run the handler several times per signal.
    if (shown == m_watchedList)
        return;
    // Connections to a list that has since been destroyed may still be in here; disconnecting
    // those does nothing.
    for (const QMetaObject::Connection &connection : std::as_const(m_listWatch))
        disconnect(connection);
    m_listWatch.clear();
    m_watchedList = shown;
    if (!shown)
        return;
    // The destroyed signal comes from inside the list's destructor. Queued, update() runs only
    // after that, when m_watchedList reads null, so a new list counts as different even at the
    // same address.
    m_listWatch << connect(shown, &ListModel::selectionChanged, this,
                           &MenuCommands::updateItemCommands)
                << connect(shown, &ListModel::rowsChanged, this, &MenuCommands::updateItemCommands)
                // Sign-outs and sign-ins drop the lists: watch the one that replaces it.
                << connect(shown, &QObject::destroyed, this, &MenuCommands::update,
                           Qt::QueuedConnection);
}

void MenuCommands::update()
{
    action(QStringLiteral("sidebar"))
        ->setText(hideOrShow(m_model.layout().sidebarOpen(), QStringLiteral("Sidebar")));
    action(QStringLiteral("preview"))
        ->setText(hideOrShow(m_model.layout().showPreview(), QStringLiteral("Preview Panel")));
    action(QStringLiteral("searchMode"))
        ->setText(m_model.search().keyword() ? QStringLiteral("Switch to Full Search")
                                             : QStringLiteral("Switch to Keywords"));
    const bool inAView = m_model.currentView().has_value();
    action(QStringLiteral("searchList"))->setEnabled(inAView);
    action(QStringLiteral("filter"))->setEnabled(inAView);

    const bool pageOpen = !m_model.itemPath().isEmpty();
    const QList<QKeySequence> back = menuShortcuts().value(QStringLiteral("previousList"));
    // The key has to move, not be shared: Qt treats one shortcut on two enabled actions as
    // ambiguous and triggers neither. With an item page open "back" holds Ctrl+[ and
    // "previousList" holds nothing; with an empty item path it is the reverse.
    action(QStringLiteral("back"))->setShortcuts(pageOpen ? back : QList<QKeySequence>());
    action(QStringLiteral("previousList"))->setShortcuts(pageOpen ? QList<QKeySequence>() : back);

    // Runs on each update because a change of place or a sign-in can change which list is shown.
    watchCurrentList();
    updateItemCommands();
}

void MenuCommands::updateItemCommands()
{
    const bool busy = !m_model.typingSources().isEmpty() || m_model.presentation().over().find;
    // Reads as (busy or signed out) ? none : current item. Clearing the target here also makes
    // runItemCommand() do nothing.
    m_target = busy || !m_model.signedIn() ? std::nullopt : m_model.currentItem();
    action(QStringLiteral("reload"))->setEnabled(!busy);

    const bool has = m_target.has_value();
    for (const ItemCommand &command : ItemCommands::all()) {
        if (QAction *item = action(command.id)) {
            // Without a target a blank ItemRef stands in, so the action still gets a title; the
            // next line tests `has` before it reads the target.
            item->setText(command.menuBarTitleFor(m_target.value_or(ItemRef {})));
            item->setEnabled(has && command.offers(*m_target));
        }
    }
    // These two must follow the loop, which would otherwise overwrite them. They replace its
    // answer: "open" needs a target and no item page open, "folder" a target and no folder picker
    // up.
    action(QStringLiteral("open"))->setEnabled(has && !m_model.itemPageOpen());
    action(QStringLiteral("folder"))->setEnabled(has && !m_model.presentation().folderPickerFor());
}

// Settings show in the main window, which comes forward (and back, when it was closed).
void MenuCommands::openSettings()
{
    m_model.go(Place::settings());
    m_model.desktop().callShowMainWindow();
}

} // namespace mavix
