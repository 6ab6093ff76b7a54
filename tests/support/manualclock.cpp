/*
 * Each waiting sleep is a due time paired with a reply that is resumed once, either by advance()
 * or by a stop request. The coroutine then takes its own entry out of the list.
 */
#include "manualclock.h"

#include <algorithm>

namespace mavix::test {

QCoro::Task<bool> ManualClock::sleep(Duration duration, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return false;
    if (duration <= Duration::zero())
        co_return true;
    const auto wake = std::make_shared<mavix::detail::ResumeOnce<bool>>();
    m_sleepers.append({m_now + duration, wake});
    const std::stop_callback onStop(stop, [wake] {
        const auto keep = wake; // the resumed sleep ends and frees this callback
        keep->resume(false);
    });
    const bool elapsed = co_await *wake;
    m_sleepers.removeIf([&](const Sleeper &s) { return s.wake == wake; });
    co_return elapsed;
}

void ManualClock::advance(Duration by)
{
    m_now += by;
    QList<Sleeper> due;
    for (const Sleeper &s : std::as_const(m_sleepers)) {
        if (s.due <= m_now)
            due.append(s);
    }
    // Stable, so sleeps due at the same moment wake in the order they began.
    std::stable_sort(due.begin(), due.end(),
                     [](const Sleeper &a, const Sleeper &b) { return a.due < b.due; });
    // Must come before the resuming: a woken caller may sleep again at once and change m_sleepers.
    m_sleepers.removeIf([&](const Sleeper &s) { return s.due <= m_now; });
    for (const Sleeper &s : std::as_const(due))
        s.wake->resume(true);
}

} // namespace mavix::test
