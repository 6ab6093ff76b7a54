#include "samplerelay.h"

#include <httplib.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>

namespace mavix::test {

namespace {

// Headers that belong to one connection; each side writes its own.
bool ofTheConnection(QByteArrayView name)
{
    // Content-Length and Content-Encoding describe the bytes on one wire; copied along, they could
    // disagree with a body that the HTTP client has unpacked.
    for (const char *own : {"Host", "Content-Length", "Connection", "Keep-Alive",
                            "Transfer-Encoding", "Accept-Encoding", "Content-Encoding"}) {
        if (name.compare(QByteArrayView(own), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::string relayedText(const QByteArray &bytes)
{
    return bytes.toStdString();
}

} // namespace

struct SampleRelay::State
{
    std::mutex lock;
    int port = 0;
    QByteArray heldPath;
    std::promise<void> release;
    std::shared_future<void> released;

    // The port to pass on to, once a held path has been let go.
    int waitFor(const RecordedRequest &request)
    {
        std::shared_future<void> gate;
        {
            // The future is copied under the lock but waited on outside it, or release() could not
            // get the lock to end the wait.
            std::lock_guard guard(lock);
            if (!heldPath.isEmpty() && request.path == heldPath)
                gate = released;
        }
        // Without a hold the future has no state and must not be waited on. A held request goes on
        // after 30 s even if nobody releases it.
        if (gate.valid())
            gate.wait_for(std::chrono::seconds(30));
        // Read after the wait, so a request held across a passTo() goes to the new service.
        std::lock_guard guard(lock);
        return port;
    }

    ScriptedResponse passOn(const RecordedRequest &request)
    {
        httplib::Client service("127.0.0.1", waitFor(request));
        // The target goes out as recorded; encoding it again would turn %20 into %2520.
        service.set_url_encode(false);
        service.set_read_timeout(60, 0);
        httplib::Request upstream;
        upstream.method = relayedText(request.method);
        upstream.path = relayedText(request.target);
        for (const HttpHeader &header : request.headers) {
            if (!ofTheConnection(header.name))
                upstream.headers.emplace(relayedText(header.name), relayedText(header.value));
        }
        upstream.body = relayedText(request.body);
        const httplib::Result answer = service.send(upstream);
        if (!answer)
            return ScriptedResponse::json(502, QByteArray(R"({"error":"relay: no answer"})"));
        ScriptedResponse relayed;
        relayed.status = answer->status;
        for (const auto &[name, value] : answer->headers) {
            const QByteArray headerName = QByteArray::fromStdString(name);
            if (!ofTheConnection(headerName))
                relayed.headers.append({headerName, QByteArray::fromStdString(value)});
        }
        relayed.body = QByteArray::fromStdString(answer->body);
        return relayed;
    }
};

SampleRelay::SampleRelay()
    : m_state(std::make_shared<State>())
{
    m_front.setFallback(
        [state = m_state](const RecordedRequest &request) { return state->passOn(request); });
}

SampleRelay::~SampleRelay()
{
    // Lets held requests go before m_front is destroyed.
    release();
}

void SampleRelay::passTo(const QUrl &service)
{
    std::lock_guard guard(m_state->lock);
    m_state->port = service.port();
}

void SampleRelay::hold(const QByteArray &path)
{
    std::lock_guard guard(m_state->lock);
    m_state->heldPath = path;
    // A promise can be fulfilled only once, so each hold needs a new one. Replacing one that is
    // still unfulfilled also ends the waits on it.
    m_state->release = std::promise<void>();
    m_state->released = m_state->release.get_future().share();
}

void SampleRelay::release()
{
    std::lock_guard guard(m_state->lock);
    // A non-empty path marks a promise not yet fulfilled. Returning here makes a second release()
    // harmless, where set_value() would throw.
    if (m_state->heldPath.isEmpty())
        return;
    m_state->heldPath.clear();
    m_state->release.set_value();
}

QList<RecordedRequest> SampleRelay::requestsTo(const QByteArray &method,
                                               const QByteArray &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : requests()) {
        if (request.method == method && request.path == path)
            matching.append(request);
    }
    return matching;
}

} // namespace mavix::test
