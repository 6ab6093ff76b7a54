// Saving what the user typed or pasted, and taking over a completed sign-in.

#include "appcore/appmodel.h"

#include "client/apiclient.h"
#include "client/cacheowner.h"
#include "client/memoryfallbacksessionstore.h"
#include "insights/insightsmodel.h"
#include "records/saveinput.h"
#include "state/failuretext.h"
#include "state/listmodel.h"

#include <QPointer>

namespace mavix {

QCoro::Task<SaveResult> AppModel::submitSave(QString value, QString note, SaveSurface surface)
{
    const SaveInput input(value);
    if (input.which() == SaveInput::Case::empty)
        throw APIError(400, emptySaveMessage);
    std::optional<QString> url;
    std::optional<QString> text;
    if (input.isLink())
        url = input.value();
    else
        text = input.value();

    const Watch watching = watch();
    std::optional<SaveResult> result;
    std::exception_ptr failure;
    try {
        result = co_await m_api->save(url, text, note, QStringLiteral("app"), surface, life());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The client has ended the session on a 401: the library must not stay on screen.
        if (watching.current() && isUnauthorised(failure))
            signOutUnauthorised();
        std::rethrow_exception(failure);
    }
    if (watching.current())
        applySave(*result);
    co_return *result;
}

void AppModel::applySave(const SaveResult &result)
{
    showToast(Toast::make(result.isNew ? savedNewText : savedAgainText));
    m_insights->markStale();
    list(ViewID::recent()).markStale();
    list(ViewID::everything()).markStale();
    const std::optional<ViewID> view = currentView();
    if (view == ViewID::everything() || view == ViewID::recent())
        list(*view).refreshIfStale();
    m_countLog.noted();
    if (result.isNew && m_sidebar) {
        const CountDelta::Result counted = CountDelta::applyNewItem(*m_sidebar, m_folders);
        setSidebar(counted.sidebar);
        setSidebarStale(m_sidebarStale + counted.stale);
        return;
    }
    const QList<CountDelta::Section> all = CountDelta::allSections();
    setSidebarStale(m_sidebarStale + QSet<CountDelta::Section>(all.begin(), all.end()));
}

void AppModel::didSignIn(const QString &email, std::optional<SignInDevice> device)
{
    // The copy seeds the lists, the widgets and the desktop search: none of them may show one
    // account's library to another, not even until the first answers arrive.
    const CacheOwner account = CacheOwner::of(m_origin, email);
    if (account.claim(m_cache)) {
        removeDesktopSearchItems();
        m_desktop.callReloadWidgets();
    }
    // A draft kept through a sign-out is shown again only to the account that typed it.
    if (m_draftOwner != account)
        m_presentation->setSaveDraft(std::nullopt);
    m_draftOwner.reset();
    m_account = account;
    if (device && device->needsName)
        m_presentation->setNamingDevice(device);
    clearLists();
    setSignedIn(true);
    if (const auto unstored = m_sessionStore->unstored())
        tellKeyringRefusal(unstored->reason);
    // Both run on and are not awaited.
    m_insights->refresh();
    loadSession();
}

} // namespace mavix
