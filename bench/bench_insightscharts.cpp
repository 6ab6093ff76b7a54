// What the insights grids cost on screen at pixel ratio 2: drawing a full leap-year heat map and
// the week grid from cold (new data, so the kept pixmap cannot be used), and one hover step
// (the square under the pointer found and the caption set, the grid left as drawn). A frame at
// 60 Hz lasts 16.7 ms: a cold grid should stay within a quarter of it (4.2 ms), a hover step
// within a hundredth (0.17 ms).

#include "insightsui/heatyearchart.h"
#include "insightsui/squaregrid.h"
#include "insightsui/weekgridchart.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace mavix;

namespace {

// Every day of 2024 with a count that varies like a real library's, shifted by `seed` so that two
// seeds give two different records.
HeatData leapYear(int seed)
{
    QMap<QString, qint64> days;
    const QDate first(2024, 1, 1);
    for (int i = 0; i < 366; ++i)
        days.insert(first.addDays(i).toString(Qt::ISODate), (i * 7 + seed) % 23);
    return HeatData(QStringLiteral("2024"), days);
}

WeekData weekGrid(int seed)
{
    QList<QList<qint64>> grid;
    for (int day = 0; day < 7; ++day) {
        QList<qint64> hours;
        for (int hour = 0; hour < 24; ++hour)
            hours.append((day * 5 + hour * 3 + seed) % 40);
        grid.append(hours);
    }
    return WeekData(grid);
}

// Paints a widget as the window would, into an image of pixel ratio 2.
void paint(QWidget *widget)
{
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    widget->render(&painter);
}

template<typename Chart>
struct Shown
{
    Chart chart;
    explicit Shown(int width)
    {
        chart.resize(width, 400);
        chart.show();
        QCoreApplication::processEvents();
    }
    QWidget *grid() { return const_cast<SquareGrid *>(chart.grid()); }
};

void BM_HeatMapCold(benchmark::State &state)
{
    Shown<HeatYearChart> shown(760);
    shown.chart.setYear(QStringLiteral("2024"));
    const HeatData records[2] = {leapYear(0), leapYear(1)};
    int next = 0;
    for (auto _ : state) {
        shown.chart.setData(records[next]);
        next = 1 - next;
        paint(shown.grid());
    }
}
BENCHMARK(BM_HeatMapCold)->Unit(benchmark::kMillisecond);

void BM_WeekGridCold(benchmark::State &state)
{
    Shown<WeekGridChart> shown(620);
    const WeekData records[2] = {weekGrid(0), weekGrid(1)};
    int next = 0;
    for (auto _ : state) {
        shown.chart.setData(records[next]);
        next = 1 - next;
        paint(shown.grid());
    }
}
BENCHMARK(BM_WeekGridCold)->Unit(benchmark::kMillisecond);

// Moves between two squares far apart, so every step picks a new day and sets a new caption.
template<typename Chart>
void hover(benchmark::State &state, Chart &chart, QWidget *grid, const PlotMapper &mapper,
           QPointF a, QPointF b)
{
    int step = 0;
    for (auto _ : state) {
        const QPointF value = (step++ % 2) ? a : b;
        const QPointF at(mapper.xPosition(value.x()), mapper.yPosition(value.y()));
        QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &move);
        benchmark::DoNotOptimize(chart.picked());
    }
}

void BM_HeatMapHover(benchmark::State &state)
{
    Shown<HeatYearChart> shown(760);
    shown.chart.setYear(QStringLiteral("2024"));
    shown.chart.setData(leapYear(0));
    paint(shown.grid());
    hover(state, shown.chart, shown.grid(), shown.chart.grid()->mapper(), {3, 1}, {50, 5});
}
BENCHMARK(BM_HeatMapHover)->Unit(benchmark::kMicrosecond);

void BM_WeekGridHover(benchmark::State &state)
{
    Shown<WeekGridChart> shown(620);
    shown.chart.setData(weekGrid(0));
    paint(shown.grid());
    hover(state, shown.chart, shown.grid(), shown.chart.grid()->mapper(), {2, 5}, {21, 1});
}
BENCHMARK(BM_WeekGridHover)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
