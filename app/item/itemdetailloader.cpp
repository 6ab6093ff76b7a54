/*
 * Keeps one item's detail up to date and decides which content a view shows for it. Details and
 * failures live in the shared item store; this class adds the placeholder row, the page's own
 * failure text and the load loop. restart() replaces the loop, watchLoad() runs it, and signals of
 * the store and the model set off further loads or changed(), after which a listener reads
 * content() and detail() again. The coroutines check a SessionWatch after a load before they touch
 * members, because the loader or the session may have ended meanwhile.
 */
#include "item/itemdetailloader.h"

#include "appcore/appmodel.h"
#include "appcore/sessionwatch.h"
#include "client/apierror.h"
#include "client/recheckgate.h"
#include "core/assignandnotify.h"
#include "state/failuretext.h"
#include "state/itemstore.h"

#include <QScopeGuard>

namespace mavix {

ItemDetailLoader::ItemDetailLoader(AppModel &model, QString id, bool preview,
                                   std::optional<BrowseRow> placeholder, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_id(std::move(id))
    , m_preview(preview)
    , m_placeholder(std::move(placeholder))
{
    ItemStore &store = model.items();
    // The store reports on all items, so both handlers compare the id first.
    connect(&store, &ItemStore::detailChanged, this, [this](const QString &changed) {
        if (changed == m_id)
            emit this->changed();
    });
    connect(&store, &ItemStore::failureChanged, this, [this](const QString &changed) {
        if (changed != m_id)
            return;
        // A preview hears of a 401 through the store: it signs out.
        const std::exception_ptr failure = m_model.items().failure(m_id);
        if (m_preview && failure && Failure::isSignedOut(failure))
            m_model.showError(failure);
        emit this->changed();
    });
    connect(&model, &AppModel::itemsChanged, this, [this] { reloadQuietly(); });
    connect(&model, &AppModel::rereadFinished, this, [this](const QString &itemID) {
        if (!m_preview && itemID == m_id)
            restart();
    });
    restart();
}

ItemDetailLoader::~ItemDetailLoader()
{
    // The loop's coroutine shares ownership of its task and can still be waiting now; the
    // cancelled token tells it to stop.
    if (m_loop)
        m_loop->cancel();
}

void ItemDetailLoader::setPlaceholder(const std::optional<BrowseRow> &row)
{
    assignAndNotify(this, m_placeholder, row, &ItemDetailLoader::changed);
}

ItemDetailLoader::Content ItemDetailLoader::content()
{
    // The order of these checks is the priority. A cached detail beats any failure, and a
    // preview's 404 beats the list row, while its other failures leave the row in view.
    if (m_model.items().cached(m_id))
        return Content::page;
    const std::exception_ptr failure = m_model.items().failure(m_id);
    if (m_preview && Failure::httpStatus(failure) == 404)
        return Content::missing;
    if (m_placeholder)
        return Content::placeholder;
    if (m_failed)
        return Content::failed;
    // The page reports its failures through m_failed, so here it is still loading. A preview spins
    // until the store holds a failure other than a sign-out.
    if (!m_preview || !failure || Failure::isSignedOut(failure))
        return Content::spinner;
    return Content::unavailable;
}

std::optional<ItemDetail> ItemDetailLoader::detail()
{
    return m_model.items().cached(m_id);
}

void ItemDetailLoader::appear()
{
    m_onScreen = true;
}

void ItemDetailLoader::disappear()
{
    m_onScreen = false;
    // Another item may have become the open one already; clearing without this check would drop
    // it.
    if (!m_preview && m_model.openItem() && m_model.openItem()->id == m_id)
        m_model.setOpenItem(std::nullopt);
}

void ItemDetailLoader::setFailed(const std::optional<QString> &failed)
{
    assignAndNotify(this, m_failed, failed, &ItemDetailLoader::changed);
}

void ItemDetailLoader::restart()
{
    if (m_loop)
        m_loop->cancel();
    // A new task for each run: the cancelled loop still holds the old one and finishes that, not
    // this.
    m_loop = std::make_shared<ModelTask>();
    watchLoad(m_loop);
}

QCoro::Task<bool> ItemDetailLoader::load(bool view)
{
    const SessionWatch<ItemDetailLoader, AppModel> watching(this, &m_model);
    // The copy lives in the coroutine's frame, so it stays valid if the loader is deleted during
    // the wait.
    const QString id = m_id;
    std::exception_ptr failure;
    std::optional<ItemDetail> loaded;
    try {
        loaded = co_await m_model.items().load(id, view);
    } catch (...) {
        failure = std::current_exception();
    }
    // The loader is gone, so from here only locals may be used.
    if (!watching.caller())
        co_return loaded.has_value();
    // An answer of an ended session belongs to nobody on screen now; a 401 in it must not sign
    // out the next session.
    if (!watching.current())
        co_return false;
    if (loaded) {
        if (view)
            m_model.viewedAtService(id);
        if (!m_preview && m_onScreen)
            m_model.setOpenItem(ItemRef::fromDetail(*loaded));
        emit changed();
        co_return true;
    }
    if (Failure::isSignedOut(failure)) {
        m_model.showError(failure);
        co_return false;
    }
    // With a detail still cached the failure stays silent and the page remains.
    if (!m_model.items().cached(m_id))
        setFailed(Failure::httpStatus(failure) == 404 ? erasedText : Failure::description(failure));
    co_return false;
}

QCoro::Task<> ItemDetailLoader::reloadQuietly()
{
    co_await load(false);
}

QCoro::Task<> ItemDetailLoader::watchLoad(std::shared_ptr<ModelTask> task)
{
    // Marks the task finished on each way out of the coroutine, early returns included.
    const auto finishing = qScopeGuard([task] { task->finish(); });
    const SessionWatch<ItemDetailLoader, AppModel> watching(this, &m_model, task->token());
    const std::shared_ptr<Clock> clock = m_model.clock();
    setFailed(std::nullopt);
    if (!m_preview) {
        co_await load(true);
        if (!watching.current())
            co_return;
    }
    // Twenty waits of 3 s make about a minute, plus the time of the loads between them.
    for (int looks = 0; looks < maxLooks; ++looks) {
        co_await clock->sleep(lookInterval, task->token());
        if (!watching.current())
            co_return;
        const std::optional<ItemDetail> cached = m_model.items().cached(m_id);
        if (cached) {
            // The budget is asked second, so an item no longer being worked on takes nothing from
            // it.
            if (!cached->isWorking() || !m_model.gate().take())
                co_return;
            const bool loaded = co_await load(false);
            if (!watching.current() || !loaded)
                co_return;
        } else if (!m_preview || m_model.items().failure(m_id)) {
            // Only a preview with neither detail nor failure keeps waiting; a page with nothing
            // cached has already had its load.
            co_return;
        }
    }
}

} // namespace mavix
