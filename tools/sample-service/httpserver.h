#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace sample {

class Router;

// Serves HTTP on 127.0.0.1 from cpp-httplib's threads and hands every request to the router
// on the thread of `home` (the store's thread), one at a time.
class HttpServer
{
public:
    HttpServer(Router &router, QObject *home);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Binds 127.0.0.1:port (0 picks a free one) and returns the port; -1 when it cannot.
    int bind(int port);
    // Starts answering on a thread of its own.
    void start();
    // Stops answering; requests waiting for the router get 503.
    void stop();

    static constexpr size_t maxBodyBytes = 1024 * 1024;

private:
    Router &m_router;
    QObject *m_home;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_stopping {false};
};

} // namespace sample
