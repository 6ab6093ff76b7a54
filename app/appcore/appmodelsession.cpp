// The first load of a session, the sidebar load, reloads, what becoming active refreshes, and
// sign-out.

#include "appcore/appmodel.h"

#include "appcore/planmodel.h"
#include "client/apiclient.h"
#include "insights/insightsmodel.h"
#include "state/failuretext.h"
#include "state/itemstore.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"

#include <QPointer>

namespace mavix {

namespace {

// One request whose failure reads as none; the failure is kept for the caller to judge.
template<typename T>
struct Fetched
{
    std::optional<T> value;
    std::exception_ptr failure;
};

template<typename T>
QCoro::Task<Fetched<T>> fetch(QCoro::Task<T> request)
{
    Fetched<T> result;
    try {
        result.value = co_await std::move(request);
    } catch (...) {
        result.failure = std::current_exception();
    }
    co_return result;
}

} // namespace

bool AppModel::isUnauthorised(const std::exception_ptr &error) const
{
    return error && Failure::isSignedOut(error);
}

QCoro::Task<bool> AppModel::sessionStillStored() const
{
    const std::shared_ptr<APIClient> api = m_api;
    try {
        co_return co_await api->signedIn();
    } catch (const KeyringTimeout &) {
        co_return true;
    }
}

QCoro::Task<> AppModel::loadSession()
{
    if (!m_signedIn)
        co_return;
    // A session found at start learns its account from the copy, before a 401 empties it.
    m_account = sessionAccount();
    const Watch watching = watch();
    const CountEditLog::RefreshMark mark = m_countLog.refreshBegan();
    // All three start at once; then each is awaited.
    QCoro::Task<Fetched<Me>> account = fetch(m_api->me(life()));
    QCoro::Task<Fetched<Sidebar>> sidebar = fetch(m_api->sidebar(life()));
    QCoro::Task<Fetched<QList<Folder>>> folders = fetch(m_api->folders(life()));
    Fetched<Me> gotMe = co_await std::move(account);
    Fetched<Sidebar> gotSidebar = co_await std::move(sidebar);
    Fetched<QList<Folder>> gotFolders = co_await std::move(folders);
    if (!watching.current())
        co_return;

    // The account failed to load: signed out when another program's 401 removed the session.
    bool sessionGone = false;
    if (!gotMe.value) {
        const bool stored = co_await sessionStillStored();
        sessionGone = !stored;
    }
    if (!watching.current())
        co_return;
    if (sessionGone) {
        signOut();
        co_return;
    }
    if (isUnauthorised(gotSidebar.failure) || isUnauthorised(gotFolders.failure)) {
        signOutUnauthorised();
        co_return;
    }
    setMe(gotMe.value);
    if (gotSidebar.value)
        setSidebar(gotSidebar.value);
    if (gotFolders.value)
        setFolders(*gotFolders.value);
    list(ViewID::recent()).refreshIfStale();
    m_lastSidebarRefresh = now();
    m_sessionLoaded = true;

    settleStaleMarks(mark, gotSidebar.value.has_value(), gotFolders.value.has_value());
}

QCoro::Task<> AppModel::loadSidebar()
{
    const Watch watching = watch();
    m_lastSidebarRefresh = now();
    const CountEditLog::RefreshMark mark = m_countLog.refreshBegan();
    Fetched<Sidebar> sidebar = co_await fetch(m_api->sidebar(life()));
    if (!watching.current())
        co_return;
    if (isUnauthorised(sidebar.failure)) {
        signOutUnauthorised();
        co_return;
    }
    Fetched<QList<Folder>> folders = co_await fetch(m_api->folders(life()));
    if (!watching.current())
        co_return;
    if (isUnauthorised(folders.failure)) {
        signOutUnauthorised();
        co_return;
    }
    if (sidebar.value)
        setSidebar(sidebar.value);
    if (folders.value)
        setFolders(*folders.value);
    if (sidebar.value || folders.value)
        settleStaleMarks(mark, sidebar.value.has_value(), folders.value.has_value());
}

// The stale marks go only when the sidebar and the folders both came and no count edit raced
// with the load; a race is remembered as `raced`, so the next activation loads again.
void AppModel::settleStaleMarks(CountEditLog::RefreshMark mark, bool gotSidebar, bool gotFolders)
{
    const bool raced = m_countLog.refreshApplied(mark);
    const QSet<CountDelta::Section> racedMark {CountDelta::Section::raced};
    if (gotSidebar && gotFolders)
        setSidebarStale(raced ? racedMark : QSet<CountDelta::Section>());
    else if (raced)
        setSidebarStale(m_sidebarStale + racedMark);
}

// The lists a reload asks for: the shown one, or on Home the two that Home shows.
QList<ViewID> AppModel::reloadedViews() const
{
    if (homeShown())
        return {ViewID::recent(), ViewID::viewed()};
    if (const std::optional<ViewID> view = currentView())
        return {*view};
    return {};
}

QCoro::Task<> AppModel::reload()
{
    if (m_openItem)
        m_items->markStale(m_openItem->id);
    emit itemsChanged();
    std::optional<QCoro::Task<>> insights;
    if (homeShown())
        insights = m_insights->refresh();
    std::vector<QCoro::Task<>> lists;
    for (const ViewID &view : reloadedViews())
        lists.push_back(list(view).refresh());
    QCoro::Task<> sidebar = loadSidebar();
    if (insights)
        co_await std::move(*insights);
    for (QCoro::Task<> &shown : lists)
        co_await std::move(shown);
    co_await std::move(sidebar);
}

void AppModel::refreshStale()
{
    if (m_signedIn)
        runPlanRefresh(!m_layout->compact() && m_place == Place::plan());
    // While the session's first load runs, only the plan is checked.
    if (!m_signedIn || (!m_sidebar && !m_sessionLoaded))
        return;
    if (homeShown())
        m_insights->refreshIfStale();
    if (const std::optional<ViewID> view = currentView())
        list(*view).refreshIfStale(activeRefreshAge);
    const bool due = !m_sidebar || !m_sidebarStale.isEmpty() || !m_lastSidebarRefresh
        || m_lastSidebarRefresh->msecsTo(now()) >= activeRefreshAge * 1000;
    if (due)
        loadSidebar(); // runs on; nothing waits for it
}

QCoro::Task<> AppModel::runPlanRefresh(bool planShown)
{
    co_await m_plan->refreshOnActive(planShown);
}

void AppModel::signOutUnauthorised()
{
    if (m_signedIn && !m_signingOut)
        signOut();
}

void AppModel::signOut()
{
    if (m_signingOut)
        return;
    m_signingOut = true;
    m_session.end();
    // Read while the copy still says whose it is (a 401 has emptied it already).
    m_draftOwner = sessionAccount();
    m_account.reset();
    // The session's removal is queued on the keyring thread; every later read sees it gone.
    m_api->endSession();
    m_items->clear();
    m_lastSidebarRefresh.reset();
    m_sessionLoaded = false;
    setSidebarStale({});
    removeDesktopSearchItems();
    m_desktop.callReloadWidgets();
    clearLists();
    m_insights->signOut();
    m_plan->signOut();
    setHomeYear(std::nullopt);
    setSidebar(std::nullopt);
    setFolders({});
    setMe(std::nullopt);
    setItemPath({});
    m_search->reset();
    clearSessionPresentations();
    setSignedIn(false);
    m_signingOut = false;
}

std::optional<CacheOwner> AppModel::sessionAccount() const
{
    return m_account ? m_account : CacheOwner::read(m_cache);
}

void AppModel::removeDesktopSearchItems()
{
    m_desktop.callRemoveAllIndexedItems();
}

// Nothing of one account may stay on screen, or be acted on, for the next.
void AppModel::clearSessionPresentations()
{
    m_presentation->clearForSignOut();
    setOpenItem(std::nullopt);
    m_countLog = CountEditLog();
    m_viewedHere.clear();
    m_viewsCounted.clear();
    clearNoteTexts();
}

} // namespace mavix
