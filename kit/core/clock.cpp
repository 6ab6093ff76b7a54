#include "clock.h"

#include "core/resumeonce.h"

#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>

namespace mavix {

Clock::Duration Clock::fromSeconds(double seconds)
{
    constexpr double longest = std::numeric_limits<int>::max();
    if (!(seconds > 0))
        return Duration::zero();
    return Duration(static_cast<Duration::rep>(std::min(std::ceil(seconds * 1000), longest)));
}

std::shared_ptr<Clock> Clock::steady()
{
    static const std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
    return clock;
}

Clock::TimePoint SteadyClock::now() const
{
    return std::chrono::steady_clock::now();
}

QCoro::Task<bool> SteadyClock::sleep(Duration duration, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return false;
    const auto wake = std::make_shared<detail::ResumeOnce<bool>>();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [wake] {
        const auto keep = wake; // the resumed sleep ends and frees this slot
        keep->resume(true);
    });
    // A stop on this thread wakes the sleep at once; one from another thread goes through the
    // timer's event queue, so that the sleep always resumes on its own thread.
    const std::stop_callback onStop(stop, [wake, &timer] {
        if (QThread::currentThread() == timer.thread()) {
            const auto keep = wake;
            keep->resume(false);
        } else {
            QMetaObject::invokeMethod(
                &timer,
                [wake] {
                    const auto keep = wake;
                    keep->resume(false);
                },
                Qt::QueuedConnection);
        }
    });
    timer.start(std::max(duration, Duration::zero()));
    co_return co_await *wake;
}

} // namespace mavix
