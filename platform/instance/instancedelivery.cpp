#include "instance/instancedelivery.h"

#include "instance/singleinstance.h"
#include "instance/socketaccess.h"

#include <QLocalSocket>

namespace mavix {

InstanceDelivery::InstanceDelivery(QByteArray frame, QString socketPath,
                                   std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent)
    , m_frame(std::move(frame))
    , m_socketPath(std::move(socketPath))
    , m_timeout(timeout)
    , m_socket(new QLocalSocket(this))
{
    m_timer.setSingleShot(true);
    // A coarse timer may end the wait early, before the time the caller reports.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { end(Delivery::noAnswer); });
    connect(m_socket, &QLocalSocket::connected, this, &InstanceDelivery::sendFrame);
    connect(m_socket, &QLocalSocket::readyRead, this, &InstanceDelivery::readAnswer);
    connect(m_socket, &QLocalSocket::errorOccurred, this, &InstanceDelivery::connectionFailed);
    connect(m_socket, &QLocalSocket::disconnected, this, &InstanceDelivery::connectionFailed);
}

InstanceDelivery::~InstanceDelivery() = default;

void InstanceDelivery::start()
{
    if (m_outcome || m_timer.isActive())
        return;
    m_timer.start(m_timeout);
    m_socket->connectToServer(m_socketPath);
}

void InstanceDelivery::sendFrame()
{
    m_connected = true;
    if (!InstanceSocket::peerIsThisUser(*m_socket)) {
        end(Delivery::foreignListener);
        return;
    }
    m_socket->write(m_frame);
}

void InstanceDelivery::readAnswer()
{
    const QByteArray answer = m_socket->read(1);
    if (answer == QByteArray(1, SingleInstance::acknowledgement)) {
        // Written at once: the connection closes right after.
        m_socket->write(QByteArray(1, SingleInstance::confirmation));
        m_socket->flush();
        end(Delivery::acknowledged);
        return;
    }
    end(answer == QByteArray(1, SingleInstance::refusal) ? Delivery::refused : Delivery::noAnswer);
}

void InstanceDelivery::connectionFailed()
{
    // A refusal comes in with the end of the connection; an acknowledgement that does can no
    // longer be confirmed, so the message was not taken.
    if (m_socket->bytesAvailable() > 0
        && m_socket->peek(1) == QByteArray(1, SingleInstance::refusal)) {
        end(Delivery::refused);
        return;
    }
    // Before the connection stands, nobody is there to take it; after, the listener let go of
    // the message without taking it.
    end(m_connected ? Delivery::noAnswer : Delivery::nobodyListens);
}

void InstanceDelivery::end(Delivery outcome)
{
    if (m_outcome)
        return;
    m_outcome = outcome;
    m_timer.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    emit finished(outcome);
}

} // namespace mavix
