#include "instanceforwarder.h"

#include "instance/instanceframe.h"
#include "instance/socketaccess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace mavix::InstanceForwarder {

namespace {

Q_LOGGING_CATEGORY(lcForwarder, "codes.brenz.mavix.instance.forwarder")

const QString applicationName = QStringLiteral("mavix");

} // namespace

Delivery deliver(const QString &message, const QString &socketPath,
                 std::chrono::milliseconds timeout, const ActivationToken &token)
{
    // A message near the limit goes without its token rather than not at all.
    QByteArray frame = InstanceFrame::encode(message, token);
    if (frame.size() > InstanceFrame::headerSize + SingleInstance::maxMessageBytes)
        frame = InstanceFrame::encode(message);
    QLocalSocket socket;
    QEventLoop loop;
    Delivery outcome = Delivery::noAnswer;
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        if (!InstanceSocket::peerIsThisUser(socket)) {
            outcome = Delivery::foreignListener;
            socket.abort();
            loop.quit();
            return;
        }
        socket.write(frame);
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        if (socket.readAll().contains(SingleInstance::acknowledgement))
            outcome = Delivery::acknowledged;
        loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] { loop.quit(); });
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, [&] { loop.quit(); });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    socket.connectToServer(socketPath);
    if (socket.state() != QLocalSocket::UnconnectedState)
        loop.exec();
    return outcome;
}

bool send(const QString &message, const QString &socketPath, std::chrono::milliseconds timeout)
{
    if (socketPath.isEmpty())
        return false;
    if (message.toUtf8().size() > SingleInstance::maxMessageBytes) {
        qCWarning(lcForwarder) << "the link is too long to hand on";
        return false;
    }
    const Delivery outcome = deliver(message, socketPath, timeout);
    if (outcome == Delivery::foreignListener)
        qCWarning(lcForwarder) << "the instance socket belongs to another user";
    return outcome == Delivery::acknowledged;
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
