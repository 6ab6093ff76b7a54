/*
 * Pins down how HeatData turns a year string and a map of day strings to counts into one cell per
 * day, set in week columns whose row 0 is Monday. A cell is reached by its place in the year,
 * counting from 0, so the tests work out indexes from month lengths. Each _data slot supplies the
 * rows for the test of the same name, which runs once per row. The tests build their own HeatData
 * and share no state.
 */
#include "insightsfixture.h"
#include "insightsui/heatdata.h"

#include <QTest>

using namespace mavix;

using Days = QMap<QString, qint64>;

class TestHeatData : public QObject
{
    Q_OBJECT

private slots:
    void notAYearGivesNoCells_data()
    {
        QTest::addColumn<QString>("year");
        QTest::newRow("word") << QStringLiteral("this year");
        QTest::newRow("empty") << QString();
        QTest::newRow("trailing letters") << QStringLiteral("2024a");
        // The text is a valid number, but QDate knows no year 0, so being readable as an integer
        // isn't enough to give a year cells.
        QTest::newRow("zero") << QStringLiteral("0");
    }
    void notAYearGivesNoCells()
    {
        QFETCH(QString, year);
        const HeatData data(year, Days {{QStringLiteral("2024-01-01"), 4}});
        // The string is kept as given even when it names no year, while everything worked out from
        // it stays empty.
        QCOMPARE(data.year, year);
        QVERIFY(data.cells.isEmpty());
        QCOMPARE(data.cols, 0);
        QVERIFY(data.months.isEmpty());
        QCOMPARE(data.total, 0);
        QCOMPARE(data.activeDays, 0);
    }

    // 1 January of each weekday, leap years and others.
    void shapeOfTheYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("cols");
        QTest::newRow("2024 leap, Monday") << QStringLiteral("2024") << 0 << 366 << 53;
        QTest::newRow("2019 Tuesday") << QStringLiteral("2019") << 1 << 365 << 53;
        QTest::newRow("2025 Wednesday") << QStringLiteral("2025") << 2 << 365 << 53;
        QTest::newRow("2015 Thursday") << QStringLiteral("2015") << 3 << 365 << 53;
        QTest::newRow("2016 leap, Friday") << QStringLiteral("2016") << 4 << 366 << 53;
        QTest::newRow("2022 Saturday") << QStringLiteral("2022") << 5 << 365 << 53;
        QTest::newRow("2023 Sunday") << QStringLiteral("2023") << 6 << 365 << 53;
        // Columns are (firstRow + days) / 7 rounded up: 6 + 366 = 372 needs 54. The 2028 row has 5
        // + 366 = 371, exactly 53 full weeks.
        QTest::newRow("2012 leap, Sunday") << QStringLiteral("2012") << 6 << 366 << 54;
        QTest::newRow("2028 leap, Saturday") << QStringLiteral("2028") << 5 << 366 << 53;
    }
    void shapeOfTheYear()
    {
        QFETCH(QString, year);
        QFETCH(int, firstRow);
        QFETCH(int, days);
        QFETCH(int, cols);
        const HeatData data(year, {});
        QCOMPARE(data.cells.size(), days);
        QCOMPARE(data.cols, cols);
        QCOMPARE(data.cells.first().date, year + QStringLiteral("-01-01"));
        QCOMPARE(data.cells.first().col, 0);
        QCOMPARE(data.cells.first().row, firstRow);
        QCOMPARE(data.cells.last().date, year + QStringLiteral("-12-31"));
        QCOMPARE(data.cells.last().col, cols - 1);
        // The first Monday after 1 January opens column 1.
        const int firstMonday = (7 - firstRow) % 7;
        // For 2025 firstRow is 2, so firstMonday is 5, which is 6 January. A year that starts on a
        // Monday gives 0, and that cell belongs to column 0, so it is left out here.
        if (firstMonday > 0) {
            QCOMPARE(data.cells[firstMonday].col, 1);
            QCOMPARE(data.cells[firstMonday].row, 0);
        }
        for (int i = 0; i < data.cells.size(); ++i)
            QCOMPARE(data.cells[i].id, i);
    }

    // Each month's label stands in the column of its 1st.
    void monthColumns_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QList<int>>("columns"); // of January … December
        // The column is (firstRow + days before the month) / 7: March 2024 has (0 + 60) / 7 = 8,
        // February 2023 has (6 + 31) / 7 = 5.
        QTest::newRow("2024") << QStringLiteral("2024")
                              << QList<int> {0, 4, 8, 13, 17, 21, 26, 30, 34, 39, 43, 47};
        QTest::newRow("2023") << QStringLiteral("2023")
                              << QList<int> {0, 5, 9, 13, 18, 22, 26, 31, 35, 39, 44, 48};
    }
    void monthColumns()
    {
        QFETCH(QString, year);
        QFETCH(QList<int>, columns);
        const HeatData data(year, {});
        QCOMPARE(data.months.size(), 12);
        QCOMPARE(data.months.keys(), columns);
        QCOMPARE(data.months.value(0), QStringLiteral("Jan"));
        QCOMPARE(data.months.value(columns[8]), QStringLiteral("Sep"));
        QCOMPARE(data.months.value(columns[11]), QStringLiteral("Dec"));
    }

    void countsComeFromTheYearOnly()
    {
        // Three keys count. The neighbouring days of other years don't, and neither does 2024-3-7,
        // which falls in the year but lacks the two-digit month and day.
        const Days days {{QStringLiteral("2024-03-05"), 10}, {QStringLiteral("2024-03-06"), 10},
                         {QStringLiteral("2024-12-31"), 10}, {QStringLiteral("2023-12-31"), 99},
                         {QStringLiteral("2025-01-01"), 99}, {QStringLiteral("2024-3-7"), 99}};
        const HeatData data(QStringLiteral("2024"), days);
        QCOMPARE(data.total, 30);
        QCOMPARE(data.activeDays, 3);
        // January and February 2024 take indexes 0 to 59, so 5 March is 60 + 4.
        const HeatData::Cell &march5 = data.cells[31 + 29 + 4];
        QCOMPARE(march5.date, QStringLiteral("2024-03-05"));
        QCOMPARE(march5.n, 10);
        QVERIFY(march5.level > 0);
        const HeatData::Cell &march7 = data.cells[31 + 29 + 6];
        QCOMPARE(march7.n, 0);
        QCOMPARE(march7.level, 0);
    }

    void levelsFollowTheQuartersOfTheCounts()
    {
        Days days;
        for (int d = 1; d <= 9; ++d)
            days.insert(QString::asprintf("2024-02-%02d", d), d * d);
        const HeatData data(QStringLiteral("2024"), days);
        // Counts 1, 4, 9 … 81 give the thresholds 9, 25, 49, 81.
        const auto level = [&](int day) {
            return data.cells[31 + day - 1].level;
        };
        // A count equal to a threshold still belongs to that threshold's level: 9 gives 1, while
        // 16 gives 2, 36 gives 3 and 81 gives 4.
        QCOMPARE(level(1), 1);
        QCOMPARE(level(3), 1);
        QCOMPARE(level(4), 2);
        QCOMPARE(level(6), 3);
        QCOMPARE(level(8), 4);
        QCOMPARE(level(9), 4);
        QCOMPARE(level(10), 0);
    }

    void equalityComparesEveryField()
    {
        const Days days {{QStringLiteral("2024-05-01"), 2}};
        const HeatData a(QStringLiteral("2024"), days);
        QCOMPARE(a, HeatData(QStringLiteral("2024"), days));
        QVERIFY(a != HeatData(QStringLiteral("2024"), {}));
        HeatData otherYear = a;
        // Assigned directly, so the cells and totals stay those of 2024 and the year text alone
        // makes the difference.
        otherYear.year = QStringLiteral("+2024");
        QVERIFY(a != otherYear);
    }

    void realisticYear()
    {
        const InsightsResponse response = test::realisticInsights();
        QCOMPARE(response.decodeIssues, 0);
        // main is dereferenced below; a failed QVERIFY returns first.
        QVERIFY(response.main);
        const HeatData data(QStringLiteral("2024"), response.main->days);
        QCOMPARE(data.cells.size(), 366);
        QCOMPARE(data.months.size(), 12);
        QVERIFY(data.activeDays > 200);
        QVERIFY(std::any_of(data.cells.begin(), data.cells.end(),
                            [](const HeatData::Cell &cell) { return cell.level == 5; }));
    }
};

QTEST_GUILESS_MAIN(TestHeatData)
#include "tst_heatdata.moc"
