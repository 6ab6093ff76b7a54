#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class QLocalSocket;

namespace mavix {

// How one frame to the listener on the instance socket ended.
enum class Delivery {
    acknowledged, // the running instance took the message (and this side confirmed it)
    refused, // the running instance will not act on the message: it is no request of its own
    nobodyListens, // no socket there, or nothing accepts connections on it
    noAnswer, // a listener took the connection but did not acknowledge in time, or closed it
    foreignListener, // the listener runs as another user: nothing was sent
};

// One frame to the listener on the socket and its answer, without blocking: connects, checks
// that the peer runs as this user, writes the frame and waits (at most `timeout`) for the answer,
// then confirms an acknowledgement. A frame not acknowledged in time is never confirmed, so the
// running instance does not act on it when it gets to it later. finished() comes exactly once,
// possibly from within start() when there is nothing to connect to. Never listens.
class InstanceDelivery : public QObject
{
    Q_OBJECT

public:
    InstanceDelivery(QByteArray frame, QString socketPath, std::chrono::milliseconds timeout,
                     QObject *parent = nullptr);
    ~InstanceDelivery() override;

    void start();
    // Set once finished() has come.
    std::optional<Delivery> outcome() const { return m_outcome; }

signals:
    void finished(mavix::Delivery outcome);

private:
    void sendFrame();
    void readAnswer();
    void connectionFailed();
    void end(Delivery outcome);

    const QByteArray m_frame;
    const QString m_socketPath;
    const std::chrono::milliseconds m_timeout;
    QLocalSocket *m_socket;
    QTimer m_timer;
    bool m_connected = false;
    std::optional<Delivery> m_outcome;
};

} // namespace mavix
