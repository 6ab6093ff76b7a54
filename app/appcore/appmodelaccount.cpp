// The account: who is signed in, the account's devices, sign-out at the service, this computer's
// copy of the library, and where the service's web pages are.

#include "appcore/appmodel.h"

#include "client/apiclient.h"
#include "client/keyringtext.h"
#include "client/keyringtimeout.h"
#include "client/memoryfallbacksessionstore.h"
#include "core/deadline.h"

namespace mavix {

QCoro::Task<> AppModel::loadMe(std::stop_token stop)
{
    if (m_me)
        co_return;
    const Watch watching = watch();
    const Reply<Me> reply = co_await settle(watching, m_api->me(std::move(stop)), OnFailure::quiet);
    if (reply.answered())
        setMe(*reply.value);
}

QCoro::Task<Reply<QList<DeviceSummary>>> AppModel::loadDevices(std::stop_token stop)
{
    co_return co_await settle(watch(), m_api->devices(std::move(stop)), OnFailure::quiet);
}

QCoro::Task<std::optional<QString>> AppModel::thisDeviceID() const
{
    const std::shared_ptr<APIClient> api = m_api;
    try {
        co_return co_await api->loadDeviceID();
    } catch (const KeyringTimeout &) {
        // A keyring that does not answer marks no device; it is no failure to show.
        co_return std::nullopt;
    }
}

QCoro::Task<Reply<void>> AppModel::renameDevice(QString id, QString name, OnFailure onFailure)
{
    const Reply<void> reply = co_await settle(
        watch(), m_api->renameDevice(std::move(id), std::move(name), life()), onFailure);
    if (reply.answered())
        emit devicesChanged();
    co_return reply;
}

QCoro::Task<Reply<void>> AppModel::mergeDevice(QString id, DeviceSummary into)
{
    const Reply<void> reply = co_await settle(
        watch(), m_api->mergeDevice(std::move(id), into.id, life()), OnFailure::quiet);
    if (reply.answered()) {
        showToast(Toast::make(deviceMergedText(into.name)));
        emit devicesChanged();
    }
    co_return reply;
}

QCoro::Task<> AppModel::signOutAtService()
{
    if (m_presentation->signingOut())
        co_return;
    const Watch watching = watch();
    const std::shared_ptr<APIClient> api = m_api;
    m_presentation->setSigningOut(true);
    // Made before the wait: GCC 12 mishandles temporaries inside a co_await expression.
    QCoro::Task<bool> telling = withDeadline(
        signOutWait, [api](std::stop_token stop) { return api->signOut(std::move(stop)); },
        m_clock);
    bool told = false;
    try {
        told = co_await std::move(telling);
    } catch (const DeadlineExceeded &) {
        // The service stalls: the session ends here now, and the service is not told.
    }
    // A 401 met meanwhile has signed out already (and closed the presentation).
    if (!watching.current())
        co_return;
    signOut();
    if (!told)
        showToast(Toast::make(signedOutUntoldText));
}

QCoro::Task<> AppModel::endUnstoredSession(std::stop_token stop)
{
    if (!m_sessionStore->unstored())
        co_return;
    const std::shared_ptr<APIClient> api = m_api;
    co_await api->signOut(std::move(stop));
}

void AppModel::tellKeyringRefusal(StoreOutcome outcome)
{
    const std::optional<QString> text = KeyringText::forApp(outcome);
    if (!text || std::exchange(m_toldKeyringRefusal, true))
        return;
    showToast(Toast::make(*text));
}

QCoro::Task<> AppModel::tellKeyringRefusalAtStart()
{
    const Watch watching = watch();
    const std::shared_ptr<APIClient> api = m_api;
    StoreOutcome outcome = StoreOutcome::stored;
    try {
        outcome = co_await api->canStoreSession();
    } catch (const KeyringTimeout &) {
        // A keyring that does not answer in time has said nothing about keeping a session.
    }
    if (watching.current() && !m_signedIn)
        tellKeyringRefusal(outcome);
}

void AppModel::startedSignedOut()
{
    m_desktop.callRemoveAllIndexedItems();
    tellKeyringRefusalAtStart();
}

QCoro::Task<> AppModel::awaitFirstRead()
{
    const Watch watching = watch();
    const std::shared_ptr<APIClient> api = m_api;
    // A keyring that does not answer in time starts signed in: the first request then says
    // that the keyring did not answer, and nobody is signed out for it.
    bool signedIn = true;
    try {
        signedIn = co_await api->signedIn();
    } catch (const KeyringTimeout &) {
    }
    if (!watching.current())
        co_return;
    m_awaitingKeyring = false;
    setSignedIn(signedIn);
    emit awaitingKeyringChanged();
    if (!signedIn)
        startedSignedOut();
}

void AppModel::clearOfflineCopy()
{
    m_cache.clearAll();
    removeDesktopSearchItems();
    showToast(Toast::make(offlineCopyClearedText));
}

} // namespace mavix
