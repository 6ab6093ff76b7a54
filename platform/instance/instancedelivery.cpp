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
    const bool acknowledged = m_socket->readAll().contains(SingleInstance::acknowledgement);
    end(acknowledged ? Delivery::acknowledged : Delivery::noAnswer);
}

void InstanceDelivery::connectionFailed()
{
    // The acknowledgement may come in with the end of the connection.
    if (m_socket->bytesAvailable() > 0) {
        readAnswer();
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
