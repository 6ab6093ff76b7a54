/*
 * Covers the calendar side of the insights maths: laying out a year as day cells, turning counts
 * into colour levels, finding the busiest hour of a week and picking two neighbouring months. The
 * levels take two steps, as heatSteps() derives four thresholds from the cells and heatLevel()
 * places one count among them; the tests check each step with the same thresholds, 2, 8, 21 and
 * 55. Expected cells are written as date, count, column and row, with Monday as row 0.
 */
#include "insights/insightsmath.h"

#include <QTest>

using namespace mavix;
using Steps = QList<qint64>;
using Grid = QList<QList<qint64>>;

Q_DECLARE_METATYPE(InsightsMath::HeatCell)
Q_DECLARE_METATYPE(InsightsMath::WeekPeak)
Q_DECLARE_METATYPE(InsightsMath::MonthPair)

namespace {

// All cells share one date and position, so the thresholds can depend on nothing but the counts.
QList<InsightsMath::HeatCell> cellsWithCounts(const Steps &counts)
{
    QList<InsightsMath::HeatCell> cells;
    for (qint64 n : counts)
        cells.append({QStringLiteral("2024-01-01"), n, 0, 0});
    return cells;
}

QDateTime utc(int year, int month, int day, int hour = 10, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

} // namespace

// The heat map, the week grid and the counts of this and last month.
class TestInsightsMathCalendar : public QObject
{
    Q_OBJECT

private slots:
    // Column 0 holds the week of 1 January, which may be cut short. 2023 starts on a Sunday, so
    // its first cell is in row 6 and the last, 364 days on, is at 370 = 52 * 7 + 6. A leap year
    // starting on Monday ends at 365 = 52 * 7 + 1.
    void cellsOfAYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("count");
        QTest::addColumn<InsightsMath::HeatCell>("first");
        QTest::addColumn<InsightsMath::HeatCell>("last");
        QTest::newRow("2024 starts on Monday")
            << "2024" << 366 << InsightsMath::HeatCell {"2024-01-01", 0, 0, 0}
            << InsightsMath::HeatCell {"2024-12-31", 0, 52, 1};
        QTest::newRow("2023 starts on Sunday")
            << "2023" << 365 << InsightsMath::HeatCell {"2023-01-01", 0, 0, 6}
            << InsightsMath::HeatCell {"2023-12-31", 0, 52, 6};
        QTest::newRow("leading plus")
            << "+2024" << 366 << InsightsMath::HeatCell {"2024-01-01", 0, 0, 0}
            << InsightsMath::HeatCell {"2024-12-31", 0, 52, 1};
        QTest::newRow("century, not leap")
            << "1900" << 365 << InsightsMath::HeatCell {"1900-01-01", 0, 0, 0}
            << InsightsMath::HeatCell {"1900-12-31", 0, 52, 0};
        // Dates are padded to four digits, since the cells look up their counts by the date text.
        QTest::newRow("early year padded")
            << "987" << 365 << InsightsMath::HeatCell {"0987-01-01", 0, 0, 0}
            << InsightsMath::HeatCell {"0987-12-31", 0, 52, 0};
    }
    void cellsOfAYear()
    {
        QFETCH(QString, year);
        QFETCH(int, count);
        QFETCH(InsightsMath::HeatCell, first);
        QFETCH(InsightsMath::HeatCell, last);
        const auto cells = InsightsMath::heatCells(year, {});
        QCOMPARE(cells.size(), count);
        QCOMPARE(cells.first(), first);
        QCOMPARE(cells.last(), last);
        // Read as column * 7 + row, each cell must lie exactly one place after the one before, so
        // no day is skipped or doubled, also at a change of month or week.
        for (qsizetype i = 1; i < cells.size(); ++i)
            QCOMPARE(cells[i].col * 7 + cells[i].row, cells[i - 1].col * 7 + cells[i - 1].row + 1);
    }

    // The whole text has to be a positive number in ASCII digits, with at most a plus in front.
    // Anything else gives no cells at all. The rows with spaces and fullwidth digits guard against
    // a more lenient number parser.
    void yearTextsThatAreNoYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::newRow("empty") << "";
        QTest::newRow("letter") << "20x4";
        QTest::newRow("space before") << " 2024";
        QTest::newRow("space after") << "2024 ";
        QTest::newRow("sign only") << "+";
        QTest::newRow("overflow") << "99999999999999999999";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-2024";
        QTest::newRow("fullwidth digits") << "２０２４";
    }
    void yearTextsThatAreNoYear()
    {
        QFETCH(QString, year);
        QVERIFY(InsightsMath::heatCells(year, {}).isEmpty());
    }

    void cellsReadOnlyTheirOwnDays()
    {
        // Only two entries can match a cell of 2024: "2024-3-6" lacks the padding and "2023-03-05"
        // is of another year. The total is therefore 7 + 2 = 9.
        const QMap<QString, qint64> days
            = {{"2024-03-05", 7}, {"2024-3-6", 9}, {"2023-03-05", 4}, {"2024-02-29", 2}};
        const auto cells = InsightsMath::heatCells("2024", days);
        qint64 total = 0;
        for (const auto &cell : cells)
            total += cell.n;
        QCOMPARE(total, 9);
        // 5 March is day 31 + 29 + 4 = 64 counted from 0, and 64 = 9 * 7 + 1 gives column 9, row
        // 1.
        QCOMPARE(cells[64], (InsightsMath::HeatCell {"2024-03-05", 7, 9, 1}));
        QCOMPARE(cells[59].date, QStringLiteral("2024-02-29"));
        QCOMPARE(cells[59].n, 2);
        // Index 59 is 29 February in a leap year, but 1 March in 2023.
        QVERIFY(InsightsMath::heatCells("2023", days)[59].date != QStringLiteral("2023-02-29"));
    }

    void thresholds_data()
    {
        QTest::addColumn<Steps>("counts");
        QTest::addColumn<Steps>("steps");
        // Zeros are left out before sorting, which leaves 1, 1, 2, 3, 5, 8, 13, 21, 34, 55. The
        // steps are the values at positions 10 * q / 4 rounded down, so 2, 5 and 7, and the last
        // value for q = 4.
        QTest::newRow("example") << Steps {55, 1, 0, 2, 3, 5, 8, 0, 13, 21, 34, 1}
                                 << Steps {2, 8, 21, 55};
        // With nothing to measure the steps are all 1, not 0, so there are always four usable
        // thresholds.
        QTest::newRow("no counts") << Steps {0, 0} << Steps {1, 1, 1, 1};
        QTest::newRow("nothing") << Steps() << Steps {1, 1, 1, 1};
        QTest::newRow("single day") << Steps {7} << Steps {7, 7, 7, 7};
        QTest::newRow("negatives stay") << Steps {-3, 0, 4, 5, 6} << Steps {4, 5, 6, 6};
    }
    void thresholds()
    {
        QFETCH(Steps, counts);
        QFETCH(Steps, steps);
        QCOMPARE(InsightsMath::heatSteps(cellsWithCounts(counts)), steps);
    }

    // Zero has level 0; any other count gets 1 plus the number of steps below it. A count equal to
    // a step stays in the lower level: 8 gives 2, 9 gives 3. Even a negative count gets level 1.
    void heatLevels_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("level");
        const QList<std::pair<qint64, int>> rows
            = {{0, 0},  {1, 1},  {2, 1},  {3, 2},  {8, 2}, {9, 3},
               {21, 3}, {22, 4}, {55, 4}, {56, 5}, {-4, 1}};
        for (const auto &[n, level] : rows)
            QTest::addRow("%lld", static_cast<long long>(n)) << n << level;
    }
    void heatLevels()
    {
        QFETCH(qint64, n);
        QFETCH(int, level);
        QCOMPARE(InsightsMath::heatLevel(n, {2, 8, 21, 55}), level);
    }

    // The level is n * 5 / max rounded up and held between 0 and 5: 1 of 10 gives 1, 5 of 10 is
    // 2.5 and gives 3. A positive count with a maximum of 0 gets 5.
    void weekLevels_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<int>("level");
        QTest::newRow("0 of 0") << qint64(0) << qint64(0) << 0;
        QTest::newRow("3 of 0") << qint64(3) << qint64(0) << 5;
        QTest::newRow("1 of 10") << qint64(1) << qint64(10) << 1;
        QTest::newRow("5 of 10") << qint64(5) << qint64(10) << 3;
        QTest::newRow("10 of 10") << qint64(10) << qint64(10) << 5;
        QTest::newRow("above max") << qint64(12) << qint64(10) << 5;
        QTest::newRow("negative") << qint64(-2) << qint64(10) << 0;
        // Multiplying this count by 5 would overflow qint64, so the level must be found without
        // that product.
        QTest::newRow("largest count") << std::numeric_limits<qint64>::max() << qint64(1) << 5;
    }
    void weekLevels()
    {
        QFETCH(qint64, n);
        QFETCH(qint64, max);
        QFETCH(int, level);
        QCOMPARE(InsightsMath::weekLevel(n, max), level);
    }

    // A peak is row, hour and count. Ties go to the first cell in reading order, so the 4 at row
    // 0, hour 1 beats the one at row 1, hour 0. Rows may be short or empty, and a grid without
    // counts gives all zeros.
    void weekPeaks_data()
    {
        QTest::addColumn<Grid>("grid");
        QTest::addColumn<InsightsMath::WeekPeak>("peak");
        QTest::newRow("empty") << Grid() << InsightsMath::WeekPeak {0, 0, 0};
        QTest::newRow("zeros") << Grid {{0, 0}, {0}} << InsightsMath::WeekPeak {0, 0, 0};
        QTest::newRow("earlier row wins")
            << Grid {{1, 4}, {4, 2}} << InsightsMath::WeekPeak {0, 1, 4};
        QTest::newRow("earlier hour wins")
            << Grid {{}, {1, 6, 6}} << InsightsMath::WeekPeak {1, 1, 6};
        QTest::newRow("ragged rows")
            << Grid {{1}, {}, {0, 0, 0, 9}} << InsightsMath::WeekPeak {2, 3, 9};
    }
    void weekPeaks()
    {
        QFETCH(Grid, grid);
        QFETCH(InsightsMath::WeekPeak, peak);
        QCOMPARE(InsightsMath::weekPeak(grid), peak);
    }

    void thisAndLastMonth_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<InsightsMath::MonthPair>("pair");
        QTest::newRow("January looks at December")
            << utc(2025, 1, 15) << QByteArray("UTC") << InsightsMath::MonthPair {30, 70};
        // 23:00 UTC on 31 January is already 08:00 on 1 February in Tokyo, so the pair is February
        // and January, 5 and 30.
        QTest::newRow("read in the time zone")
            << utc(2025, 1, 31, 23) << QByteArray("Asia/Tokyo") << InsightsMath::MonthPair {5, 30};
        QTest::newRow("no records")
            << utc(2023, 6, 1) << QByteArray("UTC") << InsightsMath::MonthPair {0, 0};
        // March is listed twice and the first entry, 1, counts; the two are not added. The 31st is
        // chosen because February has no such day, yet the month before must still be February.
        QTest::newRow("first record wins")
            << utc(2025, 3, 31) << QByteArray("UTC") << InsightsMath::MonthPair {1, 5};
    }
    void thisAndLastMonth()
    {
        QFETCH(QDateTime, now);
        QFETCH(QByteArray, zone);
        QFETCH(InsightsMath::MonthPair, pair);
        const QList<InsightsMain::MonthCount> months
            = {{"2024-12", 70}, {"2025-01", 30}, {"2025-02", 5}, {"2025-03", 1}, {"2025-03", 9}};
        QCOMPARE(InsightsMath::thisAndLastMonth(months, now, QTimeZone(zone)), pair);
    }
};

QTEST_GUILESS_MAIN(TestInsightsMathCalendar)
#include "tst_insightsmathcalendar.moc"
