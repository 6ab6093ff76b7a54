/*
 * Runs an httplib server on a thread of its own, turns each request into a RecordedRequest, picks
 * a ScriptedResponse for it and copies that into httplib's response. The owner's thread fills the
 * queue, routes and fallback while httplib's threads read them, so one mutex guards these, the
 * request list and the answer count. Handlers and delays run with that mutex released. The
 * constructor returns once the server runs; the destructor wakes delayed answers before it stops
 * the server and joins the thread.
 */
#include "standinservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace mavix::test {

namespace {

// Copies by length, not up to a terminator, so a body with zero bytes in it survives.
QByteArray bytes(const std::string &text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::string text(const QByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

RecordedRequest record(const httplib::Request &request)
{
    RecordedRequest recorded;
    recorded.method = bytes(request.method);
    recorded.target = bytes(request.target);
    // Splits at the first "?" only: "/a?x?y" gives path "/a" and query "x?y", while "/a?" gives an
    // empty query with hasQuery true.
    const qsizetype question = recorded.target.indexOf('?');
    recorded.hasQuery = question >= 0;
    recorded.path = recorded.hasQuery ? recorded.target.left(question) : recorded.target;
    recorded.query = recorded.hasQuery ? recorded.target.mid(question + 1) : QByteArray();
    // The list follows the order of httplib's multimap, which need not be the order the client
    // sent.
    for (const auto &[name, value] : request.headers)
        recorded.headers.append(HttpHeader {bytes(name), bytes(value)});
    recorded.body = bytes(request.body);
    recorded.remotePort = request.remote_port;
    return recorded;
}

// A route: a method and a raw path; an empty method stands for every request.
struct RouteKey
{
    QByteArray method;
    QByteArray path;
    bool fits(const RecordedRequest &request) const
    {
        // httplib answers HEAD through the GET routes.
        const QByteArray requestMethod = request.method == "HEAD" ? "GET" : request.method;
        // Scripts for a HEAD request are therefore given under "GET". The path is compared byte
        // for byte, with no decoding.
        return method.isEmpty() || (method == requestMethod && path == request.path);
    }
    // Orders the keys of the routes map by method, then by path; two keys are the same route only
    // when both are equal.
    bool operator<(const RouteKey &other) const
    {
        return std::tie(method, path) < std::tie(other.method, other.path);
    }
};

// Each call returns a fresh copy of the response, so a standing answer is never used up.
StandInService::Handler constant(ScriptedResponse response)
{
    return [response = std::move(response)](const RecordedRequest &) {
        return response;
    };
}

} // namespace

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    for (const HttpHeader &header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0)
            return header.value;
    }
    return {};
}

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    // Goes by the list of values rather than by header(), so a header sent with an empty value
    // still counts as present.
    return !headerValues(name).isEmpty();
}

QList<QByteArray> RecordedRequest::headerValues(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const HttpHeader &header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0)
            values.append(header.value);
    }
    return values;
}

QJsonValue RecordedRequest::json() const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An empty body is a parse error too and gives the undefined value.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

ScriptedResponse ScriptedResponse::json(int status, const QByteArray &body)
{
    ScriptedResponse response;
    response.status = status;
    response.body = body;
    response.headers.append(HttpHeader {"Content-Type", "application/json"});
    return response;
}

// Whatever is not an array is written as an object, so a plain string or number would come out as
// "{}".
ScriptedResponse ScriptedResponse::json(int status, const QJsonValue &body)
{
    const QJsonDocument document
        = body.isArray() ? QJsonDocument(body.toArray()) : QJsonDocument(body.toObject());
    return json(status, document.toJson(QJsonDocument::Compact));
}

ScriptedResponse ScriptedResponse::empty(int status)
{
    ScriptedResponse response;
    response.status = status;
    return response;
}

ScriptedResponse ScriptedResponse::redirect(int status, const QByteArray &location)
{
    ScriptedResponse response;
    response.status = status;
    response.headers.append(HttpHeader {"Location", location});
    return response;
}

// Appends without replacing: a second "Content-Type" on a json() answer stands beside the first.
ScriptedResponse &ScriptedResponse::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append(HttpHeader {name, value});
    return *this;
}

ScriptedResponse &ScriptedResponse::withDelay(std::chrono::milliseconds wait)
{
    delay = wait;
    return *this;
}

struct StandInService::Private
{
    Options options;
    httplib::Server server;
    std::thread thread;
    int port = 0;

    // Guards the fields below it. It is not recursive, so code that holds it must not call a
    // public method that locks it again.
    mutable std::mutex lock;
    std::condition_variable stopped;
    bool stopping = false;
    QList<RecordedRequest> requests;
    qsizetype answers = 0; // answers handed to the connection, delays over
    std::deque<std::pair<RouteKey, ScriptedResponse>> queue;
    std::map<RouteKey, Handler> routes;
    Handler fallback;

    // Built anew by the constructor and by reset(), so both start from the same 404.
    Handler defaultFallback() const
    {
        return constant(ScriptedResponse::json(404, QByteArray(R"({"error":"Not found"})")));
    }

    ScriptedResponse answer(const RecordedRequest &request)
    {
        Handler handler;
        {
            std::lock_guard guard(lock);
            requests.append(request);
            // Takes the oldest fitting answer, not the front one: with answers queued for "/a" and
            // then "/b", a request for "/b" takes the second and leaves the first waiting.
            for (auto it = queue.begin(); it != queue.end(); ++it) {
                if (it->first.fits(request)) {
                    ScriptedResponse queued = std::move(it->second);
                    queue.erase(it);
                    return queued;
                }
            }
            const QByteArray method = request.method == "HEAD" ? "GET" : request.method;
            // Looked up by exact key, unlike the queue, with HEAD mapped to GET in the same way as
            // in fits().
            const auto route = routes.find(RouteKey {method, request.path});
            // Copies the handler, so route(), setFallback() or reset() may replace the original
            // while this copy runs.
            handler = route != routes.end() ? route->second : fallback;
        }
        // Outside the lock: a handler may take its time or look at the recorded requests.
        return handler(request);
    }

    void serve(const httplib::Request &request, httplib::Response &response)
    {
        const ScriptedResponse scripted = answer(record(request));
        if (scripted.delay.count() > 0) {
            std::unique_lock guard(lock);
            // The wait releases the lock, so other requests and the owner go on meanwhile. The
            // predicate ends it at once if stopping was set before it began, and ignores spurious
            // wake-ups.
            stopped.wait_for(guard, scripted.delay, [this] { return stopping; });
        }
        response.status = scripted.status;
        for (const HttpHeader &header : scripted.headers)
            response.headers.emplace(text(header.name), text(header.value));
        response.body = text(scripted.body);
        std::lock_guard guard(lock);
        // Counted before httplib sends the response, so the client may not have read it yet when
        // the count rises.
        ++answers;
    }
};

StandInService::StandInService()
    : StandInService(Options {})
{
}

StandInService::StandInService(const Options &options)
    : d(std::make_unique<Private>())
{
    d->options = options;
    d->fallback = d->defaultFallback();
    // Every path of every method reaches one handler; [\s\S] also matches decoded line breaks.
    const char *everything = R"([\s\S]*)";
    auto serve = [this](const httplib::Request &request, httplib::Response &response) {
        d->serve(request, response);
    };
    d->server.Get(everything, serve);
    d->server.Post(everything, serve);
    d->server.Put(everything, serve);
    d->server.Patch(everything, serve);
    d->server.Delete(everything, serve);
    d->server.Options(everything, serve);
    // One request per connection ("Connection: close"): a connection that a client keeps open
    // would otherwise hold the service's stop for the whole keep-alive. A new connection waits
    // up to 10 s for its request: a client on a busy machine can take over a second between
    // connecting and writing (its network thread starved), and a shorter wait closed the
    // connection under it ("Connection closed"). Only a connection opened and never used holds
    // the stop that long.
    d->server.set_keep_alive_max_count(1);
    d->server.set_keep_alive_timeout(10);

    const std::string host = text(options.host);
    if (options.port == 0) {
        d->port = d->server.bind_to_any_port(host);
    } else if (d->server.bind_to_port(host, options.port)) {
        d->port = options.port;
    }
    // Covers both failures: bind_to_any_port() returns a negative number, and a failed
    // bind_to_port() leaves the port at 0.
    if (d->port <= 0)
        qFatal("the stand-in service could not listen on %s", options.host.constData());
    // Started last, when the routes, limits, fallback and port are set, as the new thread reads
    // them.
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // stop() does nothing until the server runs, so wait for that before handing out the port.
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The flag is set under the lock so that an answer about to wait cannot miss the wake-up. The join
// must come before the members go, since running handlers still use them.
StandInService::~StandInService()
{
    {
        std::lock_guard guard(d->lock);
        d->stopping = true;
    }
    d->stopped.notify_all();
    d->server.stop();
    d->thread.join();
}

int StandInService::port() const
{
    return d->port;
}

QUrl StandInService::baseURL() const
{
    return QUrl(
        QStringLiteral("http://%1:%2").arg(QString::fromLatin1(d->options.host)).arg(d->port));
}

// The empty key fits every request, so this answer goes to the next one that no older queued
// answer fits.
void StandInService::enqueue(ScriptedResponse response)
{
    std::lock_guard guard(d->lock);
    d->queue.emplace_back(RouteKey {}, std::move(response));
}

void StandInService::enqueue(const QByteArray &method, const QByteArray &path,
                             ScriptedResponse response)
{
    std::lock_guard guard(d->lock);
    d->queue.emplace_back(RouteKey {method, path}, std::move(response));
}

void StandInService::route(const QByteArray &method, const QByteArray &path,
                           ScriptedResponse response)
{
    route(method, path, constant(std::move(response)));
}

// Replaces an earlier answer for the same method and path; requests already being handled keep the
// old one.
void StandInService::route(const QByteArray &method, const QByteArray &path, Handler handler)
{
    std::lock_guard guard(d->lock);
    d->routes[RouteKey {method, path}] = std::move(handler);
}

void StandInService::setFallback(ScriptedResponse response)
{
    setFallback(constant(std::move(response)));
}

void StandInService::setFallback(Handler handler)
{
    std::lock_guard guard(d->lock);
    d->fallback = std::move(handler);
}

// The answer count is not set back: after three answers and a reset, requestCount() is 0 and
// answerCount() still 3, so the next answer is awaited with waitForAnswers(4).
void StandInService::reset()
{
    std::lock_guard guard(d->lock);
    d->requests.clear();
    d->queue.clear();
    d->routes.clear();
    d->fallback = d->defaultFallback();
}

QList<RecordedRequest> StandInService::requests() const
{
    std::lock_guard guard(d->lock);
    return d->requests;
}

qsizetype StandInService::requestCount() const
{
    std::lock_guard guard(d->lock);
    return d->requests.size();
}

// qFail() marks the test as failed but does not leave the test function, so the caller goes on
// with an empty request.
RecordedRequest StandInService::lastRequest() const
{
    std::lock_guard guard(d->lock);
    if (d->requests.isEmpty()) {
        QTest::qFail("no request reached the stand-in service", __FILE__, __LINE__);
        return {};
    }
    return d->requests.last();
}

void StandInService::clearRequests()
{
    std::lock_guard guard(d->lock);
    d->requests.clear();
}

qsizetype StandInService::answerCount() const
{
    std::lock_guard guard(d->lock);
    return d->answers;
}

// The count is a total since the service was built, so take answerCount() first and wait for that
// plus the answers expected. The lock is held only for each check, never across the wait.
bool StandInService::waitForAnswers(qsizetype count, std::chrono::milliseconds timeout) const
{
    return QTest::qWaitFor([this, count] { return answerCount() >= count; }, int(timeout.count()));
}

// The count starts again at 0 after clearRequests() or reset(), unlike that of the answers.
bool StandInService::waitForRequests(qsizetype count, std::chrono::milliseconds timeout) const
{
    return QTest::qWaitFor([this, count] { return requestCount() >= count; }, int(timeout.count()));
}

} // namespace mavix::test
