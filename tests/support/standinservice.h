#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace mavix::test {

struct HttpHeader
{
    QByteArray name;
    QByteArray value;
};

// One request exactly as it reached the service: nothing is decoded or normalised.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target; // the request line's target: raw path and raw query ("/a%2Fb?q=x%20y")
    QByteArray path; // target up to the first "?"
    QByteArray query; // target after the first "?"; empty when there is none
    bool hasQuery = false; // true when the target holds a "?", even with nothing after it
    QList<HttpHeader> headers;
    QByteArray body;
    int remotePort = 0; // the client's end of the connection: requests on one connection share it

    // The first value of a header, names matched without regard to case; null when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    QList<QByteArray> headerValues(QByteArrayView name) const;
    // The body parsed as JSON; an undefined value when it is not JSON.
    QJsonValue json() const;
};

// What the service answers to one request.
struct ScriptedResponse
{
    int status = 200;
    QList<HttpHeader> headers; // sent in this order; a name may repeat (several "Set-Cookie")
    QByteArray body;
    std::chrono::milliseconds delay {0}; // wait before answering; cut short when the service stops

    // A JSON body with "Content-Type: application/json".
    static ScriptedResponse json(int status, const QByteArray &body);
    static ScriptedResponse json(int status, const QJsonValue &body);
    // A body-less answer (204 by default).
    static ScriptedResponse empty(int status = 204);
    // A redirect to location (absolute or relative).
    static ScriptedResponse redirect(int status, const QByteArray &location);

    ScriptedResponse &withHeader(const QByteArray &name, const QByteArray &value);
    ScriptedResponse &withDelay(std::chrono::milliseconds wait);
};

// A small HTTP/1.1 service on a thread of its own, for tests and for running the programs
// against a local service. It records every request and answers what the owner scripts.
//
// Answers are chosen in this order:
//   1. the oldest queued answer whose route fits the request (enqueue); it is used up;
//   2. the standing answer or handler of the request's method and raw path (route);
//   3. the fallback (404 with {"error":"Not found"} unless set with setFallback).
// Paths are matched on the raw path as sent, without the query: a route for "/api/items/a%2Fb"
// matches only that spelling. Handlers run on the service's threads, not on the caller's.
//
// Every connection carries one request and closes after its answer, so no client can keep the
// service from stopping at once.
//
// In tests, declare the service before the network manager (or the client owning it): members
// are destroyed in reverse order, so the manager closes its connections first and the service
// then stops at once. Stopping wakes every delayed answer.
class StandInService
{
public:
    struct Options
    {
        QByteArray host = "127.0.0.1";
        int port = 0; // 0 picks a free port
    };
    using Handler = std::function<ScriptedResponse(const RecordedRequest &)>;

    StandInService();
    explicit StandInService(const Options &options);
    ~StandInService();
    StandInService(const StandInService &) = delete;
    StandInService &operator=(const StandInService &) = delete;

    int port() const;
    // "http://<host>:<port>", with no path.
    QUrl baseURL() const;

    // Queues an answer for the next request of any route, or of one method and raw path.
    void enqueue(ScriptedResponse response);
    void enqueue(const QByteArray &method, const QByteArray &path, ScriptedResponse response);
    // Sets the standing answer of one method and raw path, used for every such request.
    void route(const QByteArray &method, const QByteArray &path, ScriptedResponse response);
    void route(const QByteArray &method, const QByteArray &path, Handler handler);
    // The answer when nothing else fits.
    void setFallback(ScriptedResponse response);
    void setFallback(Handler handler);
    // Forgets every script and every recorded request.
    void reset();

    // The requests that arrived, oldest first. A request is recorded before any delay.
    QList<RecordedRequest> requests() const;
    qsizetype requestCount() const;
    // The newest request; fails the running test when none arrived.
    RecordedRequest lastRequest() const;
    void clearRequests();
    // The answers written so far (a delayed one once its delay is over).
    qsizetype answerCount() const;
    // Waits, running the calling thread's event loop, until count answers have been written.
    bool waitForAnswers(qsizetype count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // Waits, running the calling thread's event loop, until count requests have arrived.
    bool waitForRequests(qsizetype count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace mavix::test
