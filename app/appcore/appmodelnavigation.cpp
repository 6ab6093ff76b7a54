// Moving the main window between places, item pages and year pages, the questions other
// operations ask of where it stands, and following links from outside.

#include "appcore/appmodel.h"

#include "appcore/planmodel.h"
#include "appcore/sidebarstate.h"
#include "state/itemstore.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"
#include "state/sidebarcursor.h"

#include <QPointer>

namespace mavix {

namespace {

// Searches depth first, each topic before its children, and returns the first match; none when the
// id is nowhere in the tree.
std::optional<QString> topicName(const QList<SidebarTopic> &topics, const QString &id)
{
    for (const SidebarTopic &topic : topics) {
        if (topic.id == id)
            return topic.name;
        if (std::optional<QString> name = topicName(topic.children, id))
            return name;
    }
    return std::nullopt;
}

// The whole path is compared at each level, not one piece per level, so a node is found wherever
// it sits in the tree.
std::optional<QString> importFolderName(const QList<ImportFolderNode> &nodes, const QString &path)
{
    for (const ImportFolderNode &node : nodes) {
        if (node.path == path)
            return node.name;
        if (std::optional<QString> name = importFolderName(node.children, path))
            return name;
    }
    return std::nullopt;
}

// The last non-empty piece of a path split at "/"; "Import" when there is none.
QString lastPathComponent(const QString &path)
{
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QStringLiteral("Import") : pieces.last();
}

// Names come from the loaded sidebar and folder tree. Until those arrive, or when they don't hold
// the id, the title falls back to a plain word such as "List" or "Topic", so a caller can ask at
// any time.
QString viewTitle(const ViewID &view, const std::optional<Sidebar> &sidebar,
                  const QList<Folder> &folders)
{
    const QString &id = view.id();
    switch (view.which()) {
    case ViewID::Case::list:
        if (sidebar)
            for (const SidebarList &list : sidebar->lists)
                if (list.id == id)
                    return list.name;
        return QStringLiteral("List");
    case ViewID::Case::topic:
        if (sidebar)
            if (std::optional<QString> name = topicName(sidebar->topics, id))
                return *name;
        return QStringLiteral("Topic");
    case ViewID::Case::folder:
        // Folders are named from their own tree, so this works before the sidebar has loaded.
        for (const FolderAtDepth &line : Folder::flatten(folders))
            if (line.folder.id == id)
                return line.folder.name;
        return QStringLiteral("Folder");
    case ViewID::Case::kind:
        if (sidebar)
            for (const KindCount &kind : sidebar->kinds)
                if (kind.id == id)
                    return kind.label;
        return QStringLiteral("Kind");
    case ViewID::Case::site:
        return id;
    case ViewID::Case::imported:
        if (sidebar)
            for (const SidebarImport &import : sidebar->imports)
                if (import.id == id)
                    return import.label;
        return QStringLiteral("Import");
    case ViewID::Case::importFolder:
        // The id picks the import and the path the folder inside it.
        if (sidebar)
            for (const SidebarImport &import : sidebar->imports)
                if (import.id == id)
                    if (std::optional<QString> name = importFolderName(import.folders, view.path()))
                        return *name;
        // A folder the sidebar doesn't know is still titled from its path: "notes/2020/" gives
        // "2020".
        return lastPathComponent(view.path());
    default:
        return view.fixedTitle().value_or(QString());
    }
}

std::optional<BrowseRow> findRow(const ListModel &list, const QString &id)
{
    for (const BrowseRow &row : list.rows())
        if (row.id == id)
            return row;
    return std::nullopt;
}

} // namespace

// Works from m_place, which must already hold the new place. What belonged to the old one goes
// first: item pages, the row menu and the year page.
void AppModel::placeChangedFrom(const std::optional<Place> &)
{
    setItemPath({});
    m_presentation->setMenuFor(std::nullopt);
    setHomeYear(std::nullopt);
    // While the sidebar has the keyboard its cursor is the highlight: it follows the place
    // shown, whoever moved it (a key, a menu, Previous and Next List).
    if (m_pane == Pane::sidebar && m_place) {
        SidebarCursor &cursor = sidebarCursor();
        // A place that is not among the cursor's stops clears the cursor, so it doesn't stay on
        // the place that was left.
        if (cursor.stops().contains(SidebarStop::place(*m_place)))
            cursor.syncTo(*m_place);
        else
            cursor.clear();
    }
    // Edits elsewhere only mark lists as stale; this is where such a list is loaded again, when it
    // comes on screen.
    if (const std::optional<ViewID> view = currentView())
        list(*view).refreshIfStale();
}

void AppModel::go(const Place &target)
{
    hoveredRow.reset();
    // Going home while already there still has work to do: a year page or item pages may lie over
    // it. This lets "g" then "i" return from a year page to the front of home.
    if (target == Place::home() && homeShown()) {
        setHomeYear(std::nullopt);
        setItemPath({});
    }
    setPlace(target);
}

// None before a place has been set, and for a place that has no view; callers must handle both.
std::optional<ViewID> AppModel::currentView() const
{
    return m_place ? m_place->viewID() : std::nullopt;
}

bool AppModel::homeShown() const
{
    // An unset place compares unequal to home, so this is false until a place is set.
    return m_place == Place::home();
}

void AppModel::openYear(const QString &year)
{
    setHomeYear(year);
    // The preview pane takes up and down as scrolling, so the keyboard goes back to the list when
    // a year page opens from there. showYear() leaves the pane as it is.
    if (m_pane == Pane::preview)
        setPane(Pane::list);
}

void AppModel::showYear(const QString &year)
{
    setHomeYear(year);
}

// What item commands act on. m_openItem comes first in both cases; after it, the last page in the
// path, or the selected row when no page is open. Not const, since list() may have to make the
// view's model.
std::optional<ItemRef> AppModel::currentItem()
{
    if (m_itemPath.isEmpty()) {
        if (m_openItem)
            return m_openItem;
        const std::optional<ViewID> view = currentView();
        if (!view)
            return std::nullopt;
        const std::optional<BrowseRow> selected = list(*view).selectedRow();
        return selected ? std::optional(ItemRef::fromRow(*selected)) : std::nullopt;
    }
    if (m_openItem)
        return m_openItem;
    const QString &id = m_itemPath.last();
    // The cached detail is preferred to a list row. An item opened by a link may have neither yet;
    // the result is then none and item keys do nothing.
    if (const std::optional<ItemDetail> detail = m_items->cached(id))
        return ItemRef::fromDetail(*detail);
    if (const std::optional<BrowseRow> found = row(id))
        return ItemRef::fromRow(*found);
    return std::nullopt;
}

// The row under the pointer wins over the selection, but only while the list can be pointed at: no
// item page open and the keyboard not in the preview. Otherwise this is the same as currentItem().
std::optional<ItemRef> AppModel::pointedItem()
{
    if (m_openItem)
        return currentItem();
    if (m_itemPath.isEmpty() && m_pane != Pane::preview && hoveredRow) {
        const std::optional<ViewID> view = currentView();
        if (view)
            if (const std::optional<BrowseRow> hovered = findRow(list(*view), *hoveredRow))
                return ItemRef::fromRow(*hovered);
        // The hovered id is no longer in the shown list, for example after a reload. It is dropped
        // so that a later key can't act on it if the row comes back.
        hoveredRow.reset();
    }
    return currentItem();
}

// An item can be in several lists whose copies differ in age, so the list on screen is asked first
// and the others after it. Only rows already loaded are searched; nothing is fetched.
std::optional<BrowseRow> AppModel::row(const QString &id)
{
    if (const std::optional<ViewID> view = currentView())
        if (std::optional<BrowseRow> found = findRow(list(*view), id))
            return found;
    for (const ListModel *model : lists())
        if (std::optional<BrowseRow> found = findRow(*model, id))
            return found;
    return std::nullopt;
}

QString AppModel::title(const Place &place) const
{
    if (std::optional<QString> fixed = place.fixedTitle())
        return *fixed;
    return viewTitle(place.viewID().value_or(ViewID()), m_sidebar, m_folders);
}

// The order that "[" and "]" step through. Kinds, sites and imports are skipped while their
// section is shut: with kinds shut, the first topic directly follows the last list. Folders are
// included at all depths, but topics only at the top level, and imports without the folders inside
// them.
QList<Place> AppModel::placeOrder() const
{
    QList<Place> order {Place::home(), Place::everything(), Place::view(ViewID::recent()),
                        Place::view(ViewID::viewed())};
    for (const FolderAtDepth &line : Folder::flatten(m_folders))
        order << Place::view(ViewID::folder(line.folder.id));
    // Before the sidebar loads, stepping still works over the fixed places and the folders.
    if (m_sidebar) {
        const QSet<QString> shut = m_sidebarState->shut();
        for (const SidebarList &list : m_sidebar->lists)
            order << Place::view(ViewID::list(list.id));
        if (!shut.contains(QStringLiteral("kinds")))
            for (const KindCount &kind : m_sidebar->kinds)
                order << Place::view(ViewID::kind(kind.id));
        for (const SidebarTopic &topic : m_sidebar->topics)
            order << Place::view(ViewID::topic(topic.id));
        if (!shut.contains(QStringLiteral("sites")))
            for (const SidebarSite &site : m_sidebar->sites)
                order << Place::view(ViewID::site(site.siteKey));
        if (!shut.contains(QStringLiteral("imports")))
            for (const SidebarImport &import : m_sidebar->imports)
                order << Place::view(ViewID::imported(import.id));
    }
    order << Place::view(ViewID::archived()) << Place::view(ViewID::hidden())
          << Place::view(ViewID::trash());
    return order;
}

// Acts on the one kind the link holds; a link of none of these kinds changes nothing.
void AppModel::handleLink(const DeepLink &link)
{
    if (const auto *item = link.as<DeepLink::Item>()) {
        m_presentation->setFindOpen(false);
        open(item->id);
    } else if (const auto *search = link.as<DeepLink::Search>()) {
        m_search->setKeyword(search->keyword);
        // Scope and label are set or cleared together, so a link without a scope doesn't inherit
        // the one from an earlier search.
        m_search->setScope(search->scope);
        m_search->setScopeLabel(search->scope ? std::optional(title(Place::view(*search->scope)))
                                              : std::nullopt);
        m_search->setText(search->query);
        m_presentation->setFindOpen(true);
    } else if (const auto *save = link.as<DeepLink::Save>()) {
        // A URL in the link wins over the clipboard. With neither, the draft opens empty.
        if (save->clipboard && !save->url) {
            fillSaveDraftFromClipboard();
            return;
        }
        m_presentation->setSaveDraft(SaveDraft::make(save->url.value_or(QString())));
    } else if (const auto *place = link.as<Place>()) {
        go(*place);
    } else if (const auto *plan = link.as<DeepLink::Plan>()) {
        m_desktop.callShowMainWindow();
        go(Place::plan());
        // Runs on by itself; the plan place is already requested by then, and nothing here waits
        // for the result.
        runPlanReturn(plan->hint);
    }
}

// The clipboard is read once the window is forward: some window systems hand its current
// contents only to the focused window.
void AppModel::fillSaveDraftFromClipboard()
{
    m_desktop.callShowMainWindow();
    const QPointer<AppModel> self(this);
    // The callback may run after the model is gone, hence the guarded pointer. A clipboard without
    // text gives an empty draft.
    m_desktop.callWhenWindowForward([self] {
        if (self)
            self->presentation().setSaveDraft(
                SaveDraft::make(self->m_desktop.readClipboardText().value_or(QString())));
    });
}

// The hint is taken by value because the coroutine can outlive the link it came from.
QCoro::Task<> AppModel::runPlanReturn(std::optional<CheckoutHint> hint)
{
    co_await m_plan->handleReturn(hint);
}

} // namespace mavix
