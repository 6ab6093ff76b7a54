/*
 * Runs a cpp-httplib server whose single handler takes every path for five methods and passes the
 * request to the router. The handler parses on an HTTP thread, queues the router call on the
 * thread of m_home and waits for the answer through a promise. bind() has to come before start(),
 * whose thread listens on the socket bind() opened. stop() raises a flag that releases waiting
 * handlers and then joins that thread.
 */
#include "httpserver.h"

#include "httpexchange.h"
#include "router.h"

#include <QMetaObject>

#include <httplib.h>

#include <chrono>
#include <future>

namespace sample {

namespace {

QByteArray bytes(const std::string &text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

void send(const Reply &reply, httplib::Response &response)
{
    response.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        response.set_header(name.toStdString(), value.toStdString());
    if (!reply.contentType.isEmpty())
        response.set_content(reply.body.toStdString(), reply.contentType.toStdString());
}

} // namespace

HttpServer::HttpServer(Router &router, QObject *home)
    : m_router(router)
    , m_home(home)
    , m_server(std::make_unique<httplib::Server>())
{
    m_server->set_payload_max_length(maxBodyBytes);
    const auto handler = [this](const httplib::Request &in, httplib::Response &out) {
        HeaderList headers;
        for (const auto &[name, value] : in.headers)
            headers.append({bytes(name), bytes(value)});
        Request request;
        try {
            request = Request::parse(bytes(in.method), bytes(in.target), headers, bytes(in.body));
        } catch (const RequestError &refusal) {
            send(Reply::error(refusal.status(), refusal.message()), out);
            return;
        }

        // The store belongs to its own thread: the request is answered there.
        auto promise = std::make_shared<std::promise<Reply>>();
        // The promise is shared because the handler may give up waiting while the queued call is
        // still pending; the call then fills a promise nobody reads instead of a destroyed one.
        std::future<Reply> answer = promise->get_future();
        QMetaObject::invokeMethod(
            m_home, [this, request, promise] { promise->set_value(m_router.handle(request)); },
            Qt::QueuedConnection);
        // If stop() runs on the home thread, that thread sits in join() and cannot run the queued
        // call. Looking at the flag every 100 ms keeps the two from waiting for each other
        // forever.
        while (answer.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            if (m_stopping) {
                send(Reply::error(503, QStringLiteral("The sample service is stopping.")), out);
                return;
            }
        }
        send(answer.get(), out);
    };
    for (const char *method : {"GET", "POST", "PATCH", "DELETE", "PUT"}) {
        const std::string pattern = ".*";
        if (qstrcmp(method, "GET") == 0)
            m_server->Get(pattern, handler);
        else if (qstrcmp(method, "POST") == 0)
            m_server->Post(pattern, handler);
        else if (qstrcmp(method, "PATCH") == 0)
            m_server->Patch(pattern, handler);
        else if (qstrcmp(method, "DELETE") == 0)
            m_server->Delete(pattern, handler);
        else
            m_server->Put(pattern, handler);
    }
}

HttpServer::~HttpServer()
{
    stop();
}

int HttpServer::bind(int port)
{
    if (port == 0)
        return m_server->bind_to_any_port("127.0.0.1");
    // bind_to_port() reports only success or failure, while bind_to_any_port() returns the port
    // itself, so the result is translated here.
    return m_server->bind_to_port("127.0.0.1", port) ? port : -1;
}

void HttpServer::start()
{
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

void HttpServer::stop()
{
    // The flag goes up before the join, since handlers still waiting for the router would hold up
    // the end of the listening thread.
    m_stopping = true;
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace sample
