/*
 * Keeps a cursor on one of a list of stops and hands a place to the commit callback, either once
 * the cursor has rested for the delay or at once on activation. Each move onto a place starts a
 * coroutine that sleeps on the clock, with its stop source held in m_pending. Cancelling goes
 * through that source, so at most one commit is waiting.
 */
#include "sidebarcursor.h"

#include "core/assignandnotify.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace mavix {

SidebarCursor::SidebarCursor(Clock::Duration delay, Commit commit, std::shared_ptr<Clock> clock,
                             QObject *parent)
    : QObject(parent)
    , m_delay(delay)
    , m_commit(std::move(commit))
    , m_clock(std::move(clock))
{
}

SidebarCursor::~SidebarCursor()
{
    // A commit may still be asleep here; the stop request makes it end without calling the
    // callback.
    cancelPendingCommit();
}

void SidebarCursor::setStops(const QList<SidebarStop> &stops)
{
    if (stops == m_stops)
        return;
    m_stops = stops;
    const bool cursorGone = m_cursor && !m_stops.contains(*m_cursor);
    if (cursorGone) {
        m_cursor.reset();
        cancelPendingCommit();
    }
    // Both members are already updated, so a slot reading the cursor never finds a stop just
    // removed.
    emit stopsChanged();
    if (cursorGone)
        emit cursorChanged();
}

void SidebarCursor::move(int step)
{
    if (m_stops.isEmpty())
        return;
    const qsizetype last = m_stops.size() - 1;
    const qsizetype current = m_cursor ? m_stops.indexOf(*m_cursor) : -1;
    // With three stops and the cursor at index 1, a step of 5 gives 6, clamped to 2.
    const qsizetype target = current >= 0 ? std::clamp<qsizetype>(current + step, 0, last)
        : step < 0                        ? last
                                          : 0;
    setCursor(m_stops.at(target));
    cancelPendingCommit();
    if (const auto place = m_cursor->placeValue()) {
        std::stop_source pending;
        // Stored before the coroutine starts, because a sleep that ends at once resets m_pending
        // during the call.
        m_pending = pending;
        commitAfterDelay(*place, pending.get_token());
    }
}

void SidebarCursor::clear()
{
    setCursor(std::nullopt);
    cancelPendingCommit();
}

std::optional<SidebarStop> SidebarCursor::activate()
{
    if (!m_cursor)
        return std::nullopt;
    cancelPendingCommit();
    const SidebarStop stop = *m_cursor;
    if (const auto place = stop.placeValue())
        m_commit(*place);
    return stop;
}

void SidebarCursor::syncTo(const Place &place)
{
    const SidebarStop stop = SidebarStop::place(place);
    if (!m_stops.contains(stop) || m_cursor == stop)
        return;
    setCursor(stop);
    cancelPendingCommit();
}

void SidebarCursor::setCursor(const std::optional<SidebarStop> &cursor)
{
    assignAndNotify(this, m_cursor, cursor, &SidebarCursor::cursorChanged);
}

void SidebarCursor::cancelPendingCommit()
{
    // Taken out first: stopping may resume the waiting commit at once.
    if (auto pending = std::exchange(m_pending, std::nullopt))
        pending->request_stop();
}

QCoro::Task<> SidebarCursor::commitAfterDelay(Place place, std::stop_token stop)
{
    const QPointer<SidebarCursor> self(this);
    const std::shared_ptr<Clock> clock = m_clock; // outlives this object while it sleeps
    co_await clock->sleep(m_delay, stop);
    if (stop.stop_requested() || !self)
        co_return;
    // Reset before the callback, so code it runs sees no pending commit.
    m_pending.reset();
    m_commit(place);
}

} // namespace mavix
