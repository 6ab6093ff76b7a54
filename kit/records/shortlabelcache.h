#pragma once

#include "records/calendar.h"

#include <QHash>
#include <QString>

#include <optional>

namespace mavix {

// The short day labels of many stamps (MavixDate::shortLabel without a forced year), as list
// rows ask for them on every paint. A label depends on now only through its year in the
// calendar, which changes only at the calendar's midnight, so the labels made in a day hold for
// that day and are made again on the next. Kept: at most `capacity` labels; one more starts
// afresh.
class ShortLabelCache
{
public:
    static constexpr qsizetype capacity = 4096;

    explicit ShortLabelCache(Calendar calendar);

    // The label of a stamp at now (milliseconds since 1970), as MavixDate::shortLabel gives it.
    QString label(const std::optional<QString> &stamp, qint64 nowMSecs);

private:
    void startDay(qint64 nowMSecs);

    Calendar m_calendar;
    QDateTime m_now; // the instant the day's labels were made at
    qint64 m_dayStart = 0; // that day in the calendar's time zone, [start, end)
    qint64 m_dayEnd = 0;
    QHash<QString, QString> m_labels;
};

} // namespace mavix
