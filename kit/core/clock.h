#pragma once

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <stop_token>

namespace mavix {

// The monotonic clock that timed work sleeps on. Code that waits takes a Clock so that tests
// can put in a clock they move by hand (tests/support/manualclock.h) instead of sleeping.
class Clock
{
public:
    using Duration = std::chrono::milliseconds;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    virtual TimePoint now() const = 0;

    // Completes once `duration` has passed (at the next turn of the event loop for zero or
    // less), or early as soon as `stop` is requested. Gives true when the whole duration passed
    // and false when it was stopped. Resumes on the thread that started it.
    virtual QCoro::Task<bool> sleep(Duration duration, std::stop_token stop = {}) = 0;

    // Converts a time in seconds as the callers give it: zero for zero, less or not a number;
    // at most about 24 days, the longest a Qt timer runs.
    static Duration fromSeconds(double seconds);

    // The process-wide steady clock.
    static std::shared_ptr<Clock> steady();
};

// The real clock: std::chrono::steady_clock, with sleeps on precise Qt timers.
class SteadyClock final : public Clock
{
public:
    TimePoint now() const override;
    QCoro::Task<bool> sleep(Duration duration, std::stop_token stop = {}) override;
};

} // namespace mavix
