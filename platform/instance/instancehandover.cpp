#include "instance/instancehandover.h"

#include "core/mavixconfig.h"
#include "instance/instanceframe.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <csignal>

namespace mavix {

namespace {

QString secondsText(std::chrono::milliseconds duration)
{
    return QString::number(double(duration.count()) / 1000.0);
}

// Whether a process started by this one has ended. A detached start is not our child, so a
// process that ended may linger as a zombie until its new parent reaps it: that counts too.
bool startedProcessHasEnded(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) S …": the state follows the last parenthesis, whatever the name holds.
    const QByteArray line = status.readLine();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state == 'Z' || state == 'X';
}

} // namespace

InstanceHandover::InstanceHandover(QString message, QString program, InstanceAddress address,
                                   Timing timing, QObject *parent)
    : QObject(parent)
    , m_message(std::move(message))
    , m_program(std::move(program))
    , m_address(std::move(address))
    , m_timing(timing)
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &InstanceHandover::tryStartedProgram);
}

InstanceHandover::~InstanceHandover() = default;

void InstanceHandover::start()
{
    if (m_outcome)
        return;
    if (m_message.toUtf8().size() > SingleInstance::maxMessageBytes) {
        end(Outcome::tooLong);
        return;
    }
    deliver(m_timing.answer, &InstanceHandover::toRunningInstance);
}

void InstanceHandover::deliver(std::chrono::milliseconds timeout,
                               void (InstanceHandover::*then)(Delivery))
{
    // A program that started runs when it has taken the lock, and may listen elsewhere than
    // the default socket: each try asks again.
    const QString socket = m_address.socket();
    if (socket.isEmpty()) {
        (this->*then)(Delivery::nobodyListens);
        return;
    }
    auto *delivery = new InstanceDelivery(InstanceFrame::encode(m_message), socket, timeout, this);
    connect(delivery, &InstanceDelivery::finished, this, [this, delivery, then](Delivery outcome) {
        delivery->deleteLater();
        (this->*then)(outcome);
    });
    delivery->start();
}

void InstanceHandover::toRunningInstance(Delivery delivery)
{
    switch (delivery) {
    case Delivery::acknowledged:
        end(Outcome::handedOver);
        return;
    case Delivery::refused:
        end(Outcome::refused);
        return;
    case Delivery::foreignListener:
        end(Outcome::foreignListener);
        return;
    case Delivery::noAnswer:
        // Someone is running: a second application would share its files.
        end(Outcome::notAnswering);
        return;
    case Delivery::nobodyListens:
        startProgram();
        return;
    }
}

void InstanceHandover::startProgram()
{
    if (m_program.isEmpty()) {
        end(Outcome::cannotStart);
        return;
    }
    // The application outlives this program: it keeps none of its descriptors, so whoever reads
    // this program's output sees the end of it when this program ends.
    QProcess process;
    process.setProgram(m_program);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached(&m_startedProcess)) {
        end(Outcome::cannotStart);
        return;
    }
    m_startupDeadline.setRemainingTime(m_timing.startup);
    tryStartedProgram();
}

void InstanceHandover::tryStartedProgram()
{
    const auto remaining = std::chrono::milliseconds(m_startupDeadline.remainingTime());
    deliver(std::max(remaining, std::chrono::milliseconds(1)), &InstanceHandover::toStartedProgram);
}

void InstanceHandover::toStartedProgram(Delivery delivery)
{
    if (delivery == Delivery::acknowledged) {
        end(Outcome::handedOver);
        return;
    }
    if (delivery == Delivery::refused) {
        end(Outcome::refused);
        return;
    }
    if (delivery == Delivery::foreignListener) {
        end(Outcome::foreignListener);
        return;
    }
    // The started program may not listen yet, or may have handed on to an instance that
    // started at the same time and left: only its end or the time limit settles it.
    if (startedProcessHasEnded(m_startedProcess)) {
        end(Outcome::startedAppEnded);
        return;
    }
    if (m_startupDeadline.hasExpired()) {
        end(Outcome::startedAppSilent);
        return;
    }
    m_retryTimer.start(m_timing.retry);
}

void InstanceHandover::end(Outcome outcome)
{
    if (m_outcome)
        return;
    m_outcome = outcome;
    m_retryTimer.stop();
    emit finished(outcome);
}

QString InstanceHandover::problemText(Outcome outcome, const Timing &timing)
{
    switch (outcome) {
    case Outcome::handedOver:
        return {};
    case Outcome::tooLong:
        return QStringLiteral("The link is longer than %1 KiB and cannot be opened.")
            .arg(SingleInstance::maxMessageBytes / 1024);
    case Outcome::refused:
        return SingleInstance::notARequestText(MavixConfig::baseURL());
    case Outcome::foreignListener:
        return QStringLiteral("The instance socket belongs to another user.");
    case Outcome::notAnswering:
        return QStringLiteral("Mavix is running but did not answer within %1 s.")
            .arg(secondsText(timing.answer));
    case Outcome::cannotStart:
        return QStringLiteral("Mavix is not running and could not be started.");
    case Outcome::startedAppEnded:
        return QStringLiteral(
            "Mavix is not running, and it quit as it started (is there a display?).");
    case Outcome::startedAppSilent:
        return QStringLiteral("Mavix was started but did not answer within %1 s.")
            .arg(secondsText(timing.startup));
    }
    return {};
}

InstanceHandover::Outcome InstanceHandover::handOver(const QString &message, const QString &program,
                                                     const InstanceAddress &address, Timing timing)
{
    InstanceHandover handover(message, program, address, timing);
    QEventLoop loop;
    connect(&handover, &InstanceHandover::finished, &loop, &QEventLoop::quit);
    handover.start();
    if (!handover.outcome())
        loop.exec();
    return *handover.outcome();
}

} // namespace mavix
