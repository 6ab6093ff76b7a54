#pragma once

#include "instance/instanceforwarder.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace mavix {

// The time limits of a hand-over.
struct InstanceHandoverTiming
{
    // For an instance that is already running.
    std::chrono::milliseconds answer = std::chrono::seconds(3);
    // From the start of the program until it takes the message.
    std::chrono::milliseconds startup = std::chrono::seconds(30);
    // Between two tries to reach the program that is starting.
    std::chrono::milliseconds retry = std::chrono::milliseconds(25);
};

// Hands one message (a link) to the application for a program beside it (intents, widgets),
// without blocking the caller's event loop. The message goes to the running instance, found as
// every sender finds it (InstanceAddress), looked up again at each try; when
// none runs, the application program starts (detached, no arguments, no shell) and the
// message goes to it once it answers. The outcome says whether the application took the
// message: a started program that ends or stays silent is a failure, never a success.
// Never listens, so it never becomes the running instance.
class InstanceHandover : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        handedOver, // the application acknowledged the message
        tooLong, // the message exceeds the frame limit
        refused, // the application will not act on it: it is no link of its own
        foreignListener, // the listener runs as another user: nothing was sent
        notAnswering, // an instance listens but did not acknowledge in time
        cannotStart, // no instance, and the program could not be started
        startedAppEnded, // the started program ended before it took the message
        startedAppSilent, // the started program did not take the message in time
    };
    Q_ENUM(Outcome)

    using Timing = InstanceHandoverTiming;

    explicit InstanceHandover(QString message,
                              QString program = InstanceForwarder::applicationProgram(),
                              InstanceAddress address = InstanceAddress::current(),
                              Timing timing = {}, QObject *parent = nullptr);
    ~InstanceHandover() override;

    // finished() comes exactly once, possibly from within start().
    void start();
    std::optional<Outcome> outcome() const { return m_outcome; }

    // Why the message did not reach the application, for the person; empty for handedOver.
    static QString problemText(Outcome outcome, const Timing &timing = {});

    // Runs a hand-over to its end in a local event loop (for command-line programs).
    static Outcome handOver(const QString &message,
                            const QString &program = InstanceForwarder::applicationProgram(),
                            const InstanceAddress &address = InstanceAddress::current(),
                            Timing timing = {});

signals:
    void finished(mavix::InstanceHandover::Outcome outcome);

private:
    void toRunningInstance(Delivery delivery);
    void startProgram();
    void tryStartedProgram();
    void toStartedProgram(Delivery delivery);
    void deliver(std::chrono::milliseconds timeout, void (InstanceHandover::*then)(Delivery));
    void end(Outcome outcome);

    const QString m_message;
    const QString m_program;
    const InstanceAddress m_address;
    const Timing m_timing;
    qint64 m_startedProcess = 0;
    QDeadlineTimer m_startupDeadline;
    QTimer m_retryTimer;
    std::optional<Outcome> m_outcome;
};

} // namespace mavix
