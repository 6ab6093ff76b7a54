#include "apiclient.h"

#include "client/httpstatus.h"
#include "client/keyringcall.h"
#include "client/recheckgate.h"
#include "client/sessioncookie.h"
#include "core/pathescaping.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoroNetworkReply>

#include <algorithm>

namespace mavix {

namespace {

// Marks a reply that the client aborted itself, to tell it from a time-out: both end in
// OperationCanceledError.
constexpr char cancelledByClient[] = "mavixCancelledByClient";

// Cookies are the client's own business: the session cookie is set by hand on every request,
// and nothing an answer sets is ever kept or sent back.
class NoCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

QByteArray verbOf(HttpMethod method)
{
    switch (method) {
    case HttpMethod::get:
        return QByteArrayLiteral("GET");
    case HttpMethod::post:
        return QByteArrayLiteral("POST");
    case HttpMethod::patch:
        return QByteArrayLiteral("PATCH");
    case HttpMethod::del:
        return QByteArrayLiteral("DELETE");
    }
    return {};
}

// QUrl turns "%2E" back into ".", so a segment is judged after decoding its escapes.
bool hasDotSegment(const QString &path)
{
    const QStringList segments = path.split(u'/');
    return std::any_of(segments.cbegin(), segments.cend(), [](const QString &segment) {
        return isDotSegment(QString::fromUtf8(QByteArray::fromPercentEncoding(segment.toUtf8())));
    });
}

void refuseUnsafePath(const QString &path)
{
    if (!path.startsWith(u'/'))
        throw InvalidRequestError(QStringLiteral("A service path must begin with \"/\"."));
    if (path.contains(u'?') || path.contains(u'#'))
        throw InvalidRequestError(QStringLiteral("A service path cannot hold \"?\" or \"#\"."));
    if (hasDotSegment(path))
        throw InvalidRequestError(
            QStringLiteral("A service path cannot hold a \".\" or \"..\" segment."));
}

// Errors of the connection itself (codes below 200); the others derive from an HTTP status.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    const int defaultPort = a.scheme() == QLatin1String("https") ? 443 : 80;
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(defaultPort) == b.port(defaultPort);
}

// Where a redirect answer sends the request, when it stays on the same origin (scheme, host and
// port). A redirect elsewhere is not followed: the session cookie must never leave the service.
std::optional<QUrl> sameOriginRedirect(const QUrl &from, const APIResponse &response)
{
    static constexpr int redirects[] = {301, 302, 303, 307, 308};
    if (std::find(std::begin(redirects), std::end(redirects), response.status)
        == std::end(redirects))
        return std::nullopt;
    const std::optional<QByteArray> location = response.header("Location");
    if (!location)
        return std::nullopt;
    const QUrl target = from.resolved(QUrl::fromEncoded(*location));
    if (!target.isValid() || !isSameOrigin(from, target))
        return std::nullopt;
    return target;
}

// The "error" text of a JSON object body, the empty text included; none otherwise.
std::optional<QString> messageFromBody(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue error = document.object().value(QLatin1String("error"));
    if (!document.isObject() || !error.isString())
        return std::nullopt;
    return error.toString();
}

void throwTransportFailure(const QNetworkReply &reply)
{
    if (reply.property(cancelledByClient).toBool())
        throw OperationCancelled();
    if (reply.error() == QNetworkReply::OperationCanceledError)
        throw TransportError(TransportError::Reason::timedOut,
                             QStringLiteral("The request timed out."));
    throw TransportError(TransportError::Reason::network, reply.errorString());
}

} // namespace

APIClient::APIClient(QUrl base, std::shared_ptr<SessionStoring> store, std::optional<Cache> cache,
                     std::shared_ptr<DeviceIDStoring> deviceStore, Options options)
    : m_base(std::move(base))
    , m_store(std::move(store))
    , m_cache(std::move(cache))
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_deviceStore(std::move(deviceStore))
    , m_options(options)
{
    m_network->setCookieJar(new NoCookieJar(m_network.get()));
    // Redirects are followed by request() itself, on the same origin only.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_network->setTransferTimeout(int(m_options.requestTimeout.count()));
}

APIClient::~APIClient()
{
    m_lifetime.request_stop();
    // Each abort resumes its waiting request at once, while the client is still whole.
    const QList<QNetworkReply *> running = m_network->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : running) {
        if (reply->isRunning()) {
            reply->setProperty(cancelledByClient, true);
            reply->abort();
        }
    }
    // The last share of the client can go inside a reply's own signal, where a caller that held
    // it ended. The manager deletes its replies, so it goes once control is back in the event
    // loop; with the application, should no loop run again.
    QNetworkAccessManager *network = m_network.release();
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        delete network;
        return;
    }
    if (network->thread() == application->thread())
        network->setParent(application);
    network->deleteLater();
}

QCoro::Task<bool> APIClient::signedIn() const
{
    co_return (co_await loadToken()).has_value();
}

bool APIClient::isSignedIn() const
{
    return callKeyringBlocking([store = m_store] { return store->load(); }).has_value();
}

std::optional<bool> APIClient::isSignedInWithin(std::chrono::milliseconds wait) const
{
    // A glance at the screen's pace, on the steady clock whatever clock measures the limit.
    const KeyringLimit limit {std::min(wait, m_options.keyringLimit.duration), Clock::steady()};
    const auto token = callKeyringWithin([store = m_store] { return store->load(); }, limit);
    if (!token)
        return std::nullopt;
    return token->has_value();
}

QCoro::Task<std::optional<QString>> APIClient::loadToken() const
{
    return callKeyring([store = m_store] { return store->load(); }, m_options.keyringLimit);
}

QCoro::Task<std::optional<QString>> APIClient::loadDeviceID() const
{
    return callKeyring([store = m_deviceStore] { return store->load(); }, m_options.keyringLimit);
}

QCoro::Task<StoreOutcome> APIClient::canStoreSession() const
{
    return callKeyring([store = m_store] { return store->canStore(); }, m_options.keyringLimit);
}

QCoro::Task<StoreOutcome> APIClient::saveToken(QString token) const
{
    return callKeyring([store = m_store, token] { return store->save(token); },
                       m_options.keyringLimit);
}

QCoro::Task<StoreOutcome> APIClient::saveDeviceID(QString deviceID) const
{
    return callKeyring([store = m_deviceStore, deviceID] { return store->save(deviceID); },
                       m_options.keyringLimit);
}

QCoro::Task<> APIClient::clearToken() const
{
    return callKeyring([store = m_store] { store->clear(); }, m_options.keyringLimit);
}

// GCC 12 destroys a lambda that is a temporary of a co_await expression twice: the store calls
// are built by the functions above, outside any coroutine.
QCoro::Task<> APIClient::clearSession() const
{
    if (m_cache)
        m_cache->clearAll();
    try {
        co_await clearToken();
    } catch (const KeyringTimeout &) {
        // The removal stays queued on the keyring thread and happens when the keyring answers.
    }
}

QCoro::Task<bool> APIClient::clearTokenIfStill(QString sent) const
{
    return callKeyring(
        [store = m_store, sent] {
            if (store->load() != sent)
                return false;
            store->clear();
            return true;
        },
        m_options.keyringLimit);
}

// A 401 ends the session the request carried, never one stored since: a request that went out
// without a session, or with the one before, may be answered after a sign-in.
QCoro::Task<> APIClient::endRefusedSession(std::optional<QString> sent) const
{
    if (!sent)
        co_return;
    bool ended = true;
    try {
        ended = co_await clearTokenIfStill(*sent);
    } catch (const KeyringTimeout &) {
        // The removal stays queued on the keyring thread and happens when the keyring answers.
    }
    if (ended && m_cache)
        m_cache->clearAll();
}

QJsonValue APIClient::jsonOrNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QUrl APIClient::makeURL(const QString &path, const QueryItems &query) const
{
    QUrl url = m_base;
    QString basePath = m_base.path(QUrl::FullyEncoded);
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    url.setPath(basePath + path, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QStringList items;
        for (const QueryItem &item : query)
            items.append(percentEncode(item.name) + u'=' + percentEncode(item.value));
        url.setQuery(items.join(u'&'), QUrl::TolerantMode);
    }
    return url;
}

QString APIClient::escapeID(const QString &id)
{
    if (id.isEmpty() || isDotSegment(id))
        throw InvalidRequestError(
            QStringLiteral("\"%1\" is not an id the service can look up.").arg(id));
    return escapePathSegment(id);
}

QCoro::Task<APIResponse> APIClient::request(HttpMethod method, QString path, QueryItems query,
                                            std::optional<QJsonObject> body, std::stop_token stop)
{
    refuseUnsafePath(path);
    if (stop.stop_requested())
        throw OperationCancelled();
    // Read afresh for every request: the client never keeps the token.
    const std::stop_token alive = m_lifetime.get_token();
    const std::optional<QString> token = co_await loadToken();
    if (stop.stop_requested() || alive.stop_requested())
        throw OperationCancelled();

    QNetworkRequest request(makeURL(path, query));
    request.setTransferTimeout(int(m_options.requestTimeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("User-Agent", userAgent);
    if (token)
        request.setRawHeader("Cookie", sessionCookieName + '=' + token->toUtf8());

    QByteArray verb = verbOf(method);
    std::optional<QByteArray> payload;
    if (body) {
        request.setRawHeader("Content-Type", "application/json");
        payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    } else if (method != HttpMethod::get) {
        // An explicit empty body: "Content-Length: 0", which every server reads as no body.
        payload = QByteArray();
    }

    APIResponse response;
    for (int redirects = 0;; ++redirects) {
        response = co_await exchange(request, verb, payload, stop);
        const std::optional<QUrl> target = sameOriginRedirect(request.url(), response);
        if (!target || redirects == maxRedirects)
            break;
        request.setUrl(*target);
        if (response.status == 303
            || ((response.status == 301 || response.status == 302) && verb == "POST")) {
            verb = QByteArrayLiteral("GET");
            payload.reset();
            request.setRawHeader("Content-Type", QByteArray());
        }
    }

    (m_options.recheckGate ? *m_options.recheckGate : RecheckGate::shared()).observe(response);
    if (response.status >= 200 && response.status <= 299)
        co_return response;

    const std::optional<QString> message = messageFromBody(response.body);
    if (response.status == 401)
        co_await endRefusedSession(token);
    throw APIError(response.status,
                   message ? *message : localizedStringForStatusCode(response.status));
}

QCoro::Task<APIResponse> APIClient::exchange(QNetworkRequest request, QByteArray verb,
                                             std::optional<QByteArray> payload,
                                             std::stop_token stop)
{
    QNetworkReply *sent = payload ? m_network->sendCustomRequest(request, verb, *payload)
                                  : m_network->sendCustomRequest(request, verb);
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(sent);
    {
        // The stop may come from any thread: the abort runs on the reply's own. The callback is
        // gone (waited for, when running elsewhere) before the reply can be deleted.
        const std::stop_callback abortOnStop(stop, [sent] {
            QMetaObject::invokeMethod(
                sent,
                [sent] {
                    // An answer that came meanwhile has already resumed the request.
                    if (sent->isFinished())
                        return;
                    sent->setProperty(cancelledByClient, true);
                    sent->abort();
                },
                Qt::QueuedConnection);
        });
        co_await sent;
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    if (reply->property(cancelledByClient).toBool() || isTransportFailure(reply->error()))
        throwTransportFailure(*reply);
    if (status <= 0) {
        if (reply->error() != QNetworkReply::NoError)
            throwTransportFailure(*reply);
        throw APIError(0, APIError::noResponseMessage);
    }
    co_return APIResponse {status, reply->rawHeaderPairs(), reply->readAll()};
}

} // namespace mavix
