#pragma once

#include "core/clock.h"
#include "state/sidebarstop.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace mavix {

// The keyboard cursor over the sidebar's stops. It moves without wrapping; when it rests on a
// place for `delay` it commits that place, so quick key repeats pass over places without
// opening each one. Lives on the GUI thread.
class SidebarCursor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<SidebarStop> stops READ stops WRITE setStops NOTIFY stopsChanged)
    Q_PROPERTY(std::optional<SidebarStop> cursor READ cursor NOTIFY cursorChanged)

public:
    using Commit = std::function<void(const Place &)>;

    SidebarCursor(Clock::Duration delay, Commit commit,
                  std::shared_ptr<Clock> clock = Clock::steady(), QObject *parent = nullptr);
    ~SidebarCursor() override;

    // The stops of the visible lines, in display order. New stops without the cursor's stop
    // remove the cursor and its pending commit.
    QList<SidebarStop> stops() const { return m_stops; }
    void setStops(const QList<SidebarStop> &stops);

    // The stop under the cursor.
    std::optional<SidebarStop> cursor() const { return m_cursor; }

    // Moves by `step` stops (negative: up), stopping at the ends. Without a cursor (or with one
    // that is not among the stops) it goes to the last stop for a step up, else the first.
    // Resting on a place commits it after the delay.
    void move(int step);
    // Removes the cursor and its pending commit.
    void clear();
    // The stop under the cursor, committed now when it is a place; none without a cursor.
    std::optional<SidebarStop> activate();
    // Puts the cursor on the place's stop, if there is one, without committing it.
    void syncTo(const Place &place);

    // True while a commit waits for its delay.
    bool hasPendingCommit() const { return m_pending.has_value(); }

signals:
    void stopsChanged();
    void cursorChanged();

private:
    void setCursor(const std::optional<SidebarStop> &cursor);
    void cancelPendingCommit();
    QCoro::Task<> commitAfterDelay(Place place, std::stop_token stop);

    const Clock::Duration m_delay;
    const Commit m_commit;
    const std::shared_ptr<Clock> m_clock;
    QList<SidebarStop> m_stops;
    std::optional<SidebarStop> m_cursor;
    std::optional<std::stop_source> m_pending;
};

} // namespace mavix
