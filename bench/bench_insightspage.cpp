// What a new insights answer costs the Home page when the service has not rebuilt the insights
// (the same computedAt, a new live count): the page built once from the realistic answer takes
// answers that alternate between two live counts, and each is applied and laid out (not
// painted). It should stay within a quarter of a 60 Hz frame (4.2 ms), and neither the heat map
// nor the week grid may be computed again: the counters say how often they were. In a sanitizer
// build, run it with ASAN_OPTIONS=max_malloc_fill_size=0:quarantine_size_mb=0, or the
// sanitizer's filling of every allocation is most of what is measured.

#include "appcore/appmodel.h"
#include "client/sessionstore.h"
#include "core/settings.h"
#include "insightsfixture.h"
#include "insightsui/insightsbody.h"
#include "records/insightsresponse.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace mavix;

namespace {

InsightsResponse withLive(QJsonObject answer, int newSince)
{
    answer.insert(QStringLiteral("live"), QJsonObject {{QStringLiteral("newSince"), newSince}});
    return InsightsResponse::decode(QJsonValue(answer));
}

void BM_NewAnswerSameBuild(benchmark::State &state)
{
    QTemporaryDir cacheRoot;
    MemorySettings settings;
    AppModelSetup setup;
    setup.origin = QUrl(QStringLiteral("http://127.0.0.1:9"));
    setup.sessionStore = std::make_shared<MemorySessionStore>(QStringLiteral("tok"));
    setup.deviceStore = std::make_shared<MemoryDeviceIDStore>();
    setup.cacheBase = cacheRoot.path();
    AppModel model(setup, settings);

    const QJsonObject answer = bench::insightsFixture(QStringLiteral("main-realistic.json"));
    const InsightsResponse answers[2] = {withLive(answer, 4), withLive(answer, 5)};
    const QDateTime now(QDate(2025, 6, 16), QTime(10, 0), Qt::UTC);
    InsightsBody body(model, {});
    body.resize(1000, 3000);
    body.setAnswer(answers[0], now);
    // Laid out as on screen, but not painted: the painting of a 3000-point window is the
    // window system's cost, the same for every answer.
    body.setAttribute(Qt::WA_DontShowOnScreen);
    body.show();
    QCoreApplication::processEvents();
    // Copies share the cells of the records they copy; records computed again have their own.
    const InsightsBody::ViewState before = body.viewState();

    int next = 1;
    for (auto _ : state) {
        body.setAnswer(answers[next], now);
        next = 1 - next;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    state.counters["heatRebuilt"]
        = body.viewState().heat.cells.constData() != before.heat.cells.constData();
    state.counters["weekRebuilt"]
        = body.viewState().week.cells.constData() != before.week.cells.constData();
}
BENCHMARK(BM_NewAnswerSameBuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
