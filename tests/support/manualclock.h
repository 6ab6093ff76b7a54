#pragma once

#include "core/clock.h"
#include "core/resumeonce.h"

#include <QList>

namespace mavix::test {

// A clock that only moves when a test moves it. advance() wakes, in order and before it
// returns, every sleep whose time has come; a stopped sleep wakes at once. Sleeps of zero or
// less end without waiting. Keep the clock alive until its sleeps have ended.
class ManualClock final : public Clock
{
public:
    TimePoint now() const override { return m_now; }
    QCoro::Task<bool> sleep(Duration duration, std::stop_token stop = {}) override;

    void advance(Duration by);
    // Sleeps that have started and not yet ended.
    qsizetype sleeping() const { return m_sleepers.size(); }

private:
    struct Sleeper
    {
        TimePoint due;
        std::shared_ptr<detail::ResumeOnce<bool>> wake;
    };

    TimePoint m_now;
    QList<Sleeper> m_sleepers;
};

} // namespace mavix::test
