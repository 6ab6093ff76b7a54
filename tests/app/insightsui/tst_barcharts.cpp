/*
 * Drives the year, month, kind and spark charts through real widgets and checks what a user would
 * meet: hover state, caption text, bar colours, opened years and accessible names. A typical test
 * builds a Stage, hands the chart its data, renders the window and only then sends pointer or key
 * events, since positions and colours are read from the laid-out plot. The rules for slices,
 * shares and segment widths are checked as plain functions, without a widget. Pictures taken along
 * the way gather in one sheet that is saved after the last test, while the realistic library saves
 * a sheet of its own for light and for dark.
 */
#include "insightsfixture.h"
#include "insightsui/barplot.h"
#include "insightsui/captionbubble.h"
#include "insightsui/chartpicking.h"
#include "insightsui/kindmixbar.h"
#include "insightsui/kindsbyyearchart.h"
#include "insightsui/monthbarschart.h"
#include "insightsui/sparkchart.h"
#include "insightsui/yearbarschart.h"
#include "ui/palette.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace mavix;
using YearSummary = InsightsMain::YearSummary;

namespace {

// Fills a summary by position: year, saves, dead links, kinds. A test that leaves out the last two
// gets a year with no dead links and no kinds.
YearSummary year(const QString &y, qint64 n, qint64 dead = 0, QMap<QString, qint64> kinds = {})
{
    return {y, n, dead, kinds};
}

// The counts are chosen for their edge cases: 2022 and 2024 tie at 1,204, 2023 and 2025 have no
// dead links, and the last year is also the smallest. Tests pick years by index, so the order
// matters.
QList<YearSummary> someYears()
{
    return {year("2021", 310, 4), year("2022", 1204, 37), year("2023", 860), year("2024", 1204, 2),
            year("2025", 95)};
}

// Consecutive years with rising counts: yearsFrom(2000, 2) gives 2000 with 10 and 2001 with 20. A
// count of 0 gives an empty list.
QList<YearSummary> yearsFrom(int first, int count)
{
    QList<YearSummary> years;
    for (int i = 0; i < count; ++i)
        years.append(year(QString::number(first + i), 10 * (i + 1)));
    return years;
}

// A chart in a window of its own, 480 wide.
template<typename Chart>
struct Stage
{
    QWidget window;
    // Starts without a parent. Adding it to the layout makes the window its parent, so the window
    // deletes it and the stage needs no destructor.
    Chart *chart = new Chart;
    Stage()
    {
        auto *layout = new QVBoxLayout(&window);
        // Margins of 10 on both sides turn the window's 500 into the chart's 480.
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(chart);
        // Takes the height left under the chart, which would otherwise be shared out to the chart
        // itself.
        layout->addStretch();
        window.resize(500, 300);
    }
};

// One entry per bar, in bar order. A bar without an annotation becomes an empty string, and a
// comparison can't tell that from an annotation that is empty.
QStringList annotations(const BarPlot *plot)
{
    QStringList found;
    for (const BarPlot::Bar &bar : plot->bars())
        found.append(bar.annotation.value_or(QString()));
    return found;
}

// The middle of month i's slot, in chart coordinates.
QPoint monthPoint(const MonthBarsChart *chart, int i)
{
    // Picks from the slots and not from the drawn bars, so a month with a count of 0 can still be
    // pointed at. The plot must be laid out first, and i must be below the number of bars.
    const QList<QRectF> areas
        = ChartPicking::barSlots(chart->plot()->mapper().plot, chart->plot()->bars().size());
    // Slots are measured inside the plot. Adding the plot's position moves the point into the
    // chart, which is where the mouse events are sent.
    return areas[i].center().toPoint() + chart->plot()->pos();
}

// The colour drawn in the middle of bar i.
QColor barColour(const BarPlot *plot, qsizetype i)
{
    // Grabbing takes a widget that isn't const, while the charts hand out their plot as const.
    const QImage image = test::grab(const_cast<BarPlot *>(plot));
    return image.pixelColor(plot->barRect(i).center().toPoint());
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before the
// tests and cleanupTestCase after them. A slot ending in _data fills the table of rows for the
// slot of the same name, which then runs once per row.
class TestBarCharts : public QObject
{
    Q_OBJECT

    test::StillMotion still;
    // Lives as long as the test object, so pictures from many tests end up in the same sheet.
    test::Sheet sheet;

private slots:
    // The expected texts group thousands with a comma, as in "1,204". Fixing the default locale
    // before the first test keeps the machine's own settings out of them.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { sheet.save(QStringLiteral("sheet-insights-bars"), 2); }

    void yearHoverShowsCaptionColourAndAnnotations()
    {
        Stage<YearBarsChart> stage;
        stage.chart->setYears(someYears());
        test::render(&stage.window, false);
        // With nothing hovered, the last year alone shows its count.
        QCOMPARE(annotations(stage.chart->plot()), QStringList({"", "", "", "", "95"}));
        QVERIFY(stage.chart->caption()->isHidden());

        test::enter(stage.chart->yearButtons()[1]);
        QCOMPARE(stage.chart->hover(), std::optional<QString>("2022"));
        QVERIFY(stage.chart->caption()->isVisible());
        QCOMPARE(stage.chart->caption()->text(),
                 QStringLiteral("2022: 1,204 saved, 37 links now gone. Open the year \u2192"));
        // The hovered bar gains its count and the last year keeps its own, so two bars are
        // annotated at once.
        QCOMPARE(annotations(stage.chart->plot()), QStringList({"", "1,204", "", "", "95"}));
        MAVIX_COMPARE_COLOR(barColour(stage.chart->plot(), 1), heatColor(5).resolved(false));
        // The neighbour keeps the resting colour, which shows that the highlight is for the
        // hovered bar and not for the whole plot.
        MAVIX_COMPARE_COLOR(barColour(stage.chart->plot(), 2),
                            kindColor(QStringLiteral("articles")).resolved(false));
        sheet.add(test::grab(&stage.window), QStringLiteral("years, 2022 hovered, light"));
    }

    void yearCaptionLeavesOutNoDeadLinks()
    {
        Stage<YearBarsChart> stage;
        stage.chart->setYears(someYears());
        test::render(&stage.window, true);
        // 2023 has 860 saves and 0 dead links, so the sentence about gone links drops out and the
        // rest of the caption stays.
        test::enter(stage.chart->yearButtons()[2]);
        QCOMPARE(stage.chart->caption()->text(),
                 QStringLiteral("2023: 860 saved. Open the year \u2192"));
        sheet.add(test::grab(&stage.window), QStringLiteral("years, 2023 hovered, dark"));
    }

    void movingToTheNextBarKeepsIt_data()
    {
        QTest::addColumn<bool>("leaveFirst");
        QTest::newRow("leave, then enter") << true;
        QTest::newRow("enter, then leave") << false;
    }

    void movingToTheNextBarKeepsIt()
    {
        // The leave event of the old bar may come before or after the enter event of the new one.
        // In the second order a late leave from 2021 must not clear the hover that 2022 has just
        // set.
        QFETCH(bool, leaveFirst);
        Stage<YearBarsChart> stage;
        stage.chart->setYears(someYears());
        test::render(&stage.window, false);
        const QList<QAbstractButton *> buttons = stage.chart->yearButtons();
        test::enter(buttons[0]);
        if (leaveFirst)
            test::leave(buttons[0]);
        test::enter(buttons[1]);
        if (!leaveFirst)
            test::leave(buttons[0]);
        QCOMPARE(stage.chart->hover(), std::optional<QString>("2022"));
        // This time the leave comes from the bar that is hovered, so it does clear the hover and
        // hide the caption.
        test::leave(buttons[1]);
        QCOMPARE(stage.chart->hover(), std::nullopt);
        QVERIFY(stage.chart->caption()->isHidden());
    }

    void keyboardFocusShowsTheYear()
    {
        Stage<YearBarsChart> stage;
        QStringList opened;
        stage.chart->setOnOpen([&](const QString &y) { opened.append(y); });
        stage.chart->setYears(someYears());
        test::render(&stage.window, false);
        // A widget gets the keyboard focus only in an active window, so this has to come before
        // setFocus.
        stage.window.activateWindow();
        QAbstractButton *button = stage.chart->yearButtons()[2];
        button->setFocus(Qt::TabFocusReason);
        // Focus sets the same hover state as the pointer does, so a keyboard user gets the year
        // too.
        QCOMPARE(stage.chart->hover(), std::optional<QString>("2023"));
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(opened, QStringList {"2023"});
        button->clearFocus();
        QCOMPARE(stage.chart->hover(), std::nullopt);
    }

    void clickOpensThatYear()
    {
        Stage<YearBarsChart> stage;
        QStringList opened;
        stage.chart->setOnOpen([&](const QString &y) { opened.append(y); });
        stage.chart->setYears(someYears());
        test::render(&stage.window, false);
        QAbstractButton *button = stage.chart->yearButtons()[3];
        // Bars are placed inside the plot and buttons inside the chart, so the bar is moved by the
        // plot's position before the two are compared. This ties button 3 to bar 3 before the
        // click relies on it.
        QVERIFY(stage.chart->plot()
                    ->barRect(3)
                    .translated(stage.chart->plot()->pos())
                    .intersects(button->geometry()));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened, QStringList {"2024"});
    }

    void openingFromAClickMayReplaceTheYears()
    {
        Stage<YearBarsChart> stage;
        // The callback replaces the years while the clicked button is still handling its click.
        // Deleting that button at once would pull it from under its own event handler.
        stage.chart->setOnOpen([&](const QString &) { stage.chart->setYears(yearsFrom(2000, 2)); });
        stage.chart->setYears(someYears());
        test::render(&stage.window, false);
        QTest::mouseClick(stage.chart->yearButtons()[0], Qt::LeftButton);
        // Deferred deletions normally wait for the event loop. Sending them here makes the old
        // buttons go now, so a crash from a late use would show inside this test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(stage.chart->yearButtons().size(), 2);
    }

    void yearAccessibility_data()
    {
        QTest::addColumn<QList<YearSummary>>("years");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("buttons");
        // 2022 and 2024 both have 1,204, and the label names 2022, so a later year must be
        // strictly greater to take over.
        QTest::newRow("tie goes to the earlier year")
            << someYears() << "Saves per year. Busiest: 2022 with 1,204."
            << QStringList {"2021, 310 saved, opens the year", "2022, 1,204 saved, opens the year",
                            "2023, 860 saved, opens the year", "2024, 1,204 saved, opens the year",
                            "2025, 95 saved, opens the year"};
        // A year with 0 saves can still be the busiest: the first one is named, not left out.
        QTest::newRow("all zero: the first")
            << QList {year("2020", 0), year("2021", 0)} << "Saves per year. Busiest: 2020 with 0."
            << QStringList {"2020, 0 saved, opens the year", "2021, 0 saved, opens the year"};
        // Without years there is nothing to call busiest, so the label ends after its first
        // sentence.
        QTest::newRow("no years") << QList<YearSummary>() << "Saves per year." << QStringList();
    }

    void yearAccessibility()
    {
        QFETCH(QList<YearSummary>, years);
        QFETCH(QString, label);
        QFETCH(QStringList, buttons);
        Stage<YearBarsChart> stage;
        stage.chart->setYears(years);
        test::render(&stage.window, false);
        // The row without years has no button to enter.
        if (!stage.chart->yearButtons().isEmpty())
            test::enter(stage.chart->yearButtons()[0]); // the caption shows, yet stays unread

        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(stage.chart);
        QCOMPARE(chart->text(QAccessible::Name), label);
        QCOMPARE(stage.chart->objectName(), QStringLiteral("insights.years"));
        QStringList names;
        // The expected names hold the buttons alone, so a visible caption among the children would
        // fail here. Asking for each child's index checks that both directions of the lookup
        // agree.
        for (int i = 0; i < chart->childCount(); ++i) {
            QAccessibleInterface *child = chart->child(i);
            QCOMPARE(child->role(), QAccessible::Button);
            QCOMPARE(chart->indexOfChild(child), i);
            names.append(child->text(QAccessible::Name));
        }
        QCOMPARE(names, buttons);
        // Asked on its own, the caption reads as nothing either.
        QAccessibleInterface *caption = QAccessible::queryAccessibleInterface(
            const_cast<CaptionBubble *>(stage.chart->caption()));
        QVERIFY(caption->state().invisible);
        QCOMPARE(caption->text(QAccessible::Name), QString());
        QCOMPARE(caption->childCount(), 0);
    }

    void yearAxisShortensPastTenYears_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Ten years, 2015 to 2024, keep four digits. The eleventh, 2025, makes all labels short:
        // an apostrophe and two digits.
        QTest::newRow("ten") << 10 << "2015"
                             << "2024";
        QTest::newRow("eleven") << 11 << "\u201915"
                                << "\u201925";
    }

    void yearAxisShortensPastTenYears()
    {
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        Stage<YearBarsChart> stage;
        stage.chart->setYears(yearsFrom(2015, count));
        QCOMPARE(stage.chart->plot()->bars().first().label, first);
        QCOMPARE(stage.chart->plot()->bars().last().label, last);
        stage.chart->setYears(yearsFrom(2015, count));
        if (count == 11)
            sheet.add(test::render(&stage.window, false), QStringLiteral("years, eleven"));
    }

    void yearScaleLeavesRoomForTheCount()
    {
        Stage<YearBarsChart> stage;
        stage.chart->setYears({year("2024", 100)});
        test::render(&stage.window, false);
        const PlotMapper mapper = stage.chart->plot()->mapper();
        // The axis ends 18% above the largest count, 100 * 1.18 = 118, which leaves space over the
        // tallest bar for its number.
        QCOMPARE(mapper.yMax, 118.0);
        stage.chart->setYears({});
        // With no years the maximum counts as 1, so the axis ends at 1.18 and never at 0, which
        // would leave nothing to divide by.
        QCOMPARE(stage.chart->plot()->mapper().yMax, 1.18);
    }

    void monthHoverFollowsThePointer()
    {
        Stage<MonthBarsChart> stage;
        const YearInsights year = test::realisticYear();
        stage.chart->setMonths(year.y, year.months);
        test::render(&stage.window, false);
        QVERIFY(stage.chart->caption()->isHidden());

        // Months count from 0, so index 2 is March.
        QTest::mouseMove(stage.chart, monthPoint(stage.chart, 2));
        QCOMPARE(stage.chart->hover(), std::optional(2));
        QCOMPARE(stage.chart->caption()->text(), QStringLiteral("Mar 2024: 178 saved"));
        MAVIX_COMPARE_COLOR(barColour(stage.chart->plot(), 2), heatColor(5).resolved(false));
        sheet.add(test::grab(&stage.window), QStringLiteral("months, March hovered, light"));

        // Goes straight from March to December with no leave event between, so the move itself
        // must hand the hover over and give March its resting colour back.
        QTest::mouseMove(stage.chart, monthPoint(stage.chart, 11));
        QCOMPARE(stage.chart->hover(), std::optional(11));
        QCOMPARE(stage.chart->caption()->text(), QStringLiteral("Dec 2024: 37 saved"));
        MAVIX_COMPARE_COLOR(barColour(stage.chart->plot(), 2),
                            kindColor("articles").resolved(false));

        // Below the plot, over the caption: off the chart.
        QTest::mouseMove(stage.chart, stage.chart->caption()->geometry().center());
        QCOMPARE(stage.chart->hover(), std::nullopt);
        // Hovers a month again first, so that the leave event has something to clear.
        QTest::mouseMove(stage.chart, monthPoint(stage.chart, 4));
        test::leave(stage.chart);
        QCOMPARE(stage.chart->hover(), std::nullopt);
        QVERIFY(stage.chart->caption()->isHidden());
    }

    void monthHoverInDark()
    {
        Stage<MonthBarsChart> stage;
        // Five months make five slots. February has 0 saves, so the slot has to answer the pointer
        // where there is no bar to hit.
        stage.chart->setMonths("2025", {4, 0, 9, 12, 1});
        test::render(&stage.window, true);
        QTest::mouseMove(stage.chart, monthPoint(stage.chart, 1));
        QCOMPARE(stage.chart->caption()->text(), QStringLiteral("Feb 2025: 0 saved"));
        sheet.add(test::grab(&stage.window),
                  QStringLiteral("months, five, February hovered, dark"));
    }

    void monthBars_data()
    {
        QTest::addColumn<QList<qint64>>("months");
        QTest::addColumn<int>("bars");
        QTest::addColumn<double>("top");
        // The thirteenth value gets no bar but still counts for the scale: 50 * 1.1 = 55, where
        // the twelve drawn months alone would give 12 * 1.1 = 13.2.
        QTest::newRow("thirteen: twelve drawn, all scaled")
            << QList<qint64> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50} << 12 << 55.0;
        QTest::newRow("five") << QList<qint64> {3, 0, 10, 2, 1} << 5 << 11.0;
        // An empty list scales as if its largest value were 1, hence 1.1.
        QTest::newRow("none") << QList<qint64>() << 0 << 1.1;
    }

    void monthBars()
    {
        QFETCH(QList<qint64>, months);
        QFETCH(int, bars);
        QFETCH(double, top);
        Stage<MonthBarsChart> stage;
        stage.chart->setMonths("2024", months);
        test::render(&stage.window, false);
        QCOMPARE(stage.chart->plot()->bars().size(), bars);
        // 50 * 1.1 is not exactly 55 in binary floating point, so the tops are compared with a
        // relative tolerance.
        QVERIFY(qFuzzyCompare(stage.chart->plot()->mapper().yMax, top));
        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(stage.chart);
        QCOMPARE(chart->childCount(), bars);
        if (bars > 0) {
            // The last slot is the one that a wrong slot count or width would shift the most.
            QTest::mouseMove(stage.chart, monthPoint(stage.chart, bars - 1));
            QCOMPARE(stage.chart->hover(), std::optional(bars - 1));
        }
    }

    void monthAccessibility()
    {
        Stage<MonthBarsChart> stage;
        const YearInsights year = test::realisticYear();
        stage.chart->setMonths(year.y, year.months);
        test::render(&stage.window, false);
        QTest::mouseMove(stage.chart, monthPoint(stage.chart, 0)); // the caption stays unread

        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(stage.chart);
        QCOMPARE(stage.chart->objectName(), QStringLiteral("insights.year.monthbars"));
        // The chart itself has no name. Its months carry the text, with the month as the name and
        // the count as the value.
        QCOMPARE(chart->text(QAccessible::Name), QString());
        QCOMPARE(chart->childCount(), 12);
        QAccessibleInterface *march = chart->child(2);
        QCOMPARE(march->text(QAccessible::Name), QStringLiteral("Mar 2024"));
        QCOMPARE(march->text(QAccessible::Value), QStringLiteral("178 saved"));
        QCOMPARE(chart->indexOfChild(march), 2);
        QCOMPARE(march->parent(), chart);
        QCOMPARE(chart->child(11)->text(QAccessible::Name), QStringLiteral("Dec 2024"));
        // childAt takes screen coordinates, so the point goes from the chart to the screen first.
        const QPoint middle = stage.chart->mapToGlobal(monthPoint(stage.chart, 2));
        QCOMPARE(chart->childAt(middle.x(), middle.y()), march);

        // March's interface is still held here after its month is gone. It must stay callable and
        // report itself as invalid, since a screen reader may hold on to one in the same way.
        stage.chart->setMonths("2024", {1, 2});
        QCOMPARE(chart->childCount(), 2);
        QVERIFY(!march->isValid());
    }

    void sparkLabel_data()
    {
        QTest::addColumn<SparkChart::Values>("values");
        QTest::addColumn<QString>("label");
        // Counts in this label have no thousands separator: 2000, unlike the 1,204 of the year
        // captions.
        QTest::newRow("two years") << SparkChart::Values {{"2023", 14}, {"2024", 2000}}
                                   << "2023: 14 new sites, 2024: 2000 new sites";
        // The singular is for exactly 1, and 0 takes the plural.
        QTest::newRow("one and none") << SparkChart::Values {{"2022", 1}, {"2023", 0}}
                                      << "2022: 1 new site, 2023: 0 new sites";
        QTest::newRow("none") << SparkChart::Values() << "";
    }

    void sparkLabel()
    {
        QFETCH(SparkChart::Values, values);
        QFETCH(QString, label);
        Stage<SparkChart> stage;
        // The wording comes in as a function, so the chart joins years and phrases without knowing
        // what is counted.
        stage.chart->setValues(values, InsightsWords::newSite);
        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(stage.chart);
        QCOMPARE(chart->text(QAccessible::Name), label);
        QCOMPARE(chart->childCount(), 0);
        if (!values.isEmpty())
            sheet.add(test::render(&stage.window, false), QStringLiteral("spark"));
    }

    // The library of the realistic fixture in every bar chart, light and dark, for people to
    // look at.
    void realisticLibrary_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void realisticLibrary()
    {
        QFETCH(bool, dark);
        // Copied by value, so the data doesn't depend on how long the fixture's result lives.
        const InsightsMain main = *test::realisticInsights().main;
        const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // A sheet of its own for each row. The appearance goes into the file name, so the dark row
        // doesn't overwrite the light one.
        test::Sheet realistic;

        Stage<YearBarsChart> years;
        years.chart->setYears(main.years);
        test::render(&years.window, dark);
        test::enter(years.chart->yearButtons()[4]);
        QCOMPARE(years.chart->caption()->text(),
                 QStringLiteral("2019: 449 saved, 108 links now gone. Open the year \u2192"));
        realistic.add(test::grab(&years.window), "years, 2019 hovered, " + appearance);
        years.window.hide(); // the pointer moves below reach the window on top

        Stage<MonthBarsChart> months;
        const YearInsights year = test::realisticYear();
        months.chart->setMonths(year.y, year.months);
        test::render(&months.window, dark);
        QTest::mouseMove(months.chart, monthPoint(months.chart, 6));
        QCOMPARE(months.chart->hover(), std::optional(6));
        realistic.add(test::grab(&months.window), "months of 2024, July hovered, " + appearance);

        Stage<KindsByYearChart> kinds;
        // The kinds chart takes years that kindsByYear has prepared, not the raw summaries the
        // year chart gets.
        kinds.chart->setYears(InsightsMath::kindsByYear(main.years));
        realistic.add(test::render(&kinds.window, dark), "kinds by year, " + appearance);

        Stage<SparkChart> spark;
        SparkChart::Values discovered;
        for (auto it = main.discovered.cbegin(); it != main.discovered.cend(); ++it)
            discovered.append({it.key(), it.value()});
        spark.chart->setValues(discovered, InsightsWords::newSite);
        realistic.add(test::render(&spark.window, dark), "new sites per year, " + appearance);

        Stage<KindMixBar> mix;
        mix.chart->setKinds(year.kinds);
        realistic.add(test::render(&mix.window, dark), "kind mix of 2024, " + appearance);
        realistic.save("sheet-insights-realistic-bars-" + appearance, 2);
    }

    void kindSlices_data()
    {
        using Slice = KindsByYearChart::Slice;
        QTest::addColumn<QList<YearSummary>>("years");
        QTest::addColumn<QList<Slice>>("slices");
        // Articles and videos have slots of their own and come in slot order. Papers and books
        // have none, so 3 + 2 fold into "other" with 5, placed last.
        QTest::newRow("slot order, others folded last")
            << QList {year("2024", 20, 0,
                           {{"videos", 4}, {"papers", 3}, {"articles", 9}, {"books", 2}})}
            << QList<Slice> {{"2024-articles", "2024", "articles", 9},
                             {"2024-videos", "2024", "videos", 4},
                             {"2024-other", "2024", "other", 5}};
        // 2023 has a kind, but its count is 0, so it yields no slice and the list starts with
        // 2024.
        QTest::newRow("a year of zeros adds nothing")
            << QList {year("2023", 0, 0, {{"code", 0}}), year("2024", 3, 0, {{"code", 3}})}
            << QList<Slice> {{"2024-code", "2024", "code", 3}};
    }

    void kindSlices()
    {
        QFETCH(QList<YearSummary>, years);
        QFETCH(QList<KindsByYearChart::Slice>, slices);
        QCOMPARE(KindsByYearChart::slices(years), slices);
    }

    void kindShares_data()
    {
        using Share = KindMixBar::Share;
        QTest::addColumn<QList<NameCount>>("kinds");
        QTest::addColumn<QList<Share>>("shares");
        QTest::newRow("none") << QList<NameCount>() << QList<Share>();
        // Kinds are present but their total is 0. The result is an empty list, and no percentage
        // is worked out from that total.
        QTest::newRow("only zeros")
            << QList<NameCount> {{"articles", 0}, {"code", 0}} << QList<Share>();
        QTest::newRow("one of one")
            << QList<NameCount> {{"videos", 1}} << QList<Share> {{"videos", 1, 100}};
        // Papers and books add up to 5 of 10, or 50%. "Other" comes last although its parts come
        // first in the input.
        QTest::newRow("papers and books are other")
            << QList<NameCount> {{"papers", 3}, {"books", 2}, {"code", 5}}
            << QList<Share> {{"code", 5, 50}, {"other", 5, 50}};
        // A third rounds to 33 three times, so the percentages add up to 99. They are not adjusted
        // to reach 100.
        QTest::newRow("each rounded on its own")
            << QList<NameCount> {{"apps", 1}, {"docs", 1}, {"shops", 1}}
            << QList<Share> {{"apps", 1, 33}, {"docs", 1, 33}, {"shops", 1, 33}};
    }

    void kindShares()
    {
        QFETCH(QList<NameCount>, kinds);
        QFETCH(QList<KindMixBar::Share>, shares);
        QCOMPARE(KindMixBar::shares(kinds), shares);
    }

    void kindSegmentWidths_data()
    {
        using Share = KindMixBar::Share;
        QTest::addColumn<QList<Share>>("shares");
        QTest::addColumn<QList<double>>("widths");
        // One segment has no neighbour and so no gap, and gets all of the 302.
        QTest::newRow("one kind takes the strip")
            << QList<Share> {{"code", 1, 100}} << QList<double> {302};
        // One gap of 2 leaves 300 to share out: 3 of 4 gives 225 and 1 of 4 gives 75.
        QTest::newRow("gaps come off first")
            << QList<Share> {{"articles", 3, 75}, {"code", 1, 25}} << QList<double> {225, 75};
        // The small share would be 300 / 10001, about 0.03, and is raised to 2. The large one
        // keeps its computed width of about 299.97 and gives nothing up for it.
        QTest::newRow("a tiny share keeps 2")
            << QList<Share> {{"articles", 10000, 100}, {"places", 1, 0}}
            << QList<double> {10000 * 300 / 10001.0, 2};
    }

    void kindSegmentWidths()
    {
        QFETCH(QList<KindMixBar::Share>, shares);
        QFETCH(QList<double>, widths);
        const QList<double> actual = KindMixBar::segmentWidths(shares, 302);
        // Comes before the loop, which indexes the actual widths by the expected count.
        QCOMPARE(actual.size(), widths.size());
        for (qsizetype i = 0; i < widths.size(); ++i)
            QVERIFY2(qFuzzyCompare(actual[i], widths[i]), qPrintable(QString::number(actual[i])));
    }

    void kindMixReadsAndTips_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void kindMixReadsAndTips()
    {
        QFETCH(bool, dark);
        Stage<KindMixBar> stage;
        // Leaves the chart 400 wide, narrow enough that nine legend entries need more than one
        // row.
        stage.window.resize(420, 120);
        stage.chart->setKinds(test::realisticInsights().main->kinds);
        const QImage image = test::render(&stage.window, dark);
        sheet.add(image, QStringLiteral("kind mix, %1").arg(dark ? "dark" : "light"));

        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(stage.chart);
        QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Share of saves by kind"));
        QStringList entries;
        for (int i = 0; i < chart->childCount(); ++i)
            entries.append(chart->child(i)->text(QAccessible::Name));
        QCOMPARE(entries,
                 QStringList({"Articles, 45%", "Apps, 5%", "Code, 16%", "Products, 3%", "Docs, 10%",
                              "Shops, 2%", "Videos, 18%", "Places, 1%", "Other, 0%"}));
        // The legend wraps inside the width.
        for (QWidget *item : stage.chart->legendItems())
            QVERIFY(item->geometry().right() < stage.chart->width());
        // The last entry lies lower than the first, so the legend really did wrap and the width
        // check wasn't met by a single row.
        QVERIFY(stage.chart->legendItems().last()->y() > stage.chart->legendItems().first()->y());

        // Videos, the seventh segment, starts after six segments and their gaps.
        QWidget *strip = const_cast<QWidget *>(stage.chart->strip());
        // Worked out from the strip's real width with the function the table test checks, so the
        // point below follows the layout.
        const QList<double> widths
            = KindMixBar::segmentWidths(stage.chart->shares(), strip->width());
        // Six widths and six gaps of 2 lie before segment 6, counted from 0. Half its own width
        // more reaches its middle, clear of the gaps on both sides.
        const double start = std::accumulate(widths.begin(), widths.begin() + 6, 0.0) + 6 * 2;
        const QPoint inside(int(start + widths[6] / 2), strip->height() / 2);
        MAVIX_COMPARE_COLOR(test::grab(strip).pixelColor(inside),
                            kindColor("videos").resolved(dark));
        // Sent straight to the strip, so the test doesn't wait for the delay before a tooltip. The
        // event needs both the local and the screen position.
        QHelpEvent help(QEvent::ToolTip, inside, strip->mapToGlobal(inside));
        QApplication::sendEvent(strip, &help);
        QCOMPARE(QToolTip::text(), QStringLiteral("Videos: 934 (18%)"));
        // The application has one tooltip for all widgets, so it is hidden before the next row
        // asks for its text.
        QToolTip::hideText();
    }

    void kindMixWithoutKinds()
    {
        Stage<KindMixBar> stage;
        // A kind with 0 saves gives no share and so no child, yet the chart keeps its name.
        stage.chart->setKinds({{"articles", 0}});
        test::render(&stage.window, false);
        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(stage.chart);
        QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Share of saves by kind"));
        QCOMPARE(chart->childCount(), 0);
        stage.chart->setKinds({{"code", 2}});
        // The interface fetched before the change is asked again, so its children must follow the
        // chart's current kinds.
        QCOMPARE(chart->childCount(), 1);
        QCOMPARE(chart->child(0)->text(QAccessible::Name), QStringLiteral("Code, 100%"));
    }

    void kindsByYearStacksShares()
    {
        Stage<KindsByYearChart> stage;
        // 2023 adds up to 0 and gets no bar, so bar 0 is 2024 and bar 1 is 2025. Their totals of
        // 12 and 4 differ on purpose.
        stage.chart->setYears({year("2023", 0, 0, {{"code", 0}}),
                               year("2024", 12, 0, {{"articles", 9}, {"videos", 3}}),
                               year("2025", 4, 0, {{"papers", 4}})});
        const QImage image = test::render(&stage.window, false);
        sheet.add(image, QStringLiteral("kinds by year"));
        const BarPlot *plot = stage.chart->plot();
        QCOMPARE(plot->bars().size(), 2); // 2023 has nothing to stack
        // Both bars fill the plot's height, whatever their counts.
        QCOMPARE(plot->barRect(0).top(), plot->barRect(1).top());
        const QImage drawn = test::grab(const_cast<BarPlot *>(plot));
        const QRectF bar = plot->barRect(0);
        // Articles are 9 of 12, the lower 75% of the bar, so a point 30% up from the bottom is
        // well inside them.
        MAVIX_COMPARE_COLOR(drawn.pixelColor(bar.center().x(), bar.bottom() - bar.height() * 0.3),
                            kindColor("articles").resolved(false));
        // Videos are 3 of 12, the upper 25%, so a point 10% down from the top falls in them.
        MAVIX_COMPARE_COLOR(drawn.pixelColor(bar.center().x(), bar.top() + bar.height() * 0.1),
                            kindColor("videos").resolved(false));
        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(stage.chart);
        QCOMPARE(chart->text(QAccessible::Name),
                 QStringLiteral("Kinds saved each year, as shares"));
        QCOMPARE(chart->childCount(), 0);
    }
};

// Provides a main function that creates the application the widgets need. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestBarCharts)
#include "tst_barcharts.moc"
