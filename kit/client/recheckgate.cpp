/*
 * Limits re-asks with a sliding window: each counted one leaves a time stamp, and stamps are
 * pruned before they are counted. The kill flag overrides the budget and nothing here resets it.
 */
#include "recheckgate.h"

#include "client/apiresponse.h"

#include <QString>

namespace mavix {

RecheckGate &RecheckGate::shared()
{
    static RecheckGate gate(60, Seconds(600.0), [] { return std::chrono::system_clock::now(); });
    return gate;
}

RecheckGate::RecheckGate(int budget, Seconds window, Clock now)
    : m_now(std::move(now))
    , m_budget(budget)
    , m_window(window)
{
}

void RecheckGate::prune(std::chrono::system_clock::time_point now)
{
    // With a 600-second window, a stamp counts at 599 seconds of age and is gone at 600.
    m_stamps.removeIf([&](const auto stamp) { return now - stamp >= m_window || stamp > now; });
}

bool RecheckGate::take()
{
    QMutexLocker locker(&m_lock);
    const auto now = m_now();
    prune(now);
    // Check and append share one lock, so two threads cannot both take the last place.
    if (m_killed || m_stamps.size() >= m_budget)
        return false;
    m_stamps.append(now);
    return true;
}

bool RecheckGate::allowed()
{
    QMutexLocker locker(&m_lock);
    prune(m_now());
    return !m_killed && m_stamps.size() < m_budget;
}

void RecheckGate::note()
{
    QMutexLocker locker(&m_lock);
    const auto now = m_now();
    prune(now);
    // This can exceed the budget: with 61 stamps and a budget of 60, two must expire before take()
    // agrees again.
    m_stamps.append(now);
}

void RecheckGate::kill()
{
    QMutexLocker locker(&m_lock);
    m_killed = true;
}

bool RecheckGate::isKilled() const
{
    QMutexLocker locker(&m_lock);
    return m_killed;
}

void RecheckGate::observe(const APIResponse &response)
{
    observe(response.header(headerName));
}

void RecheckGate::observe(const std::optional<QByteArray> &headerValue)
{
    if (headerValue && QString::fromUtf8(*headerValue).toLower() == QLatin1String("off"))
        kill();
}

} // namespace mavix
