#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace mavix {

// The calendar that dates are judged and printed in: which calendar system (an ICU calendar
// type such as "gregorian"), which time zone, and optionally which locale. A calendar without a
// locale prints in the process's current locale (QLocale()). A plain value: tests build one
// with a fixed zone and locale instead of reading the machine's.
struct Calendar
{
    QString identifier = QStringLiteral("gregorian");
    QTimeZone timeZone = QTimeZone::utc();
    std::optional<QLocale> locale;

    // The user's calendar: Gregorian, the system's time zone, the current default locale.
    static Calendar current();

    // The locale texts are printed in: the calendar's own, else the current default.
    QLocale effectiveLocale() const { return locale.value_or(QLocale()); }

    // The year of the instant in this calendar and time zone (the era's year for calendars
    // with eras). Gives 0 for an invalid instant.
    int year(const QDateTime &instant) const;
    // The era and the era's year of the instant: what sameYear() compares, so that one instant
    // judged once can be compared with many. The era is 0 in the Gregorian calendar; {0, 0} for
    // an invalid instant.
    std::pair<int, int> eraAndYear(const QDateTime &instant) const;
    // True when both instants fall into the same year (and era) of this calendar.
    bool sameYear(const QDateTime &a, const QDateTime &b) const;
};

} // namespace mavix
