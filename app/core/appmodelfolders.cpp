// New folders of the user's own, and visits of an item's page in the browser.

#include "core/appmodel.h"

#include "client/apiclient.h"
#include "records/webaddress.h"

namespace mavix {

QCoro::Task<> AppModel::createFolder(QString name, std::optional<ItemRef> adding)
{
    const Watch watching = watch();
    Folder made;
    std::exception_ptr failure;
    try {
        made = co_await m_api->createFolder(name, std::nullopt, life());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watching.current())
        co_return;
    if (failure) {
        showError(failure);
        co_return;
    }

    // A tree that cannot be fetched now comes with the next sidebar load.
    try {
        QList<Folder> tree = co_await m_api->folders(life());
        if (!watching.current())
            co_return;
        setFolders(tree);
    } catch (...) {
        if (!watching.current())
            co_return;
        if (isUnauthorised(std::current_exception())) {
            signOutUnauthorised();
            co_return;
        }
    }

    if (adding)
        co_await fileIntoNewFolder(*adding, made);
    else
        showToast(Toast::make(folderMadeText(name)));
}

// The item goes into the folder just made. The folder counts are fetched again by the next
// sidebar load rather than adjusted here.
QCoro::Task<> AppModel::fileIntoNewFolder(ItemRef item, Folder folder)
{
    const Watch watching = watch();
    std::exception_ptr failure;
    const QStringList ids {item.id};
    try {
        co_await m_api->addToFolder(folder.id, ids, life());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watching.current())
        co_return;
    if (failure) {
        showError(failure);
        co_return;
    }
    countLog.noted();
    setSidebarStale(m_sidebarStale + QSet<CountDelta::Section> {CountDelta::Section::folders});
    showToast(Toast::make(addedToFolderText(folder.name)));
}

void AppModel::visit(const ItemRef &item)
{
    if (!item.url)
        return;
    // Only web pages go to the browser: never a file or another program's scheme.
    const std::optional<QUrl> page = webAddress(item.url->toString(QUrl::FullyEncoded));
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
