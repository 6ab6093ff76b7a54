#pragma once

#include <QObject>

class QSocketNotifier;

namespace mavix {

// Ends the event loop with status 0 on SIGTERM and SIGINT, so that the program leaves like a
// quit from its menu: the objects on main's stack are destroyed, settings are written and the
// instance socket is removed. The handler only writes one byte to a socket pair; the event
// loop reads it and exits (nothing else is safe inside a signal handler).
//
// One object per process, made after QCoreApplication; on its destruction the signals get
// their default action back.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // Whether the handlers are in place (false when the socket pair could not be made).
    bool isActive() const { return m_notifier != nullptr; }

signals:
    // Just before the event loop is told to exit; the number of the signal that arrived.
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace mavix
