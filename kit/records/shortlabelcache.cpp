/*
 * Remembers labels by stamp for one calendar day. Each lookup first checks that now lies in that
 * day and that there is room, and otherwise empties the cache and fixes a new day.
 */
#include "records/shortlabelcache.h"

#include "records/mavixdate.h"

namespace mavix {

ShortLabelCache::ShortLabelCache(Calendar calendar)
    : m_calendar(std::move(calendar))
{
}

void ShortLabelCache::startDay(qint64 nowMSecs)
{
    m_labels.clear();
    m_now = QDateTime::fromMSecsSinceEpoch(nowMSecs, QTimeZone::utc());
    const QDate day = m_now.toTimeZone(m_calendar.timeZone).date();
    m_dayStart = day.startOfDay(m_calendar.timeZone).toMSecsSinceEpoch();
    // Taken from the next date rather than by adding 24 hours, since a day with a clock change can
    // be 23 or 25 hours long.
    m_dayEnd = day.addDays(1).startOfDay(m_calendar.timeZone).toMSecsSinceEpoch();
}

QString ShortLabelCache::label(const std::optional<QString> &stamp, qint64 nowMSecs)
{
    if (!stamp)
        return {};
    // Both bounds start at 0, so the first call lands here whatever now is and sets m_now before
    // it is used.
    if (nowMSecs < m_dayStart || nowMSecs >= m_dayEnd || m_labels.size() >= capacity)
        startDay(nowMSecs);
    const auto known = m_labels.constFind(*stamp);
    if (known != m_labels.cend())
        return *known;
    const QString label = MavixDate::shortLabel(stamp, false, m_now, m_calendar);
    m_labels.insert(*stamp, label);
    return label;
}

} // namespace mavix
