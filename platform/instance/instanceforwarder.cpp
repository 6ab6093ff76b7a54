#include "instanceforwarder.h"

#include "instance/instanceframe.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace mavix::InstanceForwarder {

namespace {

Q_LOGGING_CATEGORY(lcForwarder, "codes.brenz.mavix.instance.forwarder")

const QString applicationName = QStringLiteral("mavix");

// The socket's other end runs as this user: a link never goes to another user's program.
bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                     &size)
        != 0)
        return false;
    return peer.uid == ::geteuid();
}

} // namespace

bool send(const QString &message, const QString &socketPath, std::chrono::milliseconds timeout)
{
    if (socketPath.isEmpty())
        return false;
    if (message.toUtf8().size() > SingleInstance::maxMessageBytes) {
        qCWarning(lcForwarder) << "the link is too long to hand on";
        return false;
    }
    QLocalSocket socket;
    QEventLoop loop;
    bool acknowledged = false;
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        if (!peerIsThisUser(socket)) {
            qCWarning(lcForwarder) << "the instance socket belongs to another user";
            socket.abort();
            loop.quit();
            return;
        }
        socket.write(InstanceFrame::encode(message));
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        acknowledged = socket.readAll().contains(SingleInstance::acknowledgement);
        loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] { loop.quit(); });
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, [&] { loop.quit(); });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    socket.connectToServer(socketPath);
    if (socket.state() != QLocalSocket::UnconnectedState)
        loop.exec();
    return acknowledged;
}

QString applicationProgram()
{
    const QString beside
        = QCoreApplication::applicationDirPath() + QLatin1Char('/') + applicationName;
    if (!QCoreApplication::applicationDirPath().isEmpty() && QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(applicationName);
}

bool sendOrStart(const QString &message, const QString &program, const QString &socketPath,
                 std::chrono::milliseconds timeout)
{
    if (send(message, socketPath, timeout))
        return true;
    if (program.isEmpty() || message.toUtf8().size() > SingleInstance::maxMessageBytes)
        return false;
    return QProcess::startDetached(program, {message});
}

} // namespace mavix::InstanceForwarder
