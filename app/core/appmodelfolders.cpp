// Folder edits (filing an item into a folder of the user's own, its undo, new folders), and
// visits of an item's page in the browser.

#include "core/appmodel.h"

#include "client/apiclient.h"
#include "core/itemlinks.h"
#include "records/itemdetail.h"
#include "state/itemstore.h"
#include "state/listmodel.h"

#include <algorithm>

namespace mavix {

namespace {

// Whether the item's cached detail lists the folder; folders not known count as not listed.
bool detailListsFolder(ItemStore &items, const QString &itemID, const QString &folderID)
{
    const std::optional<ItemDetail> detail = items.cached(itemID);
    return detail && detail->folders
        && std::any_of(detail->folders->cbegin(), detail->folders->cend(),
                       [&folderID](const ItemFolder &entry) { return entry.id == folderID; });
}

} // namespace

void AppModel::add(const ItemRef &item, const Folder &folder)
{
    runAdd(item, folder);
}

// Folder changes go to the service first: nothing changes here until it has taken the item.
// An item that was in the folder already gets no undo: taking it out would lose a filing the
// user made before.
QCoro::Task<bool> AppModel::runAdd(ItemRef item, Folder folder)
{
    const Watch watching = watch();
    const bool wasThere = detailListsFolder(*m_items, item.id, folder.id);
    const QStringList ids {item.id};
    const Reply<void> reply = co_await settle(watching, m_api->addToFolder(folder.id, ids, life()));
    if (!reply.answered())
        co_return false;
    applyFolderChange(item.id, folder, true);
    if (wasThere)
        showToast(Toast::make(addedToFolderText(folder.name)));
    else
        showToast(Toast::make(
            addedToFolderText(folder.name),
            undoOnce([item, folder](AppModel &model) { model.runUndoAdd(item, folder); })));
    markStaleAfterEdit();
    // The folder on screen shows its new row; other lists load when next shown.
    const ViewID folderView = ViewID::folder(folder.id);
    if (currentView() == folderView)
        co_await list(folderView).refresh();
    co_return true;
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
        countLog.noted();
    } else {
        countLog.noted();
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
        if (co_await runAdd(*adding, folder) && !counted)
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
    viewedHere.insert(item.id);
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
