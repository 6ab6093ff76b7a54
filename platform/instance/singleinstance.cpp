#include "singleinstance.h"

#include "core/mavixconfig.h"
#include "instance/instanceforwarder.h"
#include "instance/instanceframe.h"
#include "instance/socketaccess.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QTimer>

namespace mavix {

namespace {

Q_LOGGING_CATEGORY(lcInstance, "codes.brenz.mavix.instance")

// A connection that has not sent its whole message by then is closed.
constexpr std::chrono::seconds readTimeout {5};
// How often a start looks again for an instance that holds the lock but does not listen yet.
constexpr std::chrono::milliseconds retryInterval {25};

std::chrono::milliseconds remainingTime(const QDeadlineTimer &deadline)
{
    return std::max(std::chrono::milliseconds(deadline.remainingTime()),
                    std::chrono::milliseconds(1));
}

} // namespace

QString SingleInstance::defaultSocketPath()
{
    const QString folder = InstanceSocket::privateFolder().path;
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + MavixConfig::appGroup() + QStringLiteral(".instance");
}

SingleInstance::SingleInstance(QUrl origin, QString socketPath, QObject *parent)
    : QObject(parent)
    , m_origin(std::move(origin))
    , m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance()
{
    // The socket goes before the lock: a start that takes the lock next finds no socket of ours
    // to remove its own with.
    delete m_server;
    m_server = nullptr;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

SingleInstance::Role SingleInstance::start(const std::optional<QString> &message,
                                           std::chrono::milliseconds timeout,
                                           const ActivationToken &token)
{
    if (message && message->toUtf8().size() > maxMessageBytes)
        return refuse(QStringLiteral("The link is longer than %1 KiB and cannot be opened.")
                          .arg(maxMessageBytes / 1024));
    if (m_socketPath.isEmpty())
        return refuse(QStringLiteral("There is no private folder for the instance socket: %1.")
                          .arg(InstanceSocket::privateFolder().problem));
    // The running instance holds the lock for its whole life, so "nobody answers" never reads
    // as "nobody runs": only a holder that has ended leaves the lock to the next start. Its age
    // says nothing: an instance may run for weeks.
    auto lock = std::make_unique<QLockFile>(m_socketPath + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        const bool locked = lock->isLocked() || lock->tryLock(0);
        // Without the lock, a live process holds it: the running instance, or a start just
        // ahead of this one that does not listen yet. With it, a listener still on the socket
        // holds no lock; it is asked all the same, and one of another user gets nothing.
        const Delivery delivery = InstanceForwarder::deliver(
            message.value_or(QString()), m_socketPath, remainingTime(deadline), token);
        if (delivery == Delivery::acknowledged)
            return Role::forwarded;
        if (delivery == Delivery::foreignListener)
            return refuse(QStringLiteral("The instance socket %1 belongs to another user.")
                              .arg(m_socketPath));
        if (locked && delivery == Delivery::nobodyListens)
            return becomePrimary(std::move(lock), message.value_or(QString()));
        if (locked || deadline.hasExpired())
            break;
        // Wait a little for its listener, or for it to end.
        lock->tryLock(int(std::min(retryInterval, remainingTime(deadline)).count()));
    }
    return refuse(QStringLiteral("Mavix is running but did not answer within %1 s.")
                      .arg(QString::number(double(timeout.count()) / 1000.0)));
}

SingleInstance::Role SingleInstance::becomePrimary(std::unique_ptr<QLockFile> lock,
                                                   const QString &message)
{
    m_lock = std::move(lock);
    // Without a socket this process still runs as the one instance: it keeps the lock.
    if (!listen())
        return Role::failed;
    receive(message);
    return Role::primary;
}

SingleInstance::Role SingleInstance::refuse(const QString &why)
{
    qCWarning(lcInstance) << why;
    m_errorText = why;
    return Role::refused;
}

bool SingleInstance::listen()
{
    // This process holds the lock, so a socket file left there belongs to an instance that ended.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        qCWarning(lcInstance) << "cannot listen for later starts:" << m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!InstanceSocket::peerIsThisUser(*socket)) {
            qCWarning(lcInstance) << "refused a connection from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QTimer::singleShot(readTimeout, socket, &QLocalSocket::abort);
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    // A frame is at most four bytes of length and maxMessageBytes of text.
    const InstanceFrame frame = InstanceFrame::read(
        socket->peek(InstanceFrame::headerSize + maxMessageBytes), maxMessageBytes);
    if (frame.status == InstanceFrame::Status::incomplete)
        return;
    if (frame.status == InstanceFrame::Status::oversized) {
        qCWarning(lcInstance) << "dropped an oversized message from a later start";
        socket->abort();
        return;
    }
    socket->read(frame.size);
    socket->write(QByteArray(1, acknowledgement));
    socket->flush();
    socket->disconnectFromServer();
    receive(frame.message, frame.token);
}

void SingleInstance::receive(const QString &message, const ActivationToken &token)
{
    if (!token.isEmpty())
        emit activationTokenReceived(token);
    if (message.isEmpty()) {
        emit activationRequested();
        return;
    }
    if (message == trayWindowRequest) {
        emit trayWindowRequested();
        return;
    }
    const std::optional<DeepLink> link
        = DeepLink::fromURL(QUrl(message, QUrl::StrictMode), m_origin);
    if (!link) {
        qCInfo(lcInstance) << "dropped a message that is no link of this application";
        return;
    }
    emit linkReceived(*link);
}

} // namespace mavix
