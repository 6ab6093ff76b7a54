#pragma once

#include "client/apierror.h"
#include "client/apiresponse.h"
#include "client/cache.h"
#include "client/deviceinfo.h"
#include "client/devicerecords.h"
#include "client/keyringtimeout.h"
#include "client/saverequest.h"
#include "client/serviceapis.h"
#include "client/sessionstore.h"
#include "records/billingrecords.h"
#include "records/folder.h"
#include "records/jsonreader.h"
#include "records/mavixclient.h"
#include "records/me.h"
#include "records/saveresult.h"
#include "records/savesurface.h"
#include "records/sidebar.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>

class QNetworkAccessManager;
class QNetworkRequest;

namespace mavix {

class RecheckGate;

enum class HttpMethod { get, post, patch, del };

// One query item; names and values are percent-encoded by the client.
struct QueryItem
{
    QString name;
    QString value;
};
using QueryItems = QList<QueryItem>;

struct APIClientOptions
{
    // A transfer that moves no data for this long fails as timed out.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(60);
    // The gate every answer's re-ask header goes to; none means RecheckGate::shared().
    RecheckGate *recheckGate = nullptr;
    // How long the session and device stores may take to answer. They run on the keyring
    // thread, never on the caller's, so a slow keyring keeps the event loop turning.
    KeyringLimit keyringLimit = {};
};

// The one client of the service's HTTP API. Every endpoint is one call of request() plus a
// decode; nothing else builds URLs, headers or cookies. Endpoint groups live in their own
// source files (apiclientaccount.cpp, apiclientlibrary.cpp, apiclientitems.cpp,
// apiclientinsights.cpp, apiclientbilling.cpp) and share this header. The state models reach
// it only through LibraryAPI, ItemAPI and InsightsAPI (serviceapis.h).
//
// Every endpoint is a coroutine (QCoro::Task) that takes its inputs by value and a
// std::stop_token last; stopping the token aborts the transfer and the call throws
// OperationCancelled (a TransportError whose reason is `cancelled`). Failures arrive as distinct
// exceptions:
//   APIError            the service answered with a status outside 200–299 (a 401 has already
//                       cleared the session store and the cache when it is thrown);
//   TransportError      no answer: network failure, time-out, cancellation (OperationCancelled);
//   DecodingError       the answer is not the expected record (records/jsonreader.h);
//   InvalidRequestError an id or path that would reach another endpoint; nothing was sent;
//   KeyringTimeout      the session store did not answer in time; nothing was sent and the
//                       session stands.
//
// The stores are read and written on the keyring thread (keyringcall.h): the token is read
// afresh for every request, and a keyring that stalls fails that request, never the session.
//
// The client holds no state that changes and can be shared by any number of callers on the
// thread that made it (its network manager lives there). Destroying it cancels the requests in
// flight, so keep it alive as long as their answers matter.
class APIClient final : public LibraryAPI, public ItemAPI, public InsightsAPI
{
public:
    using Options = APIClientOptions;

    static inline const QByteArray userAgent = QByteArrayLiteral("Mavix-Apple/1");

    // Sends nothing. base is the service's origin, without a path of its own.
    APIClient(QUrl base, std::shared_ptr<SessionStoring> store, std::optional<Cache> cache,
              std::shared_ptr<DeviceIDStoring> deviceStore, Options options = {});
    ~APIClient() override;
    APIClient(const APIClient &) = delete;
    APIClient &operator=(const APIClient &) = delete;

    const QUrl &base() const { return m_base; }
    SessionStoring &store() const { return *m_store; }
    const std::optional<Cache> &cache() const { return m_cache; }
    DeviceIDStoring &deviceStore() const { return *m_deviceStore; }

    // True while the session store holds a token, the empty one included. Sends nothing.
    // Throws KeyringTimeout when the store does not answer in time: a slow keyring is no
    // sign-out.
    QCoro::Task<bool> signedIn() const;
    // The same, blocking the calling thread until the store answers, however long that takes:
    // for programs without an event loop, never for the GUI thread.
    bool isSignedIn() const;
    // The same, blocking the calling thread at most `wait` (and never past the keyring limit):
    // nothing when the store did not answer in time. For a program's start, before its first
    // window, which must not wait long for a keyring that does not answer.
    std::optional<bool> isSignedInWithin(std::chrono::milliseconds wait) const;
    // Whether the session store could keep a session now (a keyring that answers and is
    // unlocked), asked on the keyring thread without prompting; for telling a program that finds
    // no session why. Throws KeyringTimeout as signedIn() does.
    QCoro::Task<StoreOutcome> canStoreSession() const;

    // --- Sign-in, session and devices (apiclientaccount.cpp) ---

    // POST "/auth/code" {"email"}: asks the service to mail a sign-in code.
    QCoro::Task<> requestCode(QString email, std::stop_token stop = {});
    // POST "/auth/verify" {"email", "code", "device"?}: stores the session token of the answer's
    // "mavix_session" cookie (APIError 500 "Signed in, but no session came back" without one;
    // whether the store kept it is the store's to say, see MemoryFallbackSessionStore),
    // then, when a device was described, stores and returns the device the service filed the
    // sign-in under. A device answer that does not decode gives none; the sign-in still stands.
    QCoro::Task<std::optional<SignInDevice>> verify(QString email, QString code,
                                                    std::optional<DeviceInfo> device,
                                                    MavixClient client, std::stop_token stop = {});
    // GET "/api/devices": the account's devices.
    QCoro::Task<QList<DeviceSummary>> devices(std::stop_token stop = {});
    // PATCH "/api/devices/<id>" {"name"}.
    QCoro::Task<> renameDevice(QString id, QString name, std::stop_token stop = {});
    // POST "/api/devices/<id>/merge" {"into"}: on success this machine is known as `into`.
    QCoro::Task<> mergeDevice(QString id, QString into, std::stop_token stop = {});
    // POST "/auth/logout", then clears the session and the cache whatever the outcome.
    // Never throws; true when the service took it.
    QCoro::Task<bool> signOut(std::stop_token stop = {});
    // Clears the cache and queues the session's removal on the keyring thread, without telling
    // the service; every later read of the store sees it gone.
    void endSession();
    // GET "/api/me".
    QCoro::Task<Me> me(std::stop_token stop = {});
    // The id the service knows this device by, read from the device-id store on the keyring
    // thread within the time limit: none when none is stored; KeyringTimeout when the store does
    // not answer in time. Sends nothing.
    QCoro::Task<std::optional<QString>> loadDeviceID() const;

    // --- Library: lists, search, folders (apiclientlibrary.cpp) ---

    // GET "/api/sidebar".
    QCoro::Task<Sidebar> sidebar(std::stop_token stop = {});
    // GET "/api/folders": the folder tree; the answer is a JSON array.
    QCoro::Task<QList<Folder>> folders(std::stop_token stop = {});
    // GET "/api/browse" ?view, offset, sort (when not empty), q (when not empty), known_total
    // (when offset > 0 and known).
    QCoro::Task<BrowseResponse> browse(ViewID view, std::optional<QString> sort,
                                       std::optional<QString> q, qint64 offset,
                                       std::optional<qint64> knownTotal,
                                       std::stop_token stop = {}) override;
    // GET "/api/suggest" ?q (always), view (with a scope): the answer's "results".
    QCoro::Task<QList<Suggestion>> suggest(QString text, std::optional<ViewID> scope,
                                           std::stop_token stop = {}) override;
    // GET "/api/search" ?q (always), mode=keyword (only for keyword search), view (with a scope).
    QCoro::Task<SearchResponse> search(QString text, bool keyword, std::optional<ViewID> scope,
                                       std::stop_token stop = {}) override;
    // POST "/api/activity" {"kind", "item_id", "search_id"?, "query"?, "rank"?}; absent values
    // are left out. Never throws; a 401 still signs the client out.
    QCoro::Task<void> activity(QString kind, QString itemId, std::optional<QString> searchId,
                               std::optional<QString> query, std::optional<qint64> rank) override;
    // POST "/api/folders" {"name", "parent_id" (null for a top-level folder)}: the new folder.
    QCoro::Task<Folder> createFolder(QString name, std::optional<QString> parentId,
                                     std::stop_token stop = {});
    // POST "/api/folders/<id>/items" {"item_ids"}.
    QCoro::Task<> addToFolder(QString folderId, QStringList itemIds, std::stop_token stop = {});
    // DELETE "/api/folders/<id>/items" {"item_ids"}: a DELETE with a JSON body.
    QCoro::Task<> removeFromFolder(QString folderId, QStringList itemIds,
                                   std::stop_token stop = {});

    // --- Items: details, saves, state, notes (apiclientitems.cpp) ---

    // GET "/api/items/<id>", with ?view=0 when the fetch must not count as a view.
    QCoro::Task<ItemDetail> item(QString id, bool view, std::stop_token stop = {}) override;
    // POST "/v1/saves": a save from this application (source "app", client "mac").
    QCoro::Task<SaveResult> save(std::optional<QString> url, std::optional<QString> text,
                                 std::optional<QString> note, QString context, SaveSurface surface,
                                 std::stop_token stop = {});
    // POST "/v1/saves" with SaveRequest::body() unchanged.
    QCoro::Task<SaveResult> save(SaveRequest saveRequest, std::stop_token stop = {});
    // PATCH "/api/items/<id>" {"state"}: "archived", "active", "trashed".
    QCoro::Task<> setState(QString id, QString state, std::stop_token stop = {});
    // POST "/api/items/<id>/read" {"read"}.
    QCoro::Task<> markRead(QString id, bool read, std::stop_token stop = {});
    // POST "/api/items/<id>/notes" {"body", "client": "mac", "surface"}.
    QCoro::Task<> addNote(QString id, QString text, SaveSurface surface, std::stop_token stop = {});
    // PATCH "/api/items/<id>/notes/<note id>" {"body"}.
    QCoro::Task<> editNote(QString id, QString noteId, QString text, std::stop_token stop = {});
    // DELETE "/api/items/<id>/notes/<note id>".
    QCoro::Task<> deleteNote(QString id, QString noteId, std::stop_token stop = {});
    // POST "/api/items/<id>/reread": asks the service to read the item's page again.
    QCoro::Task<> reread(QString id, std::stop_token stop = {});

    // --- Insights (apiclientinsights.cpp); keys are read as the service writes them ---

    // GET "/api/insights" ?day, tz.
    QCoro::Task<InsightsResponse> insights(QString day, QString tz,
                                           std::stop_token stop = {}) override;
    // GET "/api/insights/year/<year>": none on a 404; every other failure is thrown.
    QCoro::Task<std::optional<YearInsights>> insightsYear(QString year,
                                                          std::stop_token stop = {}) override;

    // --- Billing (apiclientbilling.cpp) ---

    // GET "/api/billing/summary".
    QCoro::Task<BillingSummary> billingSummary(std::stop_token stop = {});
    // GET "/api/billing/usage".
    QCoro::Task<BillingUsage> billingUsage(std::stop_token stop = {});
    // GET "/api/billing/history": the answer's "purchases".
    QCoro::Task<QList<BillingPurchase>> billingHistory(std::stop_token stop = {});
    // POST "/api/billing/checkout" {"product", "client"}: the checkout page to open. An address
    // that is not http(s) with a host fails with APIError 502 "dodo_failed".
    QCoro::Task<QUrl> billingCheckout(QString product, QString client, std::stop_token stop = {});
    // POST "/api/billing/portal" {"client"}: the payments portal to open; checked as above.
    QCoro::Task<QUrl> billingPortal(QString client, std::stop_token stop = {});
    // POST "/api/billing/dreb-all" {}: the text to show, "Nothing is waiting",
    // "Drebing 1,200 links…", "A dreb is already running" or the error's billing text.
    // Never throws; a 401 still signs the client out.
    QCoro::Task<QString> drebAll(qint64 count, std::stop_token stop = {});

    // --- The request routine, for the endpoint groups ---

    // Sends one request and returns the answer when its status is 200–299. The path is absolute
    // ("/api/items/" + escapeID(id)); ids inside it must come from escapeID(). A body (an empty
    // one included) goes out as compact JSON with "Content-Type: application/json"; use
    // jsonOrNull() for a key whose absent value must be sent as null.
    QCoro::Task<APIResponse> request(HttpMethod method, QString path, QueryItems query = {},
                                     std::optional<QJsonObject> body = std::nullopt,
                                     std::stop_token stop = {});

    // Parses a body as JSON and decodes it with decode(json) or decode(json, path). A body that
    // is not JSON or not the expected record throws DecodingError.
    template<typename Decode>
    static auto decodeBody(const QByteArray &body, Decode decode)
    {
        const QJsonValue json = parseJson(body);
        if constexpr (std::is_invocable_v<Decode, const QJsonValue &, const QString &>)
            return decode(json, QString());
        else
            return decode(json);
    }

    // GET path with the query, decoding the answer's body with decode (see decodeBody).
    template<typename Decode>
    auto get(QString path, QueryItems query, Decode decode, std::stop_token stop = {})
        -> QCoro::Task<std::remove_cvref_t<decltype(decodeBody(QByteArray(), decode))>>
    {
        const APIResponse response = co_await request(
            HttpMethod::get, std::move(path), std::move(query), std::nullopt, std::move(stop));
        co_return decodeBody(response.body, decode);
    }

    // An optional body value: the text, or JSON null when absent.
    static QJsonValue jsonOrNull(const std::optional<QString> &value);

    // base + path, then the query items percent-encoded ("A-Z a-z 0-9 - . _ ~" stay) and joined
    // as name=value&...; no "?" for an empty query.
    QUrl makeURL(const QString &path, const QueryItems &query) const;
    // An id as one path segment ("a/b c" → "a%2Fb%20c"). Throws InvalidRequestError for an id
    // that is empty, "." or "..": inside a path it would name another endpoint.
    static QString escapeID(const QString &id);

private:
    // The most same-origin redirects one request follows.
    static constexpr int maxRedirects = 10;

    // POSTs body to path and reads the answer's "url" as an address for the browser.
    QCoro::Task<QUrl> postForURL(QString path, QJsonObject body, std::stop_token stop);

    // The stores, called on the keyring thread within the time limit (see keyringcall.h).
    QCoro::Task<std::optional<QString>> loadToken() const;
    QCoro::Task<StoreOutcome> saveToken(QString token) const;
    QCoro::Task<StoreOutcome> saveDeviceID(QString deviceID) const;
    QCoro::Task<> clearToken() const;
    // Removes the session and clears the cache. A keyring that does not answer in time keeps
    // the removal queued, to be done when it answers.
    QCoro::Task<> clearSession() const;
    // After a 401: removes the session and clears the cache only when the session stored is
    // still the one the request was sent with.
    QCoro::Task<bool> clearTokenIfStill(QString sent) const;
    QCoro::Task<> endRefusedSession(std::optional<QString> sent) const;

    // One HTTP exchange: the answer, whatever its status, or a TransportError.
    QCoro::Task<APIResponse> exchange(QNetworkRequest request, QByteArray verb,
                                      std::optional<QByteArray> payload, std::stop_token stop);

    const QUrl m_base;
    const std::shared_ptr<SessionStoring> m_store;
    const std::optional<Cache> m_cache;
    // Released, not deleted, when the client goes (see the destructor).
    std::unique_ptr<QNetworkAccessManager> m_network;
    const std::shared_ptr<DeviceIDStoring> m_deviceStore;
    const Options m_options;
    // Stopped when the client goes: a request that waited for the keyring ends there.
    std::stop_source m_lifetime;
};

} // namespace mavix
