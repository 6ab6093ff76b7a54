/*
 * Keeps the chart words in function-local static lists, built on the first call and returned by
 * reference, so callers share one copy and index it from 0 for Jan or Monday.
 */
#include "insightsui/chartwords.h"

namespace mavix {

const QStringList &monthAbbreviations()
{
    static const QStringList words {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return words;
}

const QStringList &weekdayAbbreviations()
{
    static const QStringList words {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return words;
}

const QStringList &weekdayNames()
{
    static const QStringList words {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                    "Friday", "Saturday", "Sunday"};
    return words;
}

} // namespace mavix
