#include "shell/menucommands.h"

#include "core/appmodel.h"
#include "state/itemstore.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace mavix {

namespace {

const char *const namePrefix = "command.";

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

QAction *MenuCommands::add(QMenu *menu, const QString &name, const QString &title,
                           const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(title);
    action->setObjectName(namePrefix + name);
    action->setShortcut(shortcut);
    m_actions.insert(name, action);
    return action;
}

QAction *MenuCommands::action(const QString &name) const
{
    return m_actions.value(name);
}

void MenuCommands::addApplicationItems(QMenu *menu)
{
    QAction *settings = add(menu, QStringLiteral("settings"), QStringLiteral("Settings…"),
                            QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setMenuRole(QAction::PreferencesRole);
    connect(settings, &QAction::triggered, this, &MenuCommands::openSettings);
}

void MenuCommands::addMenus(QMenuBar *bar)
{
    buildFileMenu(bar->addMenu(QStringLiteral("&File")));
    buildViewMenu(bar->addMenu(QStringLiteral("&View")));
    buildGoMenu(bar->addMenu(QStringLiteral("&Go")));
    buildItemMenu(bar->addMenu(QStringLiteral("&Item")));
    buildHelpMenu(bar->addMenu(QStringLiteral("&Help")));
    watchModel();
    update();
}

void MenuCommands::buildFileMenu(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("menu.file"));
    connect(add(menu, QStringLiteral("add"), QStringLiteral("Add…"),
                QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, [this] { m_model.setSaveDraft(SaveDraft::make()); });
}

void MenuCommands::buildViewMenu(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("menu.view"));
    connect(add(menu, QStringLiteral("sidebar"), QString(), QKeySequence(Qt::CTRL | Qt::Key_0)),
            &QAction::triggered, this, [this] { m_model.toggleSidebar(); });
    connect(add(menu, QStringLiteral("preview"), QString(),
                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)),
            &QAction::triggered, this, [this] { m_model.setShowPreview(!m_model.showPreview()); });
    connect(add(menu, QStringLiteral("reload"), QStringLiteral("Reload"),
                QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, [this] { m_model.reload(); });
    menu->addSeparator();
}

void MenuCommands::buildGoMenu(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("menu.go"));
    connect(add(menu, QStringLiteral("find"), QStringLiteral("Find…"),
                QKeySequence(Qt::CTRL | Qt::Key_K)),
            &QAction::triggered, this, [this] { m_model.findInCurrentList(false); });
    connect(add(menu, QStringLiteral("searchList"), QStringLiteral("Search This List…"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)),
            &QAction::triggered, this, [this] { m_model.findInCurrentList(true); });
    connect(
        add(menu, QStringLiteral("searchMode"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Slash)),
        &QAction::triggered, this, [this] { m_model.search().toggleMode(); });
    connect(add(menu, QStringLiteral("filter"), QStringLiteral("Filter This List"),
                QKeySequence(Qt::CTRL | Qt::Key_F)),
            &QAction::triggered, this,
            [this] { m_model.setFilterFocusCount(m_model.filterFocusCount() + 1); });
    menu->addSeparator();

    struct PlaceCommand
    {
        const char *name;
        const char *title;
        Place place;
        Qt::Key key;
    };
    const PlaceCommand places[] = {
        {"home", "Home", Place::home(), Qt::Key_1},
        {"everything", "Everything", Place::everything(), Qt::Key_2},
        {"recent", "Recently Added", Place::view(ViewID::recent()), Qt::Key_3},
        {"viewed", "Recently Viewed", Place::view(ViewID::viewed()), Qt::Key_4},
        {"archive", "Archive", Place::view(ViewID::archived()), Qt::Key_5},
        {"trash", "Trash", Place::view(ViewID::trash()), Qt::Key_6},
        {"settingsPage", "Settings", Place::settings(), Qt::Key_unknown},
    };
    for (const PlaceCommand &command : places) {
        const QKeySequence shortcut = command.key == Qt::Key_unknown
            ? QKeySequence()
            : QKeySequence(Qt::CTRL | command.key);
        const Place place = command.place;
        connect(add(menu, QString::fromLatin1(command.name), QString::fromUtf8(command.title),
                    shortcut),
                &QAction::triggered, this, [this, place] { m_model.go(place); });
    }
    menu->addSeparator();

    // Ctrl+[ belongs to "Back" while an item page is open and to "Previous List" otherwise.
    connect(add(menu, QStringLiteral("previousList"), QStringLiteral("Previous List")),
            &QAction::triggered, this, [this] { m_model.stepPlace(-1); });
    connect(add(menu, QStringLiteral("back"), QStringLiteral("Back")), &QAction::triggered, this,
            [this] { m_model.goBack(); });
    connect(add(menu, QStringLiteral("nextList"), QStringLiteral("Next List"),
                QKeySequence(Qt::CTRL | Qt::Key_BracketRight)),
            &QAction::triggered, this, [this] { m_model.stepPlace(1); });
}

void MenuCommands::buildItemMenu(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("menu.item"));
    // The menu shows the target as it is now, also when no watched field told of a change.
    connect(menu, &QMenu::aboutToShow, this, &MenuCommands::update);

    connect(add(menu, QStringLiteral("open"), QStringLiteral("Open"),
                QKeySequence(Qt::CTRL | Qt::Key_Down)),
            &QAction::triggered, this, [this] {
                if (const std::optional<ItemRef> item = m_target)
                    m_model.open(item->id);
            });
    connect(add(menu, QStringLiteral("visit"), QStringLiteral("Visit the Page"),
                QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [this] {
                if (const std::optional<ItemRef> item = m_target)
                    m_model.visit(*item);
            });
    connect(add(menu, QStringLiteral("read"), QString(),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)),
            &QAction::triggered, this, [this] {
                if (const std::optional<ItemRef> item = m_target)
                    m_model.toggleRead(*item);
            });
    connect(add(menu, QStringLiteral("note"), QStringLiteral("Add a Note"),
                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)),
            &QAction::triggered, this, &MenuCommands::addNote);
    connect(add(menu, QStringLiteral("addToFolder"), QStringLiteral("Add to Folder…"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)),
            &QAction::triggered, this, &MenuCommands::addToFolder);
    connect(add(menu, QStringLiteral("allActions"), QStringLiteral("All Actions…")),
            &QAction::triggered, this, [this] {
                if (const std::optional<ItemRef> item = m_target)
                    m_model.openItemMenu(*item);
            });
    menu->addSeparator();
    connect(add(menu, QStringLiteral("archive"), QStringLiteral("Archive"),
                QKeySequence(Qt::CTRL | Qt::Key_E)),
            &QAction::triggered, this, [this] {
                if (const std::optional<ItemRef> item = m_target)
                    m_model.setItemState(*item, AppModel::archivedState, AppModel::archivedText);
            });
    connect(add(menu, QStringLiteral("restore"), QStringLiteral("Restore"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)),
            &QAction::triggered, this, [this] {
                if (const std::optional<ItemRef> item = m_target)
                    m_model.setItemState(*item, AppModel::activeState, AppModel::restoredText);
            });
    connect(add(menu, QStringLiteral("trash"), QStringLiteral("Move to Trash"),
                QKeySequence(Qt::CTRL | Qt::Key_Delete)),
            &QAction::triggered, this, &MenuCommands::moveToTrash);
}

void MenuCommands::buildHelpMenu(QMenu *menu)
{
    menu->setObjectName(QStringLiteral("menu.help"));
    // Qt's form of Ctrl+Shift+/: the shifted key's own character.
    connect(add(menu, QStringLiteral("keys"), QStringLiteral("Keyboard Shortcuts"),
                QKeySequence(Qt::CTRL | Qt::Key_Question)),
            &QAction::triggered, this, [this] { m_model.setShowKeys(true); });
    connect(add(menu, QStringLiteral("web"), QStringLiteral("Mavix on the Web")),
            &QAction::triggered, this,
            [this] { m_model.desktop().callOpenURL(m_model.webOrigin()); });
}

void MenuCommands::watchModel()
{
    AppModel *model = &m_model;
    for (auto signal :
         {&AppModel::sidebarOpenChanged, &AppModel::showPreviewChanged,
          &AppModel::typingSourcesChanged, &AppModel::findOpenChanged, &AppModel::placeChanged,
          &AppModel::itemPathChanged, &AppModel::openItemChanged, &AppModel::folderPickerForChanged,
          &AppModel::signedInChanged})
        connect(model, signal, this, &MenuCommands::update);
    connect(&m_model.search(), &SearchModel::keywordChanged, this, &MenuCommands::update);
    connect(&m_model.items(), &ItemStore::detailChanged, this, &MenuCommands::update);
}

// The selected row of the shown list is the Item menu's usual target.
void MenuCommands::watchCurrentList()
{
    const std::optional<ViewID> view = m_model.currentView();
    ListModel *shown = view && m_model.signedIn() ? &m_model.list(*view) : nullptr;
    if (shown == m_watchedList)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_listWatch))
        disconnect(connection);
    m_listWatch.clear();
    m_watchedList = shown;
    if (!shown)
        return;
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
        ->setText(hideOrShow(m_model.sidebarOpen(), QStringLiteral("Sidebar")));
    action(QStringLiteral("preview"))
        ->setText(hideOrShow(m_model.showPreview(), QStringLiteral("Preview Panel")));
    action(QStringLiteral("searchMode"))
        ->setText(m_model.search().keyword() ? QStringLiteral("Switch to Full Search")
                                             : QStringLiteral("Switch to Keywords"));
    const bool inAView = m_model.currentView().has_value();
    action(QStringLiteral("searchList"))->setEnabled(inAView);
    action(QStringLiteral("filter"))->setEnabled(inAView);

    const bool pageOpen = !m_model.itemPath().isEmpty();
    const QKeySequence back(Qt::CTRL | Qt::Key_BracketLeft);
    action(QStringLiteral("back"))->setShortcut(pageOpen ? back : QKeySequence());
    action(QStringLiteral("previousList"))->setShortcut(pageOpen ? QKeySequence() : back);

    watchCurrentList();
    updateItemCommands();
}

void MenuCommands::updateItemCommands()
{
    const bool busy = !m_model.typingSources().isEmpty() || m_model.findOpen();
    m_target = busy || !m_model.signedIn() ? std::nullopt : m_model.currentItem();
    action(QStringLiteral("reload"))->setEnabled(!busy);

    const bool has = m_target.has_value();
    const bool pageOpen = m_model.openItem() || !m_model.itemPath().isEmpty();
    action(QStringLiteral("open"))->setEnabled(has && !pageOpen);
    action(QStringLiteral("visit"))->setEnabled(has && m_target->url);
    action(QStringLiteral("note"))->setEnabled(has);
    action(QStringLiteral("addToFolder"))->setEnabled(has && !m_model.folderPickerFor());
    action(QStringLiteral("allActions"))->setEnabled(has);

    QAction *read = action(QStringLiteral("read"));
    read->setText(has && m_target->isRead ? QStringLiteral("Mark as Unread")
                                          : QStringLiteral("Mark as Read"));
    read->setEnabled(has);
    const QString state = has ? m_target->state : QString();
    action(QStringLiteral("archive"))->setEnabled(has && state == AppModel::activeState);
    action(QStringLiteral("restore"))->setEnabled(has && state != AppModel::activeState);
    action(QStringLiteral("trash"))->setEnabled(has && state != AppModel::trashedState);
}

// Settings show in the main window, which comes forward (and back, when it was closed).
void MenuCommands::openSettings()
{
    m_model.go(Place::settings());
    m_model.desktop().callShowMainWindow();
}

void MenuCommands::addNote()
{
    const std::optional<ItemRef> item = m_target;
    if (!item)
        return;
    if (!m_model.openItem())
        m_model.open(item->id);
    m_model.setNoteFocusCount(m_model.noteFocusCount() + 1);
}

// The item shown as a page closes once it is in the trash; a selected row leaves the pages be.
void MenuCommands::moveToTrash()
{
    if (!m_target)
        return;
    const ItemRef trashed = *m_target;
    const QStringList &path = m_model.itemPath();
    const bool shownAsPage = (m_model.openItem() && m_model.openItem()->id == trashed.id)
        || (!path.isEmpty() && path.last() == trashed.id);
    m_model.setItemState(trashed, AppModel::trashedState, AppModel::trashedText);
    if (shownAsPage)
        m_model.goBack();
}

// The row under the pointer wins over the target.
void MenuCommands::addToFolder()
{
    const std::optional<ItemRef> item = m_target;
    if (!item)
        return;
    m_model.setFolderPickerFor(m_model.pointedItem().value_or(*item));
}

} // namespace mavix
