/*
 * Tells which year an instant falls in, for a given calendar system and time zone. year() and
 * sameYear() both rest on eraAndYear(), which answers the Gregorian case with Qt and hands other
 * identifiers to ICU.
 */
#include "calendar.h"

#include "icuhelpers.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>

namespace mavix {

namespace {

bool isGregorian(const QString &identifier)
{
    return identifier == QLatin1String("gregorian");
}

// Era and year of the instant in a non-Gregorian ICU calendar; {0, 0} when ICU cannot make it.
std::pair<int, int> icuEraAndYear(const Calendar &calendar, const QDateTime &instant)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(("und@calendar=" + calendar.identifier.toStdString()).c_str());
    // createInstance() takes ownership of the time zone, hence release().
    std::unique_ptr<icu::Calendar> icuCalendar(icu::Calendar::createInstance(
        icuhelpers::makeTimeZone(calendar.timeZone).release(), locale, status));
    if (U_FAILURE(status) || !icuCalendar)
        return {0, 0};
    icuCalendar->setTime(icuhelpers::toUDate(instant), status);
    const int era = icuCalendar->get(UCAL_ERA, status);
    const int year = icuCalendar->get(UCAL_YEAR, status);
    if (U_FAILURE(status))
        return {0, 0};
    return {era, year};
}

} // namespace

Calendar Calendar::current()
{
    return Calendar {QStringLiteral("gregorian"), QTimeZone::systemTimeZone(), QLocale()};
}

int Calendar::year(const QDateTime &instant) const
{
    return eraAndYear(instant).second;
}

std::pair<int, int> Calendar::eraAndYear(const QDateTime &instant) const
{
    if (!instant.isValid())
        return {0, 0};
    // The zone can move the year: 23:30 UTC on 31 December 2023 is already 2024 at UTC+1.
    if (isGregorian(identifier))
        return {0, instant.toTimeZone(timeZone).date().year()};
    return icuEraAndYear(*this, instant);
}

bool Calendar::sameYear(const QDateTime &a, const QDateTime &b) const
{
    // Without the validity checks two invalid instants would match as {0, 0}. The era counts too,
    // since year 1 recurs in each Japanese era.
    return a.isValid() && b.isValid() && eraAndYear(a) == eraAndYear(b);
}

} // namespace mavix
