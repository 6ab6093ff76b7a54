#pragma once

#include "core/unicodetext.h"
#include "records/insightsday.h"
#include "records/insightsmain.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace mavix {

// The pure arithmetic and short texts behind the insights charts. No state: every function
// depends on its arguments alone and never fails. Where a calendar is needed it is the
// Gregorian one (QDate's) in the time zone passed in; numbers called "formatted" use the
// default QLocale's grouping, "plain" numbers are bare digits.
namespace InsightsMath {

// ---- Heat map and week grid ----

// One day of the heat map of a year.
struct HeatCell
{
    QString date; // "YYYY-MM-DD"
    qint64 n = 0; // saves that day
    qint64 col = 0; // week column; 0 holds 1 January
    qint64 row = 0; // weekday: 0 Monday ... 6 Sunday

    friend bool operator==(const HeatCell &, const HeatCell &) = default;
};

// The first largest cell of the week grid.
struct WeekPeak
{
    qint64 weekday = 0;
    qint64 hour = 0;
    qint64 n = 0;

    friend bool operator==(const WeekPeak &, const WeekPeak &) = default;
};

// Every day of the year (a decimal year text, 1 or later), in date order, with its count from
// days. Anything that is not such a year gives no cells.
QList<HeatCell> heatCells(const QString &year, const QMap<QString, qint64> &days);
// The four thresholds of the heat levels: quantiles 0.25, 0.5, 0.75 and 0.92 of the non-zero
// counts, [1, 1, 1, 1] when there are none.
QList<qint64> heatSteps(const QList<HeatCell> &cells);
// 0 for no saves, else 1 plus the number of thresholds strictly below n.
int heatLevel(qint64 n, const QList<qint64> &steps);
// 0 for n <= 0, else 1 to 5 in proportion to max (5 at and above it).
int weekLevel(qint64 n, qint64 max);
WeekPeak weekPeak(const QList<QList<qint64>> &grid);

// ---- Kinds ----

// A kind with its count, as the kind charts take and fold them.
struct KindCount
{
    QString kind;
    qint64 n = 0;

    friend bool operator==(const KindCount &, const KindCount &) = default;
};

// The eight kinds that have a slot of their own in the kind charts, in chart order. The index of
// a kind in this list (0 to 7) picks its colour; every other kind is drawn as "other".
const QStringList &kindSlots();
// Display name of a kind key (exact, case-sensitive); "Other" for any key not in the table.
QString kindName(const QString &kind);
// Sums per slot, every non-slot kind as "other"; slots in order, then "other"; zero sums left out.
QList<KindCount> foldKinds(const QList<KindCount> &kinds);
// The years with at least three items.
QList<InsightsMain::YearSummary> kindsByYear(const QList<InsightsMain::YearSummary> &years);

// ---- Counts and shares ----

struct MonthPair
{
    qint64 thisMonth = 0;
    qint64 lastMonth = 0;

    friend bool operator==(const MonthPair &, const MonthPair &) = default;
};

// Saves of the month of now and of the month before, read in timeZone.
MonthPair thisAndLastMonth(const QList<InsightsMain::MonthCount> &months, const QDateTime &now,
                           const QTimeZone &timeZone);
// Whole percent of dead links among all items, halves up.
qint64 deadShare(const InsightsMain::Totals &totals);
// Whole percent of part in whole, halves up; 0 for a whole of 0 or less.
qint64 percent(qint64 part, qint64 whole);
// Font size of a word-cloud name: 12 for no count, 22 for the largest.
double cloudSize(qint64 n, qint64 first);

// ---- Pages ----

// The day with only the years before thisYear counted and the picks saved before it.
std::optional<InsightsDay> pastYearsOnly(const std::optional<InsightsDay> &day,
                                         const QString &thisYear);
// Up to three cards, starting three further along the list for each shuffle, wrapping around.
// Any shuffle count (negative too) gives a valid page.
QList<InsightCard> rediscoverPage(const QList<InsightCard> &cards, qint64 shuffle);

// One year of the link rot chart.
struct RotRow
{
    QString year;
    qint64 percent = 0; // dead links of the year in whole percent
    qint64 barPercent = 0; // percent, at least 1
    QString tip; // "2019: 12 of 80 gone"

    friend bool operator==(const RotRow &, const RotRow &) = default;
};

// Rows for the years with at least five items.
QList<RotRow> rotRows(const QList<InsightsMain::YearSummary> &years);

// The id of the first list whose name equals name, ignoring case (locale-independent).
// Lists is any range of records with QString fields id and name (SidebarList).
template<typename Lists>
std::optional<QString> listID(const QString &name, const Lists &lists)
{
    const QString wanted = name.toLower();
    for (const auto &list : lists) {
        if (UnicodeText::canonicallyEqual(list.name.toLower(), wanted))
            return list.id;
    }
    return std::nullopt;
}

// The entity keys in tab order: companies, tech, people, products, places (each once, when
// given), then the others in code-point order.
QStringList entityTabs(const QStringList &keys);

// ---- Texts ----

// "45 min" below 90 minutes, else whole hours, halves up: "2 h".
QString hours(qint64 minutes);
// An ISO 8601 internet date-time: date, "T", time with an optional fraction of a second, and a
// zone designator ("Z" or "+02:00"); none for anything else (a time without a zone is not
// guessed).
std::optional<QDateTime> internetDateTime(const QString &stamp);
// "just now", "5 min ago", "3 h ago" or "4 days ago" for an ISO 8601 time with a zone
// designator; the empty text for anything else (a time without a zone is not guessed).
QString ago(const QString &stamp, const QDateTime &now);
// "This year", "1 year ago" or "7 years ago" for a text that starts with a year; the empty
// text for no year or one that does not start with a number.
QString yearsAgo(const std::optional<QString> &year, const QDateTime &now,
                 const QTimeZone &timeZone);
// "5 Mar 2024" (in the locale's order) for a text starting "YYYY-MM-DD"; other texts unchanged.
QString longDate(const QString &text, const QLocale &locale);

// The instant as a date in the locale's medium style and a time in its short style, read in the
// zone ("15 Mar 2025, 14:30"); the empty text for an invalid instant.
QString mediumDateShortTime(const QDateTime &instant, const QTimeZone &timeZone,
                            const QLocale &locale);

const QHash<QString, QString> &channelNames();
// "Safari 1,234 · fax 2"; the empty text for no channels.
QString channelLine(const QList<NameCount> &channels);
// "EN 900 · DE 34"; none for fewer than two languages.
std::optional<QString> languageLine(const QList<NameCount> &languages);
bool messagesAreAllSelf(const InsightsMain::Messages &messages);

} // namespace InsightsMath

} // namespace mavix
