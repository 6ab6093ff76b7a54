// How the list pane's rows scale with the list: scrolling an offscreen pane through 1,000 and
// 100,000 rows, and appending pages to a list of 100,000, measured as the longest turn of the
// GUI thread's event loop (one frame is 16.7 ms); and the row delegate's paint and sizeHint per
// row. The longest scrolling turn should barely grow with the rows: the ratio of the two sizes
// is printed at the end. Stepping the selection through 1,000 rows with and without the preview
// beside them should stay within a frame too; that ratio is printed as well.

#include "appcore/appmodel.h"
#include "client/sessionstore.h"
#include "core/settings.h"
#include "item/previewpane.h"
#include "library/itemlistview.h"
#include "library/itemrowdelegate.h"
#include "library/listrowsview.h"
#include "pagedservice.h"
#include "state/listmodel.h"
#include "ui/palette.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace mavix;

namespace {

// An app model that never reaches a service (the rows come from PagedService), and an
// offscreen pane of rows over a list of `loaded` rows out of `total`.
struct Pane
{
    Pane(qint64 total, qint64 loaded)
        : service(bench::sampleRows(total), loaded, 50)
    {
        AppModelSetup setup;
        setup.origin = QUrl(QStringLiteral("http://127.0.0.1:9"));
        setup.sessionStore = std::make_shared<MemorySessionStore>(QStringLiteral("tok"));
        setup.deviceStore = std::make_shared<MemoryDeviceIDStore>();
        setup.cacheBase = cacheRoot.path();
        model = std::make_unique<AppModel>(setup, settings);
        list = std::make_unique<ListModel>(ViewID::everything(), service, std::nullopt, nullptr,
                                           Clock::Duration::zero());
        (void)list->refresh();
        view = std::make_unique<ListRowsView>(*model, *list);
        view->resize(900, 700);
        view->show();
        settle();
    }

    // Runs the event loop until nothing is pending; the longest single turn in ms.
    double settle()
    {
        double longest = 0;
        for (int quiet = 0; quiet < 3;) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            const double ms = double(turn.nsecsElapsed()) / 1e6;
            longest = std::max(longest, ms);
            quiet = ms < 0.05 ? quiet + 1 : 0;
        }
        return longest;
    }

    ItemListView &rows() { return *view->rows(); }

    QTemporaryDir cacheRoot;
    MemorySettings settings;
    bench::PagedService service;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ListModel> list;
    std::unique_ptr<ListRowsView> view;
};

std::map<qint64, double> longestScrollTurn;

void BM_ScrollPane(benchmark::State &state)
{
    const qint64 rows = state.range(0);
    Pane pane(rows, rows);
    QScrollBar *bar = pane.rows().verticalScrollBar();
    double longest = 0;
    for (auto _ : state) {
        // Forty steps of a page down from somewhere in the middle, each a turn with its paint.
        bar->setValue(bar->maximum() / 2);
        pane.settle();
        for (int step = 0; step < 40; ++step) {
            QElapsedTimer turn;
            turn.start();
            bar->setValue(bar->value() + pane.rows().viewport()->height());
            pane.rows().viewport()->repaint();
            QCoreApplication::processEvents();
            longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
        }
    }
    longestScrollTurn[rows] = longest;
    state.counters["longest_turn_ms"] = longest;
    state.counters["rows"] = double(pane.list->rows().size());
}
BENCHMARK(BM_ScrollPane)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AppendPages(benchmark::State &state)
{
    const qint64 rows = state.range(0);
    Pane pane(rows + 100000, rows);
    double longest = 0;
    for (auto _ : state) {
        (void)pane.list->loadMore();
        longest = std::max(longest, pane.settle());
    }
    state.counters["longest_turn_ms"] = longest;
    state.counters["rows"] = double(pane.list->rows().size());
}
std::map<qint64, double> longestStepTurn;

// One step of the selection down the rows per turn, from the first row to the last, as the
// arrow key does it; with the preview (argument 1) beside the rows, as the list pane lays it
// out, or without (0).
void BM_StepSelection(benchmark::State &state)
{
    const bool preview = state.range(0) != 0;
    Pane pane(1000, 1000);
    QWidget panel;
    panel.resize(1300, 700);
    auto *row = new QHBoxLayout(&panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    pane.view->setParent(&panel);
    row->addWidget(pane.view.get(), 1);
    if (preview) {
        auto *previewPane = new PreviewPane(
            *pane.model, *pane.list, [] { return 1300.0; }, &panel);
        previewPane->setFixedWidth(520);
        row->addWidget(previewPane);
    }
    panel.show();
    pane.settle();
    double longest = 0;
    double total = 0;
    int turns = 0;
    for (auto _ : state) {
        pane.list->setSelection(std::nullopt);
        pane.settle();
        for (int step = 0; step < 1000; ++step) {
            QElapsedTimer turn;
            turn.start();
            pane.list->move(1);
            QCoreApplication::processEvents();
            const double ms = double(turn.nsecsElapsed()) / 1e6;
            longest = std::max(longest, ms);
            total += ms;
            ++turns;
        }
    }
    // The view goes with the panel; the pane must not delete it again.
    pane.view.release();
    longestStepTurn[preview ? 1 : 0] = longest;
    state.counters["longest_turn_ms"] = longest;
    state.counters["mean_turn_ms"] = turns > 0 ? total / turns : 0;
}
BENCHMARK(BM_StepSelection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_AppendPages)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DelegatePaint(benchmark::State &state)
{
    Pane pane(1000, 1000);
    ItemRowDelegate *delegate = pane.rows().rowDelegate();
    QImage image(900, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 900, 38);
    option.palette = qtPalette(false);
    int row = 0;
    for (auto _ : state) {
        delegate->paint(&painter, option, pane.rows().model()->index(row, 0));
        row = (row + 1) % 1000;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DelegatePaint);

void BM_DelegateSizeHint(benchmark::State &state)
{
    Pane pane(1000, 1000);
    ItemRowDelegate *delegate = pane.rows().rowDelegate();
    QStyleOptionViewItem option;
    int row = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(delegate->sizeHint(option, pane.rows().model()->index(row, 0)));
        row = (row + 1) % 1000;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DelegateSizeHint);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (longestScrollTurn.contains(1000) && longestScrollTurn.contains(100000)
        && longestScrollTurn[1000] > 0)
        std::printf("longest scrolling turn, 100,000 rows / 1,000 rows: %.2f\n",
                    longestScrollTurn[100000] / longestScrollTurn[1000]);
    if (longestStepTurn.contains(0) && longestStepTurn.contains(1) && longestStepTurn[0] > 0)
        std::printf("longest selection step, with the preview / without: %.2f\n",
                    longestStepTurn[1] / longestStepTurn[0]);
    return 0;
}
