#include "singleinstance.h"

#include "core/mavixconfig.h"
#include "instance/instanceforwarder.h"
#include "instance/instanceframe.h"
#include "instance/socketaccess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

namespace mavix {

namespace {

// Debug lines (what later starts asked for) only when the logging rules ask for them.
Q_LOGGING_CATEGORY(lcInstance, "codes.brenz.mavix.instance", QtInfoMsg)

// A connection that has not sent its whole message by then is closed.
constexpr std::chrono::seconds readTimeout {5};
// How often a start looks again for an instance that holds the lock but does not listen yet.
constexpr std::chrono::milliseconds retryInterval {25};

std::chrono::milliseconds remainingTime(const QDeadlineTimer &deadline)
{
    return std::max(std::chrono::milliseconds(deadline.remainingTime()),
                    std::chrono::milliseconds(1));
}

// What a request asks for, for the log (never the link itself).
const char *requestKind(const QString &message)
{
    if (message.isEmpty())
        return "the window";
    return message == SingleInstance::trayWindowRequest ? "the tray window" : "a link";
}

QString socketIn(const QString &folder)
{
    return folder + QLatin1Char('/') + MavixConfig::appGroup() + QStringLiteral(".instance");
}

} // namespace

InstanceAddress InstanceAddress::current()
{
    return {InstanceLock::defaultPaths(), SingleInstance::defaultSocketPath()};
}

QString InstanceAddress::socket() const
{
    const QString recorded = InstanceLock::holderSocket(lockPaths);
    return recorded.isEmpty() ? socketPath : recorded;
}

QString SingleInstance::defaultSocketPath()
{
    const QString folder = InstanceSocket::runtimeFolder().path;
    return folder.isEmpty() ? QString() : socketIn(folder);
}

bool SingleInstance::isRequest(const QString &message, const QUrl &origin)
{
    return message.isEmpty() || message == trayWindowRequest
        || DeepLink::fromURL(QUrl(message, QUrl::StrictMode), origin).has_value();
}

QString SingleInstance::notARequestText(const QUrl &origin)
{
    return QStringLiteral("Mavix opens mavix: links and links to %1; this is neither.")
        .arg(origin.toString());
}

SingleInstance::SingleInstance(QUrl origin, QString socketPath, QStringList lockPaths,
                               QObject *parent)
    : QObject(parent)
    , m_origin(std::move(origin))
    , m_socketPath(std::move(socketPath))
    , m_lock(std::move(lockPaths))
{
}

SingleInstance::~SingleInstance()
{
    // The socket goes before the lock: a start that takes the lock next finds no socket of ours
    // to remove its own with.
    delete m_server;
    m_server = nullptr;
    if (!m_madeFolder.isEmpty())
        QDir().rmdir(m_madeFolder);
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

SingleInstance::Role SingleInstance::start(const std::optional<QString> &message,
                                           std::chrono::milliseconds timeout,
                                           const ActivationToken &token)
{
    const Role role = claim(message, timeout, token);
    return role == Role::primary ? serve() : role;
}

// The socket to hand a message to: this start's own while it holds the lock, else where every
// sender looks (InstanceAddress).
QString SingleInstance::targetSocket() const
{
    if (m_lock.isLocked())
        return m_socketPath;
    return InstanceAddress {m_lock.paths(), m_socketPath}.socket();
}

// Without a private runtime folder: a new folder nobody else can have made first.
bool SingleInstance::makeSocketFolder()
{
    const InstanceSocket::Folder folder = InstanceSocket::makePrivateFolder();
    if (folder.path.isEmpty()) {
        refuse(QStringLiteral("There is no private folder for the instance socket: %1.")
                   .arg(folder.problem));
        return false;
    }
    m_madeFolder = folder.path;
    m_socketPath = socketIn(folder.path);
    return true;
}

SingleInstance::Role SingleInstance::claim(const std::optional<QString> &message,
                                           std::chrono::milliseconds timeout,
                                           const ActivationToken &token)
{
    const QString text = message.value_or(QString());
    if (text.toUtf8().size() > maxMessageBytes)
        return refuse(QStringLiteral("The link is longer than %1 KiB and cannot be opened.")
                          .arg(maxMessageBytes / 1024));
    if (!isRequest(text, m_origin))
        return refuse(notARequestText(m_origin));
    // The running instance holds the lock for its whole life, so "nobody answers" never reads
    // as "nobody runs": only a holder that has ended leaves the lock to the next start.
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        const bool locked = m_lock.tryLock();
        if (!locked && !m_lock.problem().isEmpty())
            return refuse(
                QStringLiteral("Mavix cannot make its instance lock: %1.").arg(m_lock.problem()));
        // Without the lock, a live process holds it: the running instance, or a start just
        // ahead of this one that does not listen yet. With it, a listener still on the socket
        // holds no lock; it is asked all the same, and one of another user gets nothing.
        const QString target = targetSocket();
        const Delivery delivery = target.isEmpty()
            ? Delivery::nobodyListens
            : InstanceForwarder::deliver(text, target, remainingTime(deadline), token);
        if (delivery == Delivery::acknowledged)
            return Role::forwarded;
        if (delivery == Delivery::refused)
            return refuse(notARequestText(m_origin));
        if (delivery == Delivery::foreignListener)
            return refuse(
                QStringLiteral("The instance socket %1 belongs to another user.").arg(target));
        if (locked && delivery == Delivery::nobodyListens) {
            if (m_socketPath.isEmpty() && !makeSocketFolder())
                return Role::refused;
            m_lock.record(m_socketPath);
            m_ownMessage = text;
            return Role::primary;
        }
        // A frame that was not acknowledged in time is withdrawn (never confirmed), so trying
        // again, while time is left, cannot deliver it twice.
        if (locked || deadline.hasExpired())
            break;
        // Wait a little for its listener, or for it to end.
        QThread::msleep(ulong(std::min(retryInterval, remainingTime(deadline)).count()));
    }
    return refuse(QStringLiteral("Mavix is running but did not answer within %1 s.")
                      .arg(QString::number(double(timeout.count()) / 1000.0)));
}

SingleInstance::Role SingleInstance::serve()
{
    if (!m_lock.isLocked() || m_server)
        return Role::failed;
    // Without a socket this process still runs as the one instance: it keeps the lock.
    if (!listen())
        return Role::failed;
    receive(m_ownMessage);
    return Role::primary;
}

SingleInstance::Role SingleInstance::refuse(const QString &why)
{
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

// A frame read and acknowledged, waiting for the sender's confirmation.
struct SingleInstance::Connection
{
    std::optional<InstanceFrame> acknowledged;
};

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!InstanceSocket::peerIsThisUser(*socket)) {
            qCWarning(lcInstance) << "refused a connection from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto connection = std::make_shared<Connection>();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, connection] { readFrom(socket, *connection); });
        QTimer::singleShot(readTimeout, socket, &QLocalSocket::abort);
        readFrom(socket, *connection);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket, Connection &connection)
{
    if (connection.acknowledged) {
        // A sender that gave up closed the connection unconfirmed: its message is withdrawn.
        char answer = 0;
        if (!socket->getChar(&answer))
            return;
        const InstanceFrame frame = *std::exchange(connection.acknowledged, std::nullopt);
        socket->disconnectFromServer();
        if (answer != confirmation)
            return;
        qCDebug(lcInstance).noquote() << "took from a later start:" << requestKind(frame.message);
        receive(frame.message, frame.token);
        return;
    }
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
    if (!isRequest(frame.message, m_origin)) {
        qCDebug(lcInstance) << "refused a message that is no request of this application";
        socket->write(QByteArray(1, refusal));
        socket->disconnectFromServer();
        return;
    }
    connection.acknowledged = frame;
    socket->write(QByteArray(1, acknowledgement));
    socket->flush();
    if (socket->bytesAvailable() > 0)
        readFrom(socket, connection);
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
    if (const std::optional<DeepLink> link
        = DeepLink::fromURL(QUrl(message, QUrl::StrictMode), m_origin))
        emit linkReceived(*link);
}

} // namespace mavix
