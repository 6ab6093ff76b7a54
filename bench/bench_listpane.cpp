// How the list pane's rows scale with the list, measured as turns of the GUI thread's event loop
// (one frame is 16.7 ms): scrolling an offscreen pane through 1,000 and 100,000 rows; stepping
// the selection through 1,000 rows (with and without the preview beside them), 10,000 and
// 100,000; appending a page to 100,000 rows, and taking a row out of them and putting it back
// (archive, then undo); stepping the sidebar's cursor through 2,000 lines and the find view's
// selection through 500 search results; and the row delegate's paint and sizeHint per row. Each
// figure is printed beside its goal at the end, so that a short run shows a miss in its log. A turn
// is timed in the GUI thread's CPU time, which other work on a shared machine does not inflate.

#include "appcore/appmodel.h"
#include "appcore/sidebarlines.h"
#include "client/sessionstore.h"
#include "core/settings.h"
#include "find/searchresultslist.h"
#include "item/previewpane.h"
#include "library/itemlistview.h"
#include "library/itemrowdelegate.h"
#include "library/listrowsview.h"
#include "library/sidebarlinesmodel.h"
#include "library/sidebarrowdelegate.h"
#include "loopbackservice.h"
#include "pagedservice.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"
#include "turntiming.h"
#include "ui/palette.h"

#include <QApplication>
#include <QBoxLayout>
#include <QJsonDocument>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace mavix;

namespace {

using bench::longestTurnOf;
using bench::quarterFrameMs;
using bench::report;
using bench::TurnTimer;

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
        bench::settle();
    }

    ItemListView &rows() { return *view->rows(); }

    QTemporaryDir cacheRoot;
    MemorySettings settings;
    bench::PagedService service;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ListModel> list;
    std::unique_ptr<ListRowsView> view;
};

using bench::frameMs;
// The mean turn of a selection step: a quick repeat of Down must cost a small part of a frame.
constexpr double stepMeanGoalMs = 0.5;

// Counts the paint events of the widgets it watches and the area they asked to paint.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            Painted &painted = counts[watched->objectName().isEmpty()
                                          ? std::string(watched->metaObject()->className())
                                          : watched->objectName().toStdString()];
            ++painted.events;
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                painted.pixels += double(rect.width()) * rect.height();
        }
        return false;
    }
    struct Painted
    {
        int events = 0;
        double pixels = 0;
    };
    std::map<std::string, Painted> counts;
};

// Shows a list view over the model as the app's list views are set up: no frame, no horizontal
// scroll bar, scrolled by pixels.
void showListView(QListView &view, QAbstractItemModel &model, QAbstractItemDelegate &delegate,
                  QSize size)
{
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(size);
    view.show();
    QCoreApplication::processEvents();
}

std::string rowsName(qint64 rows)
{
    return rows >= 1000 ? std::to_string(rows / 1000) + "k" : std::to_string(rows);
}

void BM_ScrollPane(benchmark::State &state)
{
    const qint64 rows = state.range(0);
    Pane pane(rows, rows);
    QScrollBar *bar = pane.rows().verticalScrollBar();
    double longest = 0;
    for (auto _ : state) {
        // Forty steps of a page down from somewhere in the middle, each a turn with its paint.
        bar->setValue(bar->maximum() / 2);
        bench::settle();
        for (int step = 0; step < 40; ++step) {
            const TurnTimer turn;
            bar->setValue(bar->value() + pane.rows().viewport()->height());
            pane.rows().viewport()->repaint();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.ms());
        }
    }
    report(state, "scroll " + rowsName(rows) + " rows, longest turn", longest, quarterFrameMs);
}
BENCHMARK(BM_ScrollPane)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A page of 50 appended to `rows` loaded rows, as the view asks for it at the end.
void BM_AppendPages(benchmark::State &state)
{
    const qint64 rows = state.range(0);
    Pane pane(rows + 100000, rows);
    double longest = 0;
    PaintCounter counter;
    pane.rows().viewport()->installEventFilter(&counter);
    for (auto _ : state)
        longest = std::max(longest, longestTurnOf([&] { (void)pane.list->loadMore(); }));
    for (const auto &[name, painted] : counter.counts)
        std::printf("  %s: %d paints, %.0f px in all\n", name.c_str(), painted.events,
                    painted.pixels);
    report(state, "append a page to " + rowsName(rows) + " rows, longest turn", longest,
           quarterFrameMs);
}
BENCHMARK(BM_AppendPages)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

// The selected row deep in `rows` loaded rows taken out (archive, trash) and put back (undo),
// each with the turns it causes.
void BM_RemoveRow(benchmark::State &state)
{
    const qint64 rows = state.range(0);
    Pane pane(rows, rows);
    const QString id = pane.list->rows().at(rows / 2).id;
    pane.list->setSelection(id);
    bench::settle();
    double removal = 0;
    double putBack = 0;
    for (auto _ : state) {
        std::optional<ListModel::RemovedRow> removed;
        removal = std::max(removal, longestTurnOf([&] { removed = pane.list->remove(id); }));
        putBack = std::max(putBack, longestTurnOf([&] {
                               pane.list->putBack(removed->row, removed->index);
                               pane.list->setSelection(id);
                           }));
    }
    report(state, "remove a row of " + rowsName(rows) + ", longest turn", removal, quarterFrameMs);
    report(state, "put a row back into " + rowsName(rows) + ", longest turn", putBack,
           quarterFrameMs);
}
BENCHMARK(BM_RemoveRow)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

// A thousand steps of the selection down the rows, a step per turn as the arrow key makes
// them, ending at the last row; with the preview (second argument 1) beside the rows, as the
// list pane lays it out, or without (0).
void BM_StepSelection(benchmark::State &state)
{
    const qint64 rows = state.range(0);
    const bool preview = state.range(1) != 0;
    constexpr int steps = 1000;
    Pane pane(rows, rows);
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
    bench::settle();
    PaintCounter counter;
    for (QWidget *widget : panel.findChildren<QWidget *>())
        widget->installEventFilter(&counter);
    const QString first = pane.list->rows().at(std::max<qint64>(0, rows - steps)).id;
    double longest = 0;
    double total = 0;
    int turns = 0;
    for (auto _ : state) {
        pane.list->setSelection(first);
        bench::settle();
        for (int step = 1; step < steps; ++step) {
            const TurnTimer turn;
            pane.list->move(1);
            QCoreApplication::processEvents();
            const double ms = turn.ms();
            longest = std::max(longest, ms);
            total += ms;
            ++turns;
        }
    }
    // What a step repaints, widget by widget (the viewport's rows, the scroll bar when it moved).
    for (const auto &[name, painted] : counter.counts)
        std::printf("  %s: %.2f paints, %.0f px a step\n", name.c_str(),
                    double(painted.events) / std::max(1, turns),
                    painted.pixels / std::max(1, turns));
    // The view goes with the panel; the pane must not delete it again.
    pane.view.release();
    const std::string name
        = "step through " + rowsName(rows) + " rows" + (preview ? " with the preview" : "");
    report(state, name + ", mean turn", turns > 0 ? total / turns : 0, stepMeanGoalMs);
    report(state, name + ", longest turn", longest, frameMs);
}
BENCHMARK(BM_StepSelection)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A sidebar of `lines` topic and folder lines (half each) in a view made as the sidebar pane
// makes its own (a QListView, which lays every line out again on each change of a line), with the
// keyboard's cursor stepped down through 500 of them, a step per turn, each brought into view as
// the pane does.
void BM_StepSidebar(benchmark::State &state)
{
    const int lines = int(state.range(0));
    QList<Folder> folders;
    QList<SidebarTopic> topics;
    for (int i = 0; i < lines / 2; ++i) {
        folders << Folder {
            QStringLiteral("F%1").arg(i), QStringLiteral("Folder %1").arg(i), std::nullopt, i, {}};
        topics << SidebarTopic {
            QStringLiteral("T%1").arg(i), QStringLiteral("Topic %1").arg(i), i, {}};
    }
    SidebarLinesModel model;
    model.setLines(SidebarLines::folderRows(folders, {}) + SidebarLines::topicRows(topics, {}));
    SidebarRowDelegate delegate;
    QListView view;
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setResizeMode(QListView::Adjust);
    showListView(view, model, delegate, {260, 760});
    double longest = 0;
    double total = 0;
    int turns = 0;
    for (auto _ : state) {
        for (int row = 0; row < 500; ++row) {
            const TurnTimer turn;
            SidebarHighlight highlight;
            highlight.cursor = model.item(row).stop;
            highlight.strong = true;
            model.setHighlight(highlight);
            view.scrollTo(model.index(row), QAbstractItemView::EnsureVisible);
            QCoreApplication::processEvents();
            const double ms = turn.ms();
            longest = std::max(longest, ms);
            total += ms;
            ++turns;
        }
    }
    const std::string name = "sidebar cursor step through " + rowsName(lines) + " lines";
    report(state, name + ", mean turn", turns > 0 ? total / turns : 0, quarterFrameMs);
    report(state, name + ", longest turn", longest, quarterFrameMs);
}
BENCHMARK(BM_StepSidebar)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A full search's answer of `hits` results, shaped like the sample rows.
QByteArray searchAnswer(int hits)
{
    SearchResponse answer;
    answer.searchId = QStringLiteral("s1");
    for (const BrowseRow &row : bench::sampleRows(hits)) {
        SearchResult result;
        result.id = row.id;
        const QString site = *row.siteKey;
        result.title = *row.title;
        result.gist = *row.gist;
        result.site = site;
        result.url = QStringLiteral("https://") + site + QStringLiteral("/") + row.id;
        answer.results << result;
    }
    return QJsonDocument(answer.toJson()).toJson(QJsonDocument::Compact);
}

// `hits` results of a full search, answered over loopback and decoded by the real client, in
// the find view's results list, with the selection stepped down through them a step per turn
// (the list brings each into view itself).
void BM_StepSearchResults(benchmark::State &state)
{
    const int hits = int(state.range(0));
    bench::LoopbackService service;
    service.answer("/api/search", searchAnswer(hits));
    QTemporaryDir cacheRoot;
    MemorySettings settings;
    AppModelSetup setup;
    setup.origin = service.origin();
    setup.sessionStore = std::make_shared<MemorySessionStore>(QStringLiteral("tok"));
    setup.deviceStore = std::make_shared<MemoryDeviceIDStore>();
    setup.cacheBase = cacheRoot.path();
    AppModel model(setup, settings);
    SearchModel &search = model.search();
    search.setText(QStringLiteral("something"));
    search.submit();
    while (search.hits().size() < hits || search.busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    SearchResultsList view(model, true, [](const Hit &) {});
    view.resize(640, 560);
    view.show();
    bench::settle();
    double longest = 0;
    double total = 0;
    int turns = 0;
    for (auto _ : state) {
        search.setSelection(0);
        QCoreApplication::processEvents();
        for (int step = 1; step < hits; ++step) {
            const TurnTimer turn;
            search.move(1);
            QCoreApplication::processEvents();
            const double ms = turn.ms();
            longest = std::max(longest, ms);
            total += ms;
            ++turns;
        }
    }
    const std::string name = "search results step through " + std::to_string(hits) + " hits";
    report(state, name + ", mean turn", turns > 0 ? total / turns : 0, quarterFrameMs);
    report(state, name + ", longest turn", longest, quarterFrameMs);
}
BENCHMARK(BM_StepSearchResults)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(2);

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
    return bench::runOffscreen(argc, argv);
}
