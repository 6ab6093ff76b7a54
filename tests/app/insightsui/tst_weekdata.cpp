/*
 * Feeds WeekData grids of counts, 7 days by 24 hours, and checks the flat list of cells, the total
 * and the peak it derives from them. A grid goes in through the constructor and the results are
 * read straight from the fields, so the tests share no state and need no order. A grid of another
 * shape must give the same as a default WeekData. The last two tests take a prepared response and
 * the word tables, whose weekdays start on Monday as the rows do.
 */
#include "insightsfixture.h"
#include "insightsui/chartwords.h"
#include "insightsui/weekdata.h"

#include <QTest>

using namespace mavix;

namespace {

using Grid = QList<QList<qint64>>;

// The rows start as shared copies of one list. QList detaches on write, so setting input[0][1]
// changes that row alone.
Grid grid(int rows, int hours, qint64 value = 0)
{
    return Grid(rows, QList<qint64>(hours, value));
}

} // namespace

class TestWeekData : public QObject
{
    Q_OBJECT

private slots:
    void wrongShapeGivesNoCells_data()
    {
        QTest::addColumn<Grid>("input");
        Grid shortRow = grid(7, 24, 3);
        // Both odd rows sit past the first one while the row count stays 7, so checking only the
        // outer size or the first row would let them through.
        shortRow[4].removeLast();
        Grid longRow = grid(7, 24, 3);
        longRow[6].append(9);
        QTest::newRow("a row of 23") << shortRow;
        QTest::newRow("a row of 25") << longRow;
        QTest::newRow("6 rows") << grid(6, 24, 3);
        QTest::newRow("8 rows") << grid(8, 24, 3);
        QTest::newRow("empty") << Grid {};
        QTest::newRow("7 empty rows") << grid(7, 0);
    }
    void wrongShapeGivesNoCells()
    {
        QFETCH(Grid, input);
        const WeekData data(input);
        QVERIFY(data.cells.isEmpty());
        QCOMPARE(data.total, 0);
        QCOMPARE(data.peak, (InsightsMath::WeekPeak {0, 0, 0}));
        // Equality leaves the peak out, which is why the peak has its own comparison above.
        QCOMPARE(data, WeekData());
    }

    void cellsRunMondayFirstHourByHour()
    {
        Grid input = grid(7, 24);
        input[0][1] = 2; // Monday 1:00
        input[6][23] = 7; // Sunday 23:00
        const WeekData data(input);
        QCOMPARE(data.cells.size(), 168);
        // The id is day * 24 + hour: Sunday 23:00 is 6 * 24 + 23 = 167.
        for (int i = 0; i < 168; ++i) {
            QCOMPARE(data.cells[i].id, i);
            QCOMPARE(data.cells[i].day, i / 24);
            QCOMPARE(data.cells[i].hour, i % 24);
        }
        QCOMPARE(data.cells[1].n, 2);
        QCOMPARE(data.cells[167].n, 7);
        QCOMPARE(data.cells[167].level, 5);
        QCOMPARE(data.total, 9);
    }

    void allZerosHaveNoPeak()
    {
        const WeekData data(grid(7, 24));
        // Checked first because all_of also passes on an empty list.
        QCOMPARE(data.cells.size(), 168);
        QVERIFY(std::all_of(data.cells.begin(), data.cells.end(),
                            [](const WeekData::Cell &cell) { return cell.level == 0; }));
        QCOMPARE(data.total, 0);
        QCOMPARE(data.peak, (InsightsMath::WeekPeak {0, 0, 0}));
    }

    void peakIsTheFirstLargest_data()
    {
        QTest::addColumn<QList<QList<int>>>("cells"); // {day, hour, n}
        QTest::addColumn<InsightsMath::WeekPeak>("peak");
        // The order of writing into the grid does not matter. Monday 9:00 is cell 9 and Tuesday
        // 8:00 is cell 32, so a search going hour by hour across the days would pick the wrong
        // one.
        QTest::newRow("Monday 9:00 before Tuesday 8:00")
            << QList<QList<int>> {{1, 8, 5}, {0, 9, 5}} << InsightsMath::WeekPeak {0, 9, 5};
        QTest::newRow("Monday 8:00 before Monday 9:00")
            << QList<QList<int>> {{0, 9, 5}, {0, 8, 5}} << InsightsMath::WeekPeak {0, 8, 5};
        QTest::newRow("a larger later cell wins")
            << QList<QList<int>> {{0, 0, 5}, {6, 23, 6}} << InsightsMath::WeekPeak {6, 23, 6};
        // The untouched zeros are larger than -4, so the largest count is 0 and the peak stays
        // empty.
        QTest::newRow("negative counts are no peak")
            << QList<QList<int>> {{2, 2, -4}} << InsightsMath::WeekPeak {0, 0, 0};
    }
    void peakIsTheFirstLargest()
    {
        QFETCH(QList<QList<int>>, cells);
        QFETCH(InsightsMath::WeekPeak, peak);
        Grid input = grid(7, 24);
        for (const QList<int> &cell : cells)
            input[cell[0]][cell[1]] = cell[2];
        QCOMPARE(WeekData(input).peak, peak);
    }

    void levelsScaleToTheLargest()
    {
        Grid input = grid(7, 24);
        input[2][14] = 1000;
        input[3][3] = 1;
        input[4][4] = 500;
        const WeekData data(input);
        QCOMPARE(data.cells[2 * 24 + 14].level, 5);
        // 1 against a largest of 1000 must still show as level 1: only a count of zero may look
        // empty here.
        QCOMPARE(data.cells[3 * 24 + 3].level, 1);
        QCOMPARE(data.cells[4 * 24 + 4].level, 3);
        QCOMPARE(data.cells[0].level, 0);
    }

    void equalityIgnoresOnlyThePeak()
    {
        Grid input = grid(7, 24, 1);
        WeekData a(input);
        WeekData b(input);
        b.peak = {3, 3, 3};
        QCOMPARE(a, b);
        b.cells[5].level = 4;
        QVERIFY(a != b);
        WeekData c(input);
        // The real total is 168, one for each cell.
        c.total = 1;
        QVERIFY(a != c);
    }

    void realisticGridHasAPeakAtItsLargestCell()
    {
        const InsightsResponse response = test::realisticInsights();
        QVERIFY(response.main);
        const WeekData data(response.main->grid);
        QCOMPARE(data.cells.size(), 168);
        // max_element returns the first of equal cells, and the size check above keeps it from
        // returning end().
        const auto largest = std::max_element(
            data.cells.begin(), data.cells.end(),
            [](const WeekData::Cell &a, const WeekData::Cell &b) { return a.n < b.n; });
        QCOMPARE(data.peak.n, largest->n);
        QCOMPARE(largest->level, 5);
        QCOMPARE(data.cells[data.peak.weekday * 24 + data.peak.hour].n, data.peak.n);
    }

    void wordTables()
    {
        QCOMPARE(monthAbbreviations().size(), 12);
        QCOMPARE(monthAbbreviations().at(2), QStringLiteral("Mar"));
        QCOMPARE(weekdayAbbreviations().first(), QStringLiteral("Mon"));
        QCOMPARE(weekdayAbbreviations().size(), 7);
        QCOMPARE(weekdayNames().last(), QStringLiteral("Sunday"));
    }
};

QTEST_GUILESS_MAIN(TestWeekData)
#include "tst_weekdata.moc"
