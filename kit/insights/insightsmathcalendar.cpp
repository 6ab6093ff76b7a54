// The calendar half of the insights arithmetic: heat map, week grid, months, and the texts
// that read dates and times.
#include "insightsmath.h"

#include "core/countnoun.h"
#include "core/graphemes.h"
#include "records/insightsnumbers.h"

#include <QMutex>
#include <QRegularExpression>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace mavix::InsightsMath {

using InsightsNumbers::parseDecimal;
using InsightsNumbers::roundHalfUp;

// Builds one cell per day of the year, each with its date key, its count, its week column and its
// weekday row. Weeks start on Monday, so the first column may be partly filled: 1 January 2023 is
// a Sunday with offset 6, giving column 0 and row 6, and 2 January gives (1 + 6) / 7 = column 1,
// row 0. A year that is no usable number gives an empty list.
QList<HeatCell> heatCells(const QString &year, const QMap<QString, qint64> &days)
{
    const std::optional<qint64> number = parseDecimal(year);
    // Years before 1 have no Gregorian year of that number; years past int cannot be formed.
    if (!number || *number < 1 || *number > std::numeric_limits<int>::max())
        return {};
    const int y = int(*number);
    const QDate first(y, 1, 1);
    if (!first.isValid())
        return {};
    const qint64 offset = first.dayOfWeek() - 1; // Monday 0 ... Sunday 6

    QList<HeatCell> cells;
    cells.reserve(366);
    // The loop ends when the date leaves the year, so leap years get their 366th cell without a
    // test of their own.
    for (qint64 i = 0;; ++i) {
        const QDate day = first.addDays(i);
        if (!day.isValid() || day.year() != y)
            break;
        // The text must match the keys of `days` exactly, zero padding included; a day without an
        // entry counts as 0.
        const QString date = QString::asprintf("%04d-%02d-%02d", y, day.month(), day.day());
        cells.append({date, days.value(date, 0), (i + offset) / 7, (i + offset) % 7});
    }
    return cells;
}

// The four thresholds that heatLevel() takes, read from the sorted counts of the active days. Zero
// days are left out, or a sparse year would pull the lower thresholds down to 0. Counts 1, 2, 3, 4
// give indexes 1, 2, 3 and floor(3.68) = 3, so the steps are 2, 3, 4, 4.
QList<qint64> heatSteps(const QList<HeatCell> &cells)
{
    QList<qint64> counts;
    for (const HeatCell &cell : cells) {
        if (cell.n != 0)
            counts.append(cell.n);
    }
    std::sort(counts.begin(), counts.end());
    const auto quantile = [&](double p) -> qint64 {
        // Without an active day there is nothing to index, and all four steps become 1.
        if (counts.isEmpty())
            return 1;
        const qsizetype index = qsizetype(std::floor(p * double(counts.size())));
        return counts.at(std::min(counts.size() - 1, index));
    };
    return {quantile(0.25), quantile(0.5), quantile(0.75), quantile(0.92)};
}

// Level 0 is kept for days without a count; other days get 1 plus the number of steps strictly
// below n, so four steps give at most level 5. With steps 2, 3, 4, 4 a count of 2 stays at level 1
// and a count of 4 reaches level 3.
int heatLevel(qint64 n, const QList<qint64> &steps)
{
    if (n == 0)
        return 0;
    return 1
        + int(std::count_if(steps.begin(), steps.end(), [n](qint64 step) { return step < n; }));
}

// Scales n linearly against the largest count into levels 1 to 5, with 0 for no count. The factor
// 4.99 instead of 5 puts n == max in level 5 by itself: for max 10, n = 10 gives floor(4.99) + 1 =
// 5, n = 5 gives floor(2.495) + 1 = 3 and n = 1 gives 1.
int weekLevel(qint64 n, qint64 max)
{
    if (n <= 0)
        return 0;
    // A max below 1 counts as 1, which rules out a division by zero.
    const double largest = max >= 1 ? double(max) : 1.0;
    // Capped while still a double: n far above max would overflow the conversion.
    return int(std::min(5.0, std::floor(double(n) * 4.99 / largest) + 1.0));
}

// The strict comparison lets the earliest row and hour win a tie. A grid with no count above the
// default WeekPeak's n returns that default.
WeekPeak weekPeak(const QList<QList<qint64>> &grid)
{
    WeekPeak peak;
    for (qsizetype row = 0; row < grid.size(); ++row) {
        for (qsizetype hour = 0; hour < grid[row].size(); ++hour) {
            if (grid[row][hour] > peak.n)
                peak = {row, hour, grid[row][hour]};
        }
    }
    return peak;
}

namespace {

// The key compared with MonthCount::m: 5 March 2024 gives "2024-03", an invalid date "0000-00".
QString monthKey(const QDate &date)
{
    // An invalid date has no components: they count as 0.
    return QString::asprintf("%04d-%02d", date.isValid() ? date.year() : 0,
                             date.isValid() ? date.month() : 0);
}

// The first entry with the key counts; a month without an entry gives 0.
qint64 countOfMonth(const QList<InsightsMain::MonthCount> &months, const QString &key)
{
    const auto found = std::find_if(months.begin(), months.end(),
                                    [&](const InsightsMain::MonthCount &m) { return m.m == key; });
    return found == months.end() ? 0 : found->n;
}

} // namespace

MonthPair thisAndLastMonth(const QList<InsightsMain::MonthCount> &months, const QDateTime &now,
                           const QTimeZone &timeZone)
{
    // The zone decides the month: near midnight at a month's end, the same instant can belong to
    // different months in different zones.
    const QDate today = now.toTimeZone(timeZone).date();
    const QDate startOfMonth = today.isValid() ? QDate(today.year(), today.month(), 1) : today;
    // Stepping back from the 1st also crosses the year: 15 January 2024 becomes 1 January 2024,
    // then 1 December 2023, with the key "2023-12".
    const QDate previous = startOfMonth.addMonths(-1);
    return {countOfMonth(months, monthKey(today)),
            countOfMonth(months, monthKey(previous.isValid() ? previous : startOfMonth))};
}

// Seconds and an offset, either Z or a signed hh:mm, are required, and the letters T and Z must be
// capitals. The result keeps the offset of the stamp instead of being converted to UTC.
std::optional<QDateTime> internetDateTime(const QString &stamp)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:(Z)|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch match = pattern.match(stamp);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) {
        return match.capturedView(group).toInt();
    };
    const QDate date(number(1), number(2), number(3));
    // Brings the fraction to exactly three digits of milliseconds: "5" becomes "500", and "123456"
    // is cut to "123", not rounded.
    const QString fraction = match.captured(7).left(3).leftJustified(3, QLatin1Char('0'));
    const QTime time(number(4), number(5), number(6), match.hasCaptured(7) ? fraction.toInt() : 0);
    // The pattern checks only the number of digits; values such as month 13 or second 60 are
    // refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    if (!match.hasCaptured(8)) {
        if (number(10) > 23 || number(11) > 59)
            return std::nullopt;
        // "-05:30" gives -(5 * 3600 + 30 * 60) = -19800 seconds.
        offsetSeconds
            = (number(10) * 3600 + number(11) * 60) * (match.captured(9) == u"-" ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds);
}

// Each unit is rounded from the already rounded smaller one. An unreadable stamp gives an empty
// text, and a stamp in the future gives negative minutes and so reads "just now".
QString ago(const QString &stamp, const QDateTime &now)
{
    const std::optional<QDateTime> then = internetDateTime(stamp);
    if (!then)
        return {};
    const double seconds = double(now.toMSecsSinceEpoch() - then->toMSecsSinceEpoch()) / 1000.0;
    const qint64 minutes = roundHalfUp(seconds / 60.0);
    if (minutes <= 1)
        return QStringLiteral("just now");
    if (minutes <= 59)
        return QString::number(minutes) + QStringLiteral(" min ago");
    const qint64 hours = roundHalfUp(double(minutes) / 60.0);
    // Hours run up to 35 because 36 h is 1.5 days and rounds to 2, so the plural "days" below is
    // right from its first use.
    if (hours <= 35)
        return QString::number(hours) + QStringLiteral(" h ago");
    return QString::number(roundHalfUp(double(hours) / 24.0)) + QStringLiteral(" days ago");
}

QString yearsAgo(const std::optional<QString> &year, const QDateTime &now,
                 const QTimeZone &timeZone)
{
    if (!year || year->isEmpty())
        return {};
    // Only the first four characters are read, so a full date works too: "2019-05-02" seen in 2024
    // gives 5 years.
    const std::optional<qint64> y = parseDecimal(leftGraphemes(*year, 4));
    if (!y)
        return {};
    const qint64 difference = now.toTimeZone(timeZone).date().year() - *y;
    // Years later than the current one end up here as well.
    if (difference < 1)
        return QStringLiteral("This year");
    static const CountNoun yearAgo {QStringLiteral("year ago"), QStringLiteral("years ago")};
    return QString::number(difference) + QLatin1Char(' ') + yearAgo.of(difference);
}

namespace {

icu::Locale icuLocale(const QLocale &locale)
{
    // QLocale names this locale "C", which is no language and country name, so it is mapped to
    // ICU's POSIX locale by hand.
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toLatin1().constData());
}

// The pattern that the skeleton "dMMMy" gives in a locale; empty when ICU has none. Building a
// pattern generator is costly, so patterns are kept per locale.
icu::UnicodeString dayMonthYearPattern(const icu::Locale &locale)
{
    static QMutex mutex;
    static QHash<QByteArray, icu::UnicodeString> patterns;
    const QByteArray name(locale.getName());
    // Held while the pattern is built, so two threads never build the same locale's pattern twice;
    // the price is that other locales wait too.
    const QMutexLocker lock(&mutex);
    if (const auto found = patterns.constFind(name); found != patterns.cend())
        return *found;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    icu::UnicodeString pattern;
    if (U_SUCCESS(status))
        pattern = generator->getBestPattern(icu::UnicodeString(u"dMMMy"), status);
    // A failure is stored as an empty pattern, so a locale that failed once is not tried again.
    if (U_FAILURE(status))
        pattern.remove();
    patterns.insert(name, pattern);
    return pattern;
}

// The "dMMMy" format of a locale in UTC; null when ICU has none. A new SimpleDateFormat loads the
// locale's calendar data, which costs more than the formatting, and a page writes dozens of
// dates: each thread keeps one format per locale (a format is not to be shared between threads).
icu::SimpleDateFormat *dayMonthYearFormat(const icu::Locale &locale)
{
    // The map owns the formats and nothing is erased from it, so a returned pointer stays good
    // until its thread ends. It must not be deleted or passed to another thread.
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formats;
    const std::string name(locale.getName());
    if (const auto found = formats.find(name); found != formats.end())
        return found->second.get();
    std::unique_ptr<icu::SimpleDateFormat> format;
    if (const icu::UnicodeString pattern = dayMonthYearPattern(locale); !pattern.isEmpty()) {
        UErrorCode status = U_ZERO_ERROR;
        format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status))
            format.reset();
        else
            format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
    }
    // A null format is stored too, which keeps later calls from repeating a failed construction.
    return formats.emplace(name, std::move(format)).first->second.get();
}

} // namespace

// Whatever does not read as a date comes back unchanged. A time after the date is cut off:
// "2024-03-05T10:00" is read as 2024, 3 and 5.
QString longDate(const QString &text, const QLocale &locale)
{
    QList<qint64> numbers;
    const QStringList pieces = leftGraphemes(text, 10).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (const std::optional<qint64> number = parseDecimal(piece))
            numbers.append(*number);
    }
    if (numbers.size() != 3)
        return text;
    // Must come before the casts below, which would otherwise wrap large values into other dates.
    const auto fitsInt = [](qint64 v) {
        return v >= 1 && v <= std::numeric_limits<int>::max();
    };
    if (!fitsInt(numbers[0]) || !fitsInt(numbers[1]) || !fitsInt(numbers[2]))
        return text;
    const QDate date(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                     static_cast<int>(numbers[2]));
    if (!date.isValid())
        return text;

    // Noon UTC shown in UTC: the day never shifts with the user's time zone.
    const UDate noon = UDate(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    icu::SimpleDateFormat *format = dayMonthYearFormat(icuLocale(locale));
    if (!format)
        return text;
    icu::UnicodeString formatted;
    format->format(noon, formatted);
    // ICU and Qt both store UTF-16, so the buffer can be read as QChar. The length is passed
    // because getBuffer() does not promise a terminating null.
    return QString(reinterpret_cast<const QChar *>(formatted.getBuffer()), formatted.length());
}

// Shows the instant in the given zone, unlike longDate(), which has only a calendar day to show.
// An invalid instant gives an empty text.
QString mediumDateShortTime(const QDateTime &instant, const QTimeZone &timeZone,
                            const QLocale &locale)
{
    if (!instant.isValid())
        return {};
    const std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, icuLocale(locale)));
    if (!format)
        return {};
    const QByteArray zoneID = timeZone.isValid() ? timeZone.id() : QByteArrayLiteral("UTC");
    // The format takes ownership of the zone object, so it must not be deleted here.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(zoneID.constData(), zoneID.size()))));
    icu::UnicodeString formatted;
    format->format(UDate(instant.toMSecsSinceEpoch()), formatted);
    return QString(reinterpret_cast<const QChar *>(formatted.getBuffer()), formatted.length());
}

} // namespace mavix::InsightsMath
