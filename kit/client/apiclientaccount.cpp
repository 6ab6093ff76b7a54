// Sign-in, session and device endpoints of APIClient.

#include "apiclient.h"

#include "client/keyringcall.h"
#include "client/sessioncookie.h"
#include "core/mavixconfig.h"

namespace mavix {

// Turns sign-in, device and sign-out calls into requests and keeps the session store, device-id
// store and cache in step with the answers. A sign-in takes its token from the answer's cookie and
// stores it, and later requests read it from there. Local state changes only after the service
// accepts a sign-in or merge, whereas signing out clears it even when the request fails.
QCoro::Task<> APIClient::requestCode(QString email, std::stop_token stop)
{
    const QJsonObject body {{QStringLiteral("email"), email}};
    co_await request(HttpMethod::post, QStringLiteral("/auth/code"), {}, body, std::move(stop));
}

QCoro::Task<std::optional<SignInDevice>> APIClient::verify(QString email, QString code,
                                                           std::optional<DeviceInfo> device,
                                                           MavixClient client, std::stop_token stop)
{
    QJsonObject body {{QStringLiteral("email"), email}, {QStringLiteral("code"), code}};
    if (device) {
        // Read before anything is sent, so a KeyringTimeout here ends the call before the code
        // reaches the service.
        const std::optional<QString> deviceID = co_await loadDeviceID();
        body.insert(QStringLiteral("device"),
                    device->signInBody(deviceID, client, MavixConfig::clientVersion()));
    }
    const APIResponse response = co_await request(HttpMethod::post, QStringLiteral("/auth/verify"),
                                                  {}, body, std::move(stop));

    const std::optional<QString> token = sessionToken(response);
    if (!token)
        throw APIError(500, APIError::noSessionMessage);
    // Taken before the wait because the client may be destroyed during it: this copy shares the
    // stop state and outlives m_lifetime. Once it reports a stop, no member may be touched, so the
    // device id is not saved.
    const std::stop_token alive = m_lifetime.get_token();
    co_await saveToken(*token);
    // Signed in from here on, whatever the rest of the answer holds.
    if (!device || alive.stop_requested())
        co_return std::nullopt;

    std::optional<SignInDevice> signIn;
    try {
        signIn = SignInDevice::from(decodeBody(response.body, &VerifyResponse::decode));
    } catch (const DecodingError &) {
        co_return std::nullopt;
    }
    if (signIn) {
        try {
            co_await saveDeviceID(signIn->device.id);
        } catch (const KeyringTimeout &) {
            // The sign-in stands; the save stays queued and lands when the keyring answers.
        }
    }
    co_return signIn;
}

QCoro::Task<QList<DeviceSummary>> APIClient::devices(std::stop_token stop)
{
    const DevicesResponse response = co_await get(QStringLiteral("/api/devices"), {},
                                                  &DevicesResponse::decode, std::move(stop));
    co_return response.devices;
}

QCoro::Task<> APIClient::renameDevice(QString id, QString name, std::stop_token stop)
{
    const QJsonObject body {{QStringLiteral("name"), name}};
    co_await request(HttpMethod::patch, QStringLiteral("/api/devices/") + escapeID(id), {}, body,
                     std::move(stop));
}

QCoro::Task<> APIClient::mergeDevice(QString id, QString into, std::stop_token stop)
{
    const QJsonObject body {{QStringLiteral("into"), into}};
    // An id "a/b" gives "/api/devices/a%2Fb/merge", while `into` travels as JSON and needs no
    // escaping. A refused merge throws here, leaving the stored device id as it was.
    co_await request(HttpMethod::post,
                     QStringLiteral("/api/devices/") + escapeID(id) + QStringLiteral("/merge"), {},
                     body, std::move(stop));
    // This machine is known by the surviving device from now on.
    co_await saveDeviceID(into);
}

QCoro::Task<bool> APIClient::signOut(std::stop_token stop)
{
    // Carries the outcome out of the handler, since C++ forbids co_await inside a catch block.
    bool told = true;
    try {
        co_await request(HttpMethod::post, QStringLiteral("/auth/logout"), {}, std::nullopt,
                         std::move(stop));
    } catch (...) {
        // Signing out here must work even when the service cannot be told.
        told = false;
    }
    // Must follow the request, which reads the token from the store. It takes no stop token, so a
    // cancelled sign-out still clears the session.
    co_await clearSession();
    co_return told;
}

void APIClient::endSession()
{
    if (m_cache)
        m_cache->clearAll();
    // Captures the shared pointer, not `this`, so the store stays alive if the client goes before
    // the removal runs.
    queueKeyring([store = m_store] { store->clear(); });
}

QCoro::Task<Me> APIClient::me(std::stop_token stop)
{
    co_return co_await get(QStringLiteral("/api/me"), {}, &Me::decode, std::move(stop));
}

} // namespace mavix
