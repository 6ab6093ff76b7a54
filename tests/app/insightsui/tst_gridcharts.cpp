#include "insightsfixture.h"
#include "insightsui/charttexts.h"
#include "insightsui/heatyearchart.h"
#include "insightsui/squaregrid.h"
#include "insightsui/weekgridchart.h"
#include "testsupport.h"
#include "ui/elidedtext.h"
#include "ui/palette.h"
#include "uitest.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace mavix;
using ChartPicking::GridSpot;

Q_DECLARE_METATYPE(std::optional<GridSpot>)

namespace {

const InsightsMain &realistic()
{
    static const InsightsMain main = *test::realisticInsights().main;
    return main;
}

HeatData heat(const QString &year)
{
    return HeatData(year, realistic().days);
}

QList<QList<qint64>> zeros()
{
    return QList<QList<qint64>>(7, QList<qint64>(24, 0));
}

// A chart in a window of its own.
template<typename Chart>
struct Stage
{
    QWidget window;
    Chart *chart = new Chart;
    explicit Stage(int width = 760)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(chart);
        layout->addStretch();
        window.resize(width, 260);
    }
};

// The centre of a square, in the grid's coordinates.
QPoint squareCentre(const SquareGrid *grid, int col, int row)
{
    const PlotMapper mapper = grid->mapper();
    return QPointF(mapper.xPosition(col), mapper.yPosition(6 - row)).toPoint();
}

// The grid is a child of the chart or of its scroll area; either way a QWidget to send events to.
QWidget *widget(const SquareGrid *grid)
{
    return const_cast<SquareGrid *>(grid);
}

} // namespace

class TestGridCharts : public QObject
{
    Q_OBJECT

    test::StillMotion still;
    test::Sheet sheet;

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { sheet.save(QStringLiteral("sheet-insights-grids"), 2); }

    // 2022 runs from a Saturday to a Saturday: its first and last columns have empty places.
    void dayAtSpot_data()
    {
        QTest::addColumn<std::optional<GridSpot>>("spot");
        QTest::addColumn<QString>("date");
        QTest::newRow("1 January") << std::optional(GridSpot {0, 5}) << "2022-01-01";
        QTest::newRow("2 January, a Sunday") << std::optional(GridSpot {0, 6}) << "2022-01-02";
        QTest::newRow("the Monday after") << std::optional(GridSpot {1, 0}) << "2022-01-03";
        QTest::newRow("before 1 January") << std::optional(GridSpot {0, 4}) << "";
        QTest::newRow("31 December") << std::optional(GridSpot {52, 5}) << "2022-12-31";
        QTest::newRow("after 31 December") << std::optional(GridSpot {52, 6}) << "";
        QTest::newRow("past the last column") << std::optional(GridSpot {53, 0}) << "";
        QTest::newRow("above Monday") << std::optional(GridSpot {10, -1}) << "";
        QTest::newRow("left of the grid") << std::optional(GridSpot {-1, 3}) << "";
        QTest::newRow("nothing under the pointer") << std::optional<GridSpot>() << "";
    }

    void dayAtSpot()
    {
        QFETCH(std::optional<GridSpot>, spot);
        QFETCH(QString, date);
        const auto day = HeatYearChart::dayAt(HeatData("2022", {}), spot);
        QCOMPARE(day ? day->date : QString(), date);
    }

    void squareAtSpot_data()
    {
        QTest::addColumn<std::optional<GridSpot>>("spot");
        QTest::addColumn<int>("id");
        QTest::newRow("Monday midnight") << std::optional(GridSpot {0, 0}) << 0;
        QTest::newRow("Tuesday 14:00") << std::optional(GridSpot {14, 1}) << 38;
        QTest::newRow("Sunday 23:00") << std::optional(GridSpot {23, 6}) << 167;
        QTest::newRow("hour 24") << std::optional(GridSpot {24, 0}) << -1;
        QTest::newRow("below Sunday") << std::optional(GridSpot {3, 7}) << -1;
        QTest::newRow("above Monday") << std::optional(GridSpot {3, -1}) << -1;
    }

    void squareAtSpot()
    {
        QFETCH(std::optional<GridSpot>, spot);
        QFETCH(int, id);
        const auto square = WeekGridChart::squareAt(WeekData(realistic().grid), spot);
        QCOMPARE(square ? square->id : -1, id);
        QVERIFY(!WeekGridChart::squareAt(WeekData(), spot)); // no cells, nothing to pick
    }

    void heatCaption_data()
    {
        QTest::addColumn<std::optional<HeatData::Cell>>("day");
        QTest::addColumn<QString>("caption");
        const auto day = [](qint64 n) {
            HeatData::Cell cell;
            cell.date = QStringLiteral("2024-03-05");
            cell.n = n;
            return std::optional(cell);
        };
        QTest::newRow("none keeps the line") << std::optional<HeatData::Cell>() << " ";
        QTest::newRow("nothing") << day(0) << "Mar 5, 2024: nothing saved";
        QTest::newRow("one") << day(1) << "Mar 5, 2024: 1 saved";
        QTest::newRow("plain count") << day(1500) << "Mar 5, 2024: 1500 saved";
    }

    void heatCaption()
    {
        QFETCH(std::optional<HeatData::Cell>, day);
        QFETCH(QString, caption);
        QCOMPARE(ChartTexts::heatCaption(day), caption);
    }

    // The charts' counted texts: the heat map's label over one day of n saves, the week grid's
    // sentence over one square of n saves, a year's caption with n dead links.
    void countTextsAgreeWithTheirNouns_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("texts");
        const QString open = ". Open the year →";
        QTest::newRow("0") << 0
                           << QStringList {"2024: 0 saves on 0 days", "",
                                           "2024: 5,000 saved" + open};
        QTest::newRow("1") << 1
                           << QStringList {"2024: 1 save on 1 day",
                                           "Busiest: Tuesdays around 14:00. From 1 save with a "
                                           "real time of day.",
                                           "2024: 5,000 saved, 1 link now gone" + open};
        QTest::newRow("2") << 2
                           << QStringList {"2024: 2 saves on 1 day",
                                           "Busiest: Tuesdays around 14:00. From 2 saves with a "
                                           "real time of day.",
                                           "2024: 5,000 saved, 2 links now gone" + open};
        QTest::newRow("1,000") << 1000
                               << QStringList {"2024: 1,000 saves on 1 day",
                                               "Busiest: Tuesdays around 14:00. From 1,000 saves "
                                               "with a real time of day.",
                                               "2024: 5,000 saved, 1,000 links now gone" + open};
    }
    void countTextsAgreeWithTheirNouns()
    {
        QFETCH(int, n);
        QFETCH(QStringList, texts);
        QList<QList<qint64>> grid = zeros();
        grid[1][14] = n;
        const InsightsMain::YearSummary year {QStringLiteral("2024"), 5000, n, {}};
        QCOMPARE(
            (QStringList {ChartTexts::heatLabel(QStringLiteral("2024"),
                                                HeatData(QStringLiteral("2024"),
                                                         {{QStringLiteral("2024-03-05"), n}})),
                          ChartTexts::weekSentence(WeekData(grid)), ChartTexts::yearCaption(year)}),
            texts);
    }

    void weekTexts_data()
    {
        QTest::addColumn<QList<QList<qint64>>>("grid");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("sentence");
        QList<QList<qint64>> tuesday = zeros();
        tuesday[1][14] = 1204;
        QList<QList<qint64>> midnight = zeros();
        midnight[2][0] = 3;
        QTest::newRow("peak on Tuesday") << tuesday << "When you save. Peak: Tue around 14:00."
                                         << "Busiest: Tuesdays around 14:00. From 1,204 saves "
                                            "with a real time of day.";
        QTest::newRow("peak at midnight")
            << midnight << "When you save. Peak: Wed around 0:00."
            << "Busiest: Wednesdays around 0:00. From 3 saves with a real time of day.";
        QTest::newRow("all zeros") << zeros() << "When you save"
                                   << "";
        QTest::newRow("not 7 by 24") << QList<QList<qint64>> {{1, 2}} << "When you save"
                                     << "";
    }

    void weekTexts()
    {
        QFETCH(QList<QList<qint64>>, grid);
        QFETCH(QString, label);
        QFETCH(QString, sentence);
        Stage<WeekGridChart> stage;
        stage.chart->setData(WeekData(grid));
        test::render(&stage.window, false);
        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(stage.chart);
        QCOMPARE(chart->role(), QAccessible::Chart);
        QCOMPARE(chart->childCount(), 0);
        QCOMPARE(chart->text(QAccessible::Name), label);
        QCOMPARE(chart->text(QAccessible::Value), sentence);
        QCOMPARE(stage.chart->objectName(), QStringLiteral("insights.week"));
        QCOMPARE(stage.chart->grid()->isVisible(), !sentence.isEmpty());
        if (sentence.isEmpty())
            sheet.add(test::grab(&stage.window),
                      QStringLiteral("week, ") + QTest::currentDataTag());
    }

    void weekCaption()
    {
        WeekData::Cell last;
        last.day = 6;
        last.hour = 23;
        last.n = 2;
        QCOMPARE(ChartTexts::weekCaption(last), QStringLiteral("Sun 23:00\u201324:00: 2 saved"));
        QCOMPARE(ChartTexts::weekCaption(std::nullopt), QStringLiteral(" "));
    }

    void heatCaptionFollowsHover_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void heatCaptionFollowsHover()
    {
        QFETCH(bool, dark);
        Stage<HeatYearChart> stage;
        stage.chart->setYear("2024");
        stage.chart->setData(heat("2024"));
        test::render(&stage.window, dark);
        sheet.add(test::grab(&stage.window),
                  QStringLiteral("heat 2024, %1").arg(dark ? "dark" : "light"));
        QWidget *grid = widget(stage.chart->grid());

        // 1 January 2024 is a Monday: the top of the first column.
        QTest::mouseMove(grid, squareCentre(stage.chart->grid(), 0, 0));
        QCOMPARE(stage.chart->picked()->date, QStringLiteral("2024-01-01"));
        const QList<HeatData::Cell> days = heat("2024").cells;
        const HeatData::Cell busiest = *std::max_element(
            days.cbegin(), days.cend(), [](const auto &a, const auto &b) { return a.n < b.n; });
        QTest::mouseMove(grid, squareCentre(stage.chart->grid(), busiest.col, busiest.row));
        QCOMPARE(stage.chart->caption(), ChartTexts::heatCaption(busiest));
        QVERIFY(stage.chart->caption().endsWith(QStringLiteral(" saved")));
        sheet.add(test::grab(&stage.window),
                  QStringLiteral("heat, busiest day hovered, %1").arg(dark ? "dark" : "light"));
        MAVIX_COMPARE_COLOR(test::grab(grid).pixelColor(
                                squareCentre(stage.chart->grid(), busiest.col, busiest.row)),
                            heatColor(5).resolved(dark));

        test::leave(grid);
        QCOMPARE(stage.chart->caption(), QStringLiteral(" "));
        // A click picks the day, and it stays while the pointer rests.
        QTest::mouseClick(grid, Qt::LeftButton, {}, squareCentre(stage.chart->grid(), 1, 2));
        QCOMPARE(stage.chart->picked()->date, QStringLiteral("2024-01-10"));
        // What the click left queued (hover and paint events) has run by then.
        QVERIFY(test::queuedCallsRan(stage.chart));
        QCOMPARE(stage.chart->picked()->date, QStringLiteral("2024-01-10"));
    }

    void heatGridIsDrawnOnce()
    {
        Stage<HeatYearChart> stage;
        stage.chart->setYear("2024");
        stage.chart->setData(heat("2024"));
        const SquareGrid *grid = stage.chart->grid();
        test::PaintCount paints(widget(grid));
        test::render(&stage.window, false);
        const int drawn = paints.drawn();
        QCOMPARE(drawn, 1);
        for (int col = 0; col < 20; ++col)
            QTest::mouseMove(widget(grid), squareCentre(grid, col, col % 7));
        test::leave(widget(grid));
        QCOMPARE(paints.drawn(), drawn);

        stage.chart->setData(heat("2024")); // an equal record
        QCOMPARE(paints.drawn(), drawn);

        stage.window.setPalette(qtPalette(true)); // another appearance: drawn again
        QVERIFY(paints.drawn() > drawn);
    }

    void weekCaptionFollowsHover_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void weekCaptionFollowsHover()
    {
        QFETCH(bool, dark);
        Stage<WeekGridChart> stage(620);
        stage.chart->setData(WeekData(realistic().grid));
        test::render(&stage.window, dark);
        const SquareGrid *grid = stage.chart->grid();
        test::PaintCount paints(widget(grid));
        const int drawn = paints.drawn();

        QTest::mouseMove(widget(grid), squareCentre(grid, 14, 1));
        QCOMPARE(stage.chart->picked()->id, 38);
        QCOMPARE(stage.chart->caption(), ChartTexts::weekCaption(stage.chart->picked()));
        QVERIFY(stage.chart->caption().startsWith(QStringLiteral("Tue 14:00\u201315:00: ")));
        sheet.add(test::grab(&stage.window),
                  QStringLiteral("week, Tuesday 14:00 hovered, %1").arg(dark ? "dark" : "light"));

        // Above the top row, in the hour labels: nothing.
        QTest::mouseMove(widget(grid), QPoint(squareCentre(grid, 5, 0).x(), 2));
        QCOMPARE(stage.chart->caption(), QStringLiteral(" "));
        QTest::mouseMove(widget(grid), squareCentre(grid, 23, 6));
        QCOMPARE(stage.chart->picked()->id, 167);
        test::leave(widget(grid));
        QVERIFY(!stage.chart->picked());
        QTest::mouseClick(widget(grid), Qt::LeftButton, {}, squareCentre(grid, 0, 0));
        QCOMPARE(stage.chart->picked()->id, 0);
        QCOMPARE(paints.drawn(), drawn);
    }

    void heatStates_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("dataYear");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<bool>("empty");
        QTest::newRow("2024") << "2024"
                              << "2024"
                              << "2024: 1,062 saves on 247 days" << true << false << false;
        // The old year's totals are not read out under the new year.
        QTest::newRow("data of the year before") << "2024"
                                                 << "2023"
                                                 << "2024" << false << true << false;
        QTest::newRow("a year without dated saves")
            << "2019"
            << "2019"
            << "2019: 0 saves on 0 days" << true << false << false;
        QTest::newRow("not a year") << "someday"
                                    << "someday"
                                    << "someday: 0 saves on 0 days" << false << false << true;
    }

    void heatStates()
    {
        QFETCH(QString, year);
        QFETCH(QString, dataYear);
        QFETCH(QString, label);
        QFETCH(bool, grid);
        QFETCH(bool, placeholder);
        QFETCH(bool, empty);
        Stage<HeatYearChart> stage;
        stage.chart->setYear(year);
        stage.chart->setData(heat(dataYear));
        test::render(&stage.window, false);
        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(stage.chart);
        QCOMPARE(chart->text(QAccessible::Name), label);
        QCOMPARE(chart->childCount(), 0);
        QCOMPARE(stage.chart->objectName(), QStringLiteral("insights.heat"));
        QCOMPARE(stage.chart->grid()->isVisible(), grid);
        if (placeholder)
            QCOMPARE(stage.chart->height(), HeatYearChart::placeholderHeight);
        const QImage image = test::grab(&stage.window);
        if (placeholder || empty)
            sheet.add(image, QStringLiteral("heat, ") + QTest::currentDataTag());
        const bool emptyShown = std::any_of(
            stage.chart->children().cbegin(), stage.chart->children().cend(), [](QObject *child) {
                auto *label = qobject_cast<ElidedText *>(child);
                return label && label->isVisible()
                    && label->text() == QStringLiteral("No dated saves this year.");
            });
        QCOMPARE(emptyShown, empty);
    }

    void compactHeatMapScrolls()
    {
        Stage<HeatYearChart> stage(360);
        stage.chart->setYear("2024");
        stage.chart->setData(heat("2024"));
        stage.chart->setCompact(true);
        test::render(&stage.window, false);
        const QScrollArea *scroll = stage.chart->scrollArea();
        QVERIFY(scroll->isVisible());
        QCOMPARE(stage.chart->grid()->width(), HeatYearChart::compactWidth);
        QVERIFY(scroll->isAncestorOf(stage.chart->grid()));
        QCOMPARE(scroll->horizontalScrollBar()->value(), 0);
        sheet.add(test::grab(&stage.window), QStringLiteral("heat, compact"));

        QWidget *viewport = scroll->viewport();
        const QPointF inside(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent wheel(inside, viewport->mapToGlobal(inside), QPoint(), QPoint(-240, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QVERIFY(scroll->horizontalScrollBar()->value() > 0);
        sheet.add(test::grab(&stage.window), QStringLiteral("heat, compact, scrolled"));

        // Hover still picks through the scrolled grid.
        QTest::mouseMove(widget(stage.chart->grid()), squareCentre(stage.chart->grid(), 40, 3));
        QCOMPARE(stage.chart->picked()->col, 40);

        stage.chart->setCompact(false);
        test::grab(&stage.window);
        QVERIFY(!scroll->isVisible());
        QVERIFY(!scroll->isAncestorOf(stage.chart->grid()));
        QCOMPARE(stage.chart->grid()->width(), stage.chart->width());
    }
};

QTEST_MAIN(TestGridCharts)
#include "tst_gridcharts.moc"
