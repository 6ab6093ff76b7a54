// Folder edits (filing an item into a folder of the user's own, its undo, new folders), and
// visits of an item's page in the browser.

#include "appcore/appmodel.h"

#include "appcore/itemlinks.h"
#include "client/apiclient.h"
#include "records/itemdetail.h"
#include "state/itemstore.h"
#include "state/listmodel.h"

#include <algorithm>

namespace mavix {

namespace {

// Whether the detail lists the folder; none when it does not list the item's folders.
std::optional<bool> detailListsFolder(const std::optional<ItemDetail> &detail,
                                      const QString &folderID)
{
    if (!detail || !detail->folders)
        return std::nullopt;
    return std::any_of(detail->folders->cbegin(), detail->folders->cend(),
                       [&folderID](const ItemFolder &entry) { return entry.id == folderID; });
}

// Whether the folder has folders inside it, judged by the tree when it holds the folder.
bool hasSubfolders(const QList<Folder> &tree, const Folder &folder)
{
    for (const FolderAtDepth &entry : Folder::flatten(tree))
        if (entry.folder.id == folder.id)
            return !entry.folder.children.isEmpty();
    return !folder.children.isEmpty();
}

} // namespace

void AppModel::add(const ItemRef &item, const Folder &folder)
{
    runAdd(item, folder, std::nullopt);
}

std::optional<bool> AppModel::filedIn(const QString &itemID, const Folder &folder)
{
    if (const std::optional<bool> listed = detailListsFolder(m_items->cached(itemID), folder.id))
        return listed;
    // A folder's list also shows the items of the folders inside it, so a row there proves the
    // filing only for a folder without subfolders.
    const ViewID folderView = ViewID::folder(folder.id);
    if (m_lists.contains(folderView) && list(folderView).indexOf(itemID) >= 0
        && !hasSubfolders(m_folders, folder))
        return true;
    return std::nullopt;
}

// Folder changes go to the service first: nothing changes here until it has taken the item.
// The undo takes the item out again, so it is offered only when the item is known not to have
// been in the folder before: an undo must never lose a filing the user made earlier. When
// nothing held tells, the item's detail is asked for first; without it there is no undo.
QCoro::Task<bool> AppModel::runAdd(ItemRef item, Folder folder, std::optional<bool> wasThere)
{
    const Watch watching = watch();
    if (!wasThere)
        wasThere = filedIn(item.id, folder);
    if (!wasThere) {
        const Reply<ItemDetail> detail
            = co_await settle(watching, m_items->load(item.id, false, life()), OnFailure::quiet);
        if (detail.dropped)
            co_return false;
        wasThere = detailListsFolder(detail.value, folder.id);
    }
    const QStringList ids {item.id};
    const Reply<void> reply = co_await settle(watching, m_api->addToFolder(folder.id, ids, life()));
    if (!reply.answered())
        co_return false;
    applyFolderChange(item.id, folder, true);
    if (wasThere == false)
        showToast(Toast::make(
            addedToFolderText(folder.name),
            undoOnce([item, folder](AppModel &model) { model.runUndoAdd(item, folder); })));
    else
        showToast(Toast::make(addedToFolderText(folder.name)));
    markStaleAfterEdit();
    co_await refreshFolderOnScreen(folder);
    co_return true;
}

// The folder on screen shows its rows as the service has them now; other lists load when
// next shown.
QCoro::Task<> AppModel::refreshFolderOnScreen(Folder folder)
{
    const ViewID folderView = ViewID::folder(folder.id);
    if (currentView() == folderView)
        co_await list(folderView).refresh();
}

// A refused undo leaves the item in the folder, here and at the service; either way the lists
// may now be out of step.
QCoro::Task<> AppModel::runUndoAdd(ItemRef item, Folder folder)
{
    const Watch watching = watch();
    const QStringList ids {item.id};
    const Reply<void> reply
        = co_await settle(watching, m_api->removeFromFolder(folder.id, ids, life()));
    if (reply.dropped)
        co_return;
    if (reply.answered())
        applyFolderChange(item.id, folder, false);
    markStaleAfterEdit();
    co_await refreshFolderOnScreen(folder);
}

void AppModel::applyFolderChange(const QString &itemID, const Folder &folder, bool added)
{
    const std::optional<CountDelta::Facts> before = countFacts(itemID);
    if (before && before->folderIds) {
        QSet<QString> ids = *before->folderIds;
        if (added)
            ids.insert(folder.id);
        else
            ids.remove(folder.id);
        applyCountChange(before, before->withFolderIds(ids));
        m_countLog.noted();
    } else {
        m_countLog.noted();
        setSidebarStale(m_sidebarStale + QSet<CountDelta::Section> {CountDelta::Section::folders});
    }
    // A detail that does not list its folders stays as it is; an entry for the folder moves to
    // the end.
    m_items->update(itemID, [&folder, added](ItemDetail &detail) {
        if (!detail.folders)
            return;
        detail.folders->removeIf(
            [&folder](const ItemFolder &entry) { return entry.id == folder.id; });
        if (added)
            detail.folders->append(ItemFolder {folder.id, folder.name});
    });
}

QCoro::Task<> AppModel::createFolder(QString name, std::optional<ItemRef> adding)
{
    const Watch watching = watch();
    const Reply<Folder> made
        = co_await settle(watching, m_api->createFolder(name, std::nullopt, life()));
    if (!made.answered())
        co_return;
    const Folder folder = *made.value;

    // A tree that cannot be fetched now comes with the next sidebar load.
    const Reply<QList<Folder>> tree
        = co_await settle(watching, m_api->folders(life()), OnFailure::quiet);
    if (tree.dropped)
        co_return;
    if (tree.answered())
        setFolders(*tree.value);

    // With an item, the add's toast stands for both steps. The new folder held nothing, so
    // it counts the item even where the add cannot tell the item's folders (the rest of the
    // counts come with the sidebar's next load).
    if (adding) {
        const std::optional<CountDelta::Facts> facts = countFacts(adding->id);
        const bool counted = facts && facts->folderIds;
        // A folder just made holds nothing: the add can be undone.
        if (co_await runAdd(*adding, folder, false) && !counted)
            countInNewFolder(folder.id);
    } else {
        showToast(Toast::make(folderMadeText(name)));
    }
}

void AppModel::countInNewFolder(const QString &folderID)
{
    QList<Folder> folders = m_folders;
    for (Folder &folder : folders)
        if (folder.id == folderID && folder.count == 0)
            folder.count = 1;
    setFolders(folders);
}

void AppModel::visit(const ItemRef &item)
{
    // Only web pages go to the browser: never a file or another program's scheme.
    const std::optional<QUrl> page = visitableURL(item);
    if (!page)
        return;
    m_viewedHere.insert(item.id);
    recordOpen(item);
    m_desktop.callOpenURL(*page);
}

QCoro::Task<> AppModel::recordOpen(ItemRef item)
{
    const std::shared_ptr<APIClient> api = m_api;
    co_await api->activity(QStringLiteral("open"), item.id, std::nullopt, std::nullopt,
                           std::nullopt);
}

} // namespace mavix
