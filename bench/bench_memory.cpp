// Resident memory at a heavy user's size: the main window signed in at the sample service with
// 10,000 rows of Everything loaded, against a bare Qt Widgets window of the same size in the
// same run. Prints the ratio (the goal is at most 2) and what each loaded row costs. Figures
// from a sanitizer build are inflated by the sanitizer's own memory: measure a release build.

#include "awaittask.h"
#include "endtoendfixture.h"

#include "shell/mainwindow.h"
#include "state/listmodel.h"
#include "updates/appupdater.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace mavix;

namespace {

// The pages this process keeps in memory now, in bytes (/proc/self/statm's second field).
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(::sysconf(_SC_PAGESIZE)) : 0;
}

// Runs the event loop until a few turns in a row find nothing to do.
void settleEvents()
{
    for (int quiet = 0; quiet < 3;) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quiet = turn.nsecsElapsed() < 50'000 ? quiet + 1 : 0;
    }
}

bool waitUntil(const std::function<bool()> &done, std::chrono::seconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

struct Figures
{
    double bareBytes = 0;
    double loadedBytes = 0;
    double bytesPerRow = 0;
    qsizetype rows = 0;
};
std::optional<Figures> measured;

void BM_MainWindowResidentMemory(benchmark::State &state)
{
    // MAVIX_BENCH_MEMORY_ROWS overrides the row count: CI's brief run of every benchmark takes
    // fewer rows, since seeding the sample service dominates the run's time.
    const int rowsOverride = qEnvironmentVariableIntValue("MAVIX_BENCH_MEMORY_ROWS");
    const qsizetype wanted = rowsOverride > 0 ? rowsOverride : state.range(0);
    for (auto _ : state) {
        Figures figures;
        {
            QMainWindow bare;
            bare.setCentralWidget(new QWidget);
            bare.resize(MainWindow::defaultSize);
            bare.show();
            settleEvents();
            figures.bareBytes = residentBytes();
        }

        // Everything holds the active saves that are not rated adult: about five in six of
        // the seeded ones, so a fifth more are seeded.
        test::SampleService::Options options;
        options.items = wanted * 6 / 5;
        test::EndToEndFixture fixture(options);
        if (!fixture.isRunning()) {
            state.SkipWithError(qPrintable(fixture.failure()));
            return;
        }
        fixture.signIn(QStringLiteral("heavy@example.com"));
        const std::unique_ptr<AppModel> model = fixture.makeModel();
        AppUpdater updater {AppUpdater::Setup {}};
        MainWindow window(*model, updater);
        window.show();
        ListModel &everything = model->list(ViewID::everything());
        if (!waitUntil([&] { return !everything.loading() && !everything.rows().isEmpty(); },
                       std::chrono::seconds(60))) {
            state.SkipWithError("Everything did not load");
            return;
        }
        settleEvents();
        const double firstBytes = residentBytes();
        const qsizetype firstRows = everything.rows().size();
        while (everything.hasMore() && everything.rows().size() < wanted
               && !everything.nextPageError())
            test::await(everything.loadMore());
        settleEvents();
        figures.loadedBytes = residentBytes();
        const qsizetype rows = everything.rows().size();
        figures.bytesPerRow
            = rows > firstRows ? (figures.loadedBytes - firstBytes) / double(rows - firstRows) : 0;

        figures.rows = rows;
        state.counters["rows"] = double(rows);
        state.counters["bare_MiB"] = figures.bareBytes / (1024 * 1024);
        state.counters["loaded_MiB"] = figures.loadedBytes / (1024 * 1024);
        state.counters["ratio"] = figures.loadedBytes / figures.bareBytes;
        state.counters["bytes_per_row"] = figures.bytesPerRow;
        measured = figures;
    }
}
BENCHMARK(BM_MainWindowResidentMemory)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (measured && measured->bareBytes > 0)
        std::printf("resident memory, main window with %lld rows / bare window: %.2f (goal: at "
                    "most 2); %.0f bytes per row\n",
                    static_cast<long long>(measured->rows),
                    measured->loadedBytes / measured->bareBytes, measured->bytesPerRow);
    return 0;
}
