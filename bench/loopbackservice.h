#pragma once

// A service on loopback for the benchmarks that need the real client in front of their views:
// it answers a GET of a known path (the query ignored) with the JSON body given for it, and
// anything else with 404. One request a connection; the bodies are written beforehand, so that
// a turn measures the client and the view, not the service.

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <map>

namespace mavix::bench {

class LoopbackService : public QTcpServer
{
public:
    LoopbackService()
    {
        connect(this, &QTcpServer::newConnection, this, &LoopbackService::accept);
        if (!listen(QHostAddress::LocalHost))
            qFatal("cannot listen on loopback");
    }
    QUrl origin() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }
    void answer(const QByteArray &path, QByteArray body) { m_bodies[path] = std::move(body); }

private:
    void accept()
    {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { reply(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    void reply(QTcpSocket *socket)
    {
        QByteArray &request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray target = request.split(' ').value(1);
        m_requests.erase(socket);
        const auto found = m_bodies.find(target.split('?').constFirst());
        const QByteArray body = found != m_bodies.end() ? found->second : QByteArray("{}");
        socket->write(
            (found != m_bodies.end() ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
            + QByteArray("Content-Type: application/json\r\nConnection: close\r\n")
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    std::map<QByteArray, QByteArray> m_bodies;
    std::map<QTcpSocket *, QByteArray> m_requests;
};

} // namespace mavix::bench
