#include "insightsui/chartpicking.h"

#include <QTest>

using namespace mavix;
using ChartPicking::GridSpot;

Q_DECLARE_METATYPE(std::optional<GridSpot>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// A grid of 53 week columns and 7 rows, 13 pixels a square, behind 26 pixels of row labels and
// 16 of column labels: every half-way point between two centres falls on a whole pixel.
PlotMapper weekColumns()
{
    return {QRectF(26, 16, 53 * 13, 7 * 13), -0.5, 52.5, -0.5, 6.5};
}

// Where the centre of a square lies, and points a fraction of a square away from it.
QPointF centre(double col, double row)
{
    return {26 + (col + 0.5) * 13, 16 + (row + 0.5) * 13};
}

} // namespace

class TestChartPicking : public QObject
{
    Q_OBJECT

private slots:
    void mapperRoundTrips()
    {
        const PlotMapper mapper {QRectF(10, 20, 200, 100), 0, 50, 0, 4};
        QCOMPARE(mapper.xPosition(0), 10.0);
        QCOMPARE(mapper.xPosition(50), 210.0);
        QCOMPARE(mapper.yPosition(0), 120.0); // the domain's minimum sits at the bottom
        QCOMPARE(mapper.yPosition(4), 20.0);
        QCOMPARE(*mapper.xValue(mapper.xPosition(17.25)), 17.25);
        QCOMPARE(*mapper.yValue(mapper.yPosition(-3)), -3.0); // outside extends the scale
        const PlotMapper flat {QRectF(0, 0, 0, 100), 0, 1, 0, 1};
        QVERIFY(!flat.xValue(0));
        const PlotMapper noSpan {QRectF(0, 0, 100, 100), 0, 1, 2, 2};
        QVERIFY(!noSpan.yValue(5));
    }

    void gridSpot_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<std::optional<GridSpot>>("expected");

        QTest::newRow("centre of the first square")
            << centre(0, 0) << std::optional(GridSpot {0, 0});
        QTest::newRow("centre of Sunday in week 10")
            << centre(10, 6) << std::optional(GridSpot {10, 6});
        QTest::newRow("gap, nearer the left square")
            << centre(0.45, 3) << std::optional(GridSpot {0, 3});
        QTest::newRow("gap, nearer the right square")
            << centre(0.55, 3) << std::optional(GridSpot {1, 3});
        QTest::newRow("gap, nearer the upper row")
            << centre(4, 2.45) << std::optional(GridSpot {4, 2});
        QTest::newRow("gap, nearer the lower row")
            << centre(4, 2.55) << std::optional(GridSpot {4, 3});
        // Half-way points round away from zero: right in x, up (towards Monday) in y.
        QTest::newRow("half-way between two columns")
            << QPointF(26 + 13, centre(0, 1).y()) << std::optional(GridSpot {1, 1});
        QTest::newRow("half-way between Monday and Tuesday")
            << QPointF(centre(2, 0).x(), 16 + 13) << std::optional(GridSpot {2, 0});
        QTest::newRow("left edge of the plot is half-way to column -1")
            << QPointF(26, centre(0, 0).y()) << std::optional(GridSpot {-1, 0});
        QTest::newRow("above the plot") << QPointF(100, 10) << std::optional(GridSpot {5, -1});
        QTest::newRow("far left of the plot")
            << QPointF(-40, centre(0, 5).y()) << std::optional(GridSpot {-6, 5});
        QTest::newRow("below the plot")
            << QPointF(40, 16 + 7 * 13 + 10) << std::optional(GridSpot {1, 7});
    }

    void gridSpot()
    {
        QFETCH(QPointF, point);
        QFETCH(std::optional<GridSpot>, expected);
        QCOMPARE(ChartPicking::gridSpotAt(weekColumns(), point), expected);
    }

    void gridSpotNeedsAPlot()
    {
        const PlotMapper none {QRectF(), -0.5, 52.5, -0.5, 6.5};
        QCOMPARE(ChartPicking::gridSpotAt(none, QPointF(10, 10)), std::nullopt);
    }

    void roundingIsDefinedEverywhere()
    {
        QCOMPARE(ChartPicking::roundHalfAway(2.5), 3);
        QCOMPARE(ChartPicking::roundHalfAway(-2.5), -3);
        QCOMPARE(ChartPicking::roundHalfAway(std::numeric_limits<double>::quiet_NaN()), 0);
        QVERIFY(ChartPicking::roundHalfAway(std::numeric_limits<double>::infinity()) > 1e9);
    }

    void month_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<qsizetype>("entries");
        QTest::addColumn<std::optional<int>>("expected");

        // The plot runs from x 10 to 130.
        QTest::newRow("12: left edge") << 10.0 << qsizetype(12) << std::optional(0);
        QTest::newRow("12: end of the first slot") << 19.9 << qsizetype(12) << std::optional(0);
        QTest::newRow("12: start of the second slot") << 20.0 << qsizetype(12) << std::optional(1);
        QTest::newRow("12: last slot") << 129.9 << qsizetype(12) << std::optional(11);
        QTest::newRow("12: right edge") << 130.0 << qsizetype(12) << std::optional<int>();
        // Truncation toward zero gives the first month to less than one slot left of the plot.
        QTest::newRow("12: half a slot left") << 5.0 << qsizetype(12) << std::optional(0);
        QTest::newRow("12: more than a slot left") << -1.0 << qsizetype(12) << std::optional<int>();
        QTest::newRow("5: slots of 24") << 10.0 + 4 * 24 + 1 << qsizetype(5) << std::optional(4);
        QTest::newRow("5: past the fifth") << 10.0 + 5 * 24 << qsizetype(5) << std::optional<int>();
        QTest::newRow("13: twelve slots") << 129.0 << qsizetype(13) << std::optional(11);
        QTest::newRow("none") << 50.0 << qsizetype(0) << std::optional<int>();
    }

    void month()
    {
        QFETCH(double, x);
        QFETCH(qsizetype, entries);
        QFETCH(std::optional<int>, expected);
        QCOMPARE(ChartPicking::monthAt(QRectF(10, 0, 120, 100), x, entries), expected);
    }

    void monthSlotsAreAtLeastOnePixel()
    {
        // 6 pixels for 12 months: slots of 1, so only the first 6 can be reached.
        QCOMPARE(ChartPicking::monthAt(QRectF(0, 0, 6, 10), 5.5, 12), std::optional(5));
        QCOMPARE(ChartPicking::monthAt(QRectF(0, 0, 6, 10), 7, 12), std::optional(7));
    }

    void barSlots_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QList<QRectF>>("expected");
        QTest::newRow("none") << qsizetype(0) << QList<QRectF>();
        QTest::newRow("one") << qsizetype(1) << QList<QRectF> {QRectF(0, 10, 300, 150)};
        QTest::newRow("three centred on their bands")
            << qsizetype(3)
            << QList<QRectF> {QRectF(0, 10, 100, 150), QRectF(100, 10, 100, 150),
                              QRectF(200, 10, 100, 150)};
    }

    void barSlots()
    {
        QFETCH(qsizetype, count);
        QFETCH(QList<QRectF>, expected);
        QCOMPARE(ChartPicking::barSlots(QRectF(0, 10, 300, 150), count), expected);
    }
};

QTEST_APPLESS_MAIN(TestChartPicking)
#include "tst_chartpicking.moc"
