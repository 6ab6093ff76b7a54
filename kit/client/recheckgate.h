#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <chrono>
#include <functional>
#include <optional>

namespace mavix {

struct APIResponse;

// The budget of automatic re-asks (polling while something is pending): at most `budget` in
// any `window`. The service can switch re-asks off for the rest of the process with the answer
// header "X-Mavix-Recheck: off", which the request routine hands to observe() for every answer.
// Safe to use from any thread; the lock is held only for the state change.
class RecheckGate
{
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Seconds = std::chrono::duration<double>;

    static inline const QByteArray headerName = QByteArrayLiteral("X-Mavix-Recheck");

    // The process-wide gate: 60 re-asks in any 600 seconds, on the system clock.
    static RecheckGate &shared();

    RecheckGate(int budget, Seconds window, Clock now);

    // Whether a re-ask may go out now; when it may, it is counted.
    bool take();
    // Whether take() would say yes now, without counting anything.
    bool allowed();
    // Counts a re-ask that went out without asking, even when the gate is closed or killed.
    void note();
    // Switches re-asks off for good.
    void kill();
    bool isKilled() const;
    // Kills the gate when the answer's header, lower-cased and untrimmed, is "off".
    void observe(const APIResponse &response);
    void observe(const std::optional<QByteArray> &headerValue);

private:
    // Drops stamps that are a whole window old or lie in the future (the clock was set back).
    void prune(std::chrono::system_clock::time_point now);

    mutable QMutex m_lock;
    const Clock m_now;
    const int m_budget;
    const Seconds m_window;
    bool m_killed = false;
    QList<std::chrono::system_clock::time_point> m_stamps;
};

} // namespace mavix
