// The main insights answer (GET /api/insights: the library-wide block and today's) and the
// arithmetic the charts run on what it decodes. Every function of that arithmetic promises
// never to fail and to stay in its range, whatever counts the service sends.
#include "fuzzcheck.h"
#include "insights/insightsmath.h"
#include "records/insightsresponse.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace mavix;
namespace Math = InsightsMath;

namespace {

// A fixed time instead of the clock, so that an input gives the same result on every run.
const QDateTime now = QDateTime(QDate(2025, 3, 5), QTime(14, 0), QTimeZone::utc());

// Follows the chart's own path: days become cells, cells give the thresholds, and the thresholds
// give each cell's level.
void checkHeatMap(const QString &year, const QMap<QString, qint64> &days)
{
    const QList<Math::HeatCell> cells = Math::heatCells(year, days);
    // No cells at all is accepted too; otherwise it must be a full year, leap or not.
    fuzz::require(cells.isEmpty() || cells.size() == 365 || cells.size() == 366,
                  "a heat map holds every day of one year");
    const QList<qint64> steps = Math::heatSteps(cells);
    fuzz::require(steps.size() == 4 && std::is_sorted(steps.begin(), steps.end()),
                  "four rising heat thresholds");
    for (const Math::HeatCell &cell : cells) {
        // Column 53 is reachable: a leap year whose first day falls in row 6 has one day in column
        // 0, and the other 365 fill 52 columns and one day of column 53.
        fuzz::require(cell.row >= 0 && cell.row <= 6 && cell.col >= 0 && cell.col <= 53,
                      "a heat cell lies in the grid");
        const int level = Math::heatLevel(cell.n, steps);
        fuzz::require(level >= 0 && level <= 5, "a heat level lies in 0 to 5");
    }
}

void checkMain(const InsightsMain &main)
{
    // A few years show what every year would; each is a whole year of days.
    for (const InsightsMain::YearSummary &year :
         main.years.first(std::min<qsizetype>(main.years.size(), 3)))
        checkHeatMap(year.y, main.days);
    // The grid's peak is the scale for each of its cells, so it is found before the levels.
    const Math::WeekPeak peak = Math::weekPeak(main.grid);
    for (const QList<qint64> &row : main.grid) {
        for (qint64 n : row) {
            const int level = Math::weekLevel(n, peak.n);
            fuzz::require(level >= 0 && level <= 5, "a week level lies in 0 to 5");
        }
    }
    QList<Math::KindCount> kinds;
    for (const NameCount &kind : main.kinds) {
        kinds.append({kind.name, kind.n});
        (void)Math::kindName(kind.name);
        // The first kind sets the scale, and first() is reached only when the list has an entry. A
        // count of 0 there must not make the size infinite or not a number.
        fuzz::require(std::isfinite(Math::cloudSize(kind.n, main.kinds.first().n)),
                      "a cloud size is a number");
    }
    fuzz::require(Math::foldKinds(kinds).size() <= Math::kindSlots().size() + 1,
                  "folded kinds fit the slots and other");
    (void)Math::kindsByYear(main.years);
    (void)Math::thisAndLastMonth(main.months, now, QTimeZone::utc());
    const qint64 dead = Math::deadShare(main.totals);
    // Counts arrive unchecked and may be negative, so a negative share is accepted only when one
    // of its counts is negative.
    fuzz::require(dead >= 0 || main.totals.dead < 0 || main.totals.items < 0,
                  "a share of counts that are not negative is not negative");
    for (const Math::RotRow &row : Math::rotRows(main.years))
        fuzz::require(row.barPercent >= 1, "a rot bar is at least one percent wide");
    (void)main.entityTabs();
    (void)Math::entityTabs(main.entities.keys());
    (void)Math::channelLine(main.channels);
    (void)Math::languageLine(main.langs);
    if (main.messages)
        (void)Math::messagesAreAllSelf(*main.messages);
    (void)Math::ago(main.computedAt, now);
    (void)Math::yearsAgo(main.streak.from, now, QTimeZone::utc());
    (void)Math::longDate(main.gap.from, QLocale::c());
    (void)Math::hours(main.depth.readingMinutes);
    // The shuffle may have any sign. In C++ -7 % 3 is -1, and the smallest qint64 has no positive
    // counterpart, so both would expose an index that leaves the list.
    for (qint64 shuffle : {qint64(0), qint64(1), qint64(-7), std::numeric_limits<qint64>::min()}) {
        const QList<InsightCard> page = Math::rediscoverPage(main.rediscover, shuffle);
        fuzz::require(page.size() <= 3 && page.size() <= main.rediscover.size(),
                      "a rediscover page holds up to three cards");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto document = fuzz::json(fuzz::bytes(data, size));
    if (!document)
        return 0;
    const auto answer = fuzz::decoded([&] { return InsightsResponse::decode(*document); });
    // The equality works both ways: any object must decode, however odd its fields, and anything
    // else must fail.
    fuzz::require(answer.has_value() == document->isObject(),
                  "only an answer that is no object fails");
    if (!answer)
        return 0;
    fuzz::requireRoundTrip(*answer, "an insights answer reads back from its JSON");
    if (answer->main)
        checkMain(*answer->main);
    // Leaving out years may empty the day's content, but must neither drop the optional value nor
    // invent one.
    const auto past = Math::pastYearsOnly(answer->today, QStringLiteral("2025"));
    fuzz::require(past.has_value() == answer->today.has_value(), "the past keeps the day");
    return 0;
}
