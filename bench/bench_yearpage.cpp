// How the year page copes with a heavy user's year, measured as turns of the GUI thread's event
// loop: one year of a library of 100,000 items (about 14,600 saves, a thousand topics, two picks
// a month, twenty senders), served over loopback as the service sends it. The longest turn of:
// showing the page (the answer arriving, applied, laid out and painted), switching to the next
// or previous year with the year switcher (every year already loaded), scrolling by a wheel step
// and by a page, resizing the window across the page's layout widths, and hovering across the
// month bars and the kind mix. Each figure is printed beside its goal (a quarter frame) at the
// end, so that a short run shows a miss in its log.

#include "appcore/appmodel.h"
#include "client/sessionstore.h"
#include "core/settings.h"
#include "insights/insightsmodel.h"
#include "insightsfixture.h"
#include "insightsui/insightsyearpage.h"
#include "insightsui/kindmixbar.h"
#include "insightsui/monthbarschart.h"
#include "loopbackservice.h"
#include "turntiming.h"
#include "ui/mavixbutton.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

using namespace mavix;
using bench::quarterFrameMs;
using bench::report;
using bench::TurnTimer;

namespace {

constexpr int firstYear = 2016;
constexpr int lastYear = 2025;
constexpr int topicCount = 1000;
constexpr int senderCount = 20;
constexpr qint64 savesInYear = 14600;

// One year of a heavy library, shaped like the realistic fixture: every topic with a save that
// year (the service lists them all), its ten top sites, two picks a month.
QJsonObject heavyYear(int year)
{
    QJsonObject json = bench::insightsFixture(QStringLiteral("year-realistic.json"));
    const QString y = QString::number(year);
    json.insert(QStringLiteral("y"), y);
    json.insert(QStringLiteral("n"), savesInYear);
    QJsonArray months;
    for (int month = 0; month < 12; ++month)
        months.append(savesInYear / 12 + (month % 3) * 40 - 40);
    json.insert(QStringLiteral("months"), months);
    json.insert(QStringLiteral("dead"), 880);
    QJsonArray kinds;
    for (const QJsonValue &kind : json.value(QStringLiteral("kinds")).toArray()) {
        QJsonObject scaled = kind.toObject();
        scaled.insert(QStringLiteral("n"), scaled.value(QStringLiteral("n")).toInteger() * 15);
        kinds.append(scaled);
    }
    json.insert(QStringLiteral("kinds"), kinds);
    QJsonArray topics;
    for (int i = 0; i < topicCount; ++i)
        topics.append(QJsonObject {{QStringLiteral("id"), QStringLiteral("t-%1").arg(i)},
                                   {QStringLiteral("name"), QStringLiteral("Topic %1").arg(i)},
                                   {QStringLiteral("n"), qint64(1600 * 1000 / (1000 + 9 * i))}});
    json.insert(QStringLiteral("topics"), topics);
    json.insert(QStringLiteral("signature"), topics.first());
    QJsonArray sites = json.value(QStringLiteral("sites")).toArray();
    for (int i = int(sites.size()); i < 10; ++i)
        sites.append(QJsonObject {{QStringLiteral("name"), QStringLiteral("site%1.example").arg(i)},
                                  {QStringLiteral("n"), 400 - 20 * i},
                                  {QStringLiteral("since"), QStringLiteral("2018-01-01")}});
    json.insert(QStringLiteral("sites"), sites);
    json.insert(QStringLiteral("newSites"), 1200);
    json.insert(QStringLiteral("activeDays"), 356);
    QJsonArray senders;
    for (int i = 0; i < senderCount; ++i)
        senders.append(QJsonObject {{QStringLiteral("name"), QStringLiteral("Sender %1").arg(i)},
                                    {QStringLiteral("n"), 60 - 2 * i}});
    json.insert(QStringLiteral("senders"), senders);
    const QJsonArray fixturePicks = json.value(QStringLiteral("picks")).toArray();
    QJsonArray picks;
    for (int i = 0; i < 24; ++i) {
        QJsonObject pick = fixturePicks.at(i % fixturePicks.size()).toObject();
        pick.insert(QStringLiteral("id"), QStringLiteral("item-%1").arg(1000 + i));
        picks.append(pick);
    }
    json.insert(QStringLiteral("picks"), picks);
    QStringList years;
    for (int each = firstYear; each <= lastYear; ++each)
        years << QString::number(each);
    json.insert(QStringLiteral("allYears"), QJsonArray::fromStringList(years));
    return json;
}

// Answers GET /api/insights/year/<year> over loopback with the heavy year, written beforehand.
class YearService : public bench::LoopbackService
{
public:
    YearService()
    {
        for (int year = firstYear; year <= lastYear; ++year)
            answer(QStringLiteral("/api/insights/year/%1").arg(year).toUtf8(),
                   QJsonDocument(heavyYear(year)).toJson(QJsonDocument::Compact));
    }
};

YearService &service()
{
    static YearService shared;
    return shared;
}

// An app model over the loopback service and a window that holds the year page of `year`, as
// the Home view holds it: the page follows the model's homeYear.
struct YearStage
{
    explicit YearStage(const QString &year, QSize size = {1100, 800})
    {
        AppModelSetup setup;
        setup.origin = service().origin();
        setup.sessionStore = std::make_shared<MemorySessionStore>(QStringLiteral("tok"));
        setup.deviceStore = std::make_shared<MemoryDeviceIDStore>();
        setup.cacheBase = cacheRoot.path();
        model = std::make_unique<AppModel>(setup, settings);
        model->setHomeYear(year);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        page = makeInsightsYearPage(*model, &window);
        column->addWidget(page);
        QObject::connect(model.get(), &AppModel::homeYearChanged, page, [this] {
            if (model->homeYear())
                page->setYear(*model->homeYear());
        });
        window.resize(size);
    }

    InsightsModel &insights() { return model->insights(); }
    bool loaded(const QString &year)
    {
        return insights().yearState(year).kind == InsightsModel::YearState::Kind::loaded;
    }
    // Shows the page in its window, shown and painted before as the app's window is when the
    // page opens, and waits for its year; the longest turn until the page has settled.
    double showAndLoad()
    {
        page->hide();
        window.show();
        bench::settle();
        const TurnTimer first;
        page->show();
        QCoreApplication::processEvents();
        double longest = first.ms();
        while (!loaded(page->year()) || !page->body()) {
            const TurnTimer turn;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            longest = std::max(longest, turn.ms());
            if (qEnvironmentVariableIsSet("TURNS") && turn.ms() > 0.5) fprintf(stderr, "answer %.2f\n", turn.ms());
        }
        for (int i = 0; i < 14 && qEnvironmentVariableIsSet("TURNS"); ++i) { const TurnTimer t; QCoreApplication::processEvents(); fprintf(stderr, " after %.2f\n", t.ms()); }
        return std::max(longest, bench::settle());
    }
    void loadEveryYear()
    {
        for (int year = firstYear; year <= lastYear; ++year)
            insights().loadYear(QString::number(year), false);
        for (int year = firstYear; year <= lastYear; ++year) {
            while (!loaded(QString::number(year)))
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        bench::settle();
    }
    QScrollArea &scroll() { return *page->findChild<QScrollArea *>("insights.year.scroll"); }

    QTemporaryDir cacheRoot;
    MemorySettings settings;
    std::unique_ptr<AppModel> model;
    QWidget window;
    InsightsYearPage *page = nullptr;
};

void BM_ShowYear(benchmark::State &state)
{
    // The process's first page loads the fonts of its text styles, which the app has loaded for
    // Home by the time a year opens.
    YearStage(QStringLiteral("2023")).showAndLoad();
    double longest = 0;
    for (auto _ : state) {
        YearStage stage(QStringLiteral("2024"));
        longest = std::max(longest, stage.showAndLoad());
    }
    report(state, "year page shown with its answer, longest turn", longest, quarterFrameMs);
}
BENCHMARK(BM_ShowYear)->Unit(benchmark::kMillisecond)->Iterations(5);

// Ten presses of the switcher's next button and ten of the previous one, every year loaded.
void BM_SwitchYear(benchmark::State &state)
{
    YearStage stage(QStringLiteral("2020"));
    stage.showAndLoad();
    stage.loadEveryYear();
    double longest = 0;
    for (auto _ : state) {
        for (const char *button : {"insights.year.next", "insights.year.prev"}) {
            for (int press = 0; press < 4; ++press) {
                auto *shown = stage.page->topBar()->findChild<MavixButton *>(button);
                if (qEnvironmentVariableIsSet("TURNS")) { const TurnTimer c; shown->click(); fprintf(stderr, "click %.2f\n", c.ms()); for (int i = 0; i < 14; ++i) { const TurnTimer t; QCoreApplication::processEvents(); fprintf(stderr, " next %.2f\n", t.ms()); } }
                longest = std::max(longest, bench::longestTurnOf([&] { shown->click(); }));
            }
        }
    }
    report(state, "year switched with the answer at hand, longest turn", longest, quarterFrameMs);
}
BENCHMARK(BM_SwitchYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// Down the page from its top by wheel steps (range 0) or by pages (1), a step per turn with its
// paint; forty steps.
void BM_ScrollYear(benchmark::State &state)
{
    const bool byPage = state.range(0) != 0;
    YearStage stage(QStringLiteral("2024"));
    stage.showAndLoad();
    QScrollArea &scroll = stage.scroll();
    QScrollBar *bar = scroll.verticalScrollBar();
    double longest = 0;
    for (auto _ : state) {
        bar->setValue(0);
        bench::settle();
        for (int step = 0; step < 40; ++step) {
            const TurnTimer turn;
            if (byPage) {
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            } else {
                const QPointF at(scroll.viewport()->width() / 2.0,
                                 scroll.viewport()->height() / 2.0);
                QWheelEvent wheel(at, scroll.viewport()->mapToGlobal(at), {}, {0, -120},
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(scroll.viewport(), &wheel);
            }
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.ms());
        }
    }
    report(state,
           byPage ? "year page scrolled a page, longest turn"
                  : "year page scrolled a wheel step, longest turn",
           longest, quarterFrameMs);
}
BENCHMARK(BM_ScrollYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window narrowed from 1300 to 500 points and widened back, 40 at a time, across the widths
// where the two-column pairs stack and the picks' grid changes its columns.
void BM_ResizeYear(benchmark::State &state)
{
    // The page's window is resized inside a window of the largest size: its layout and paint are
    // those of a window resize, and the window's backing store, the platform's, stays out of the
    // figure (the offscreen platform makes a new image at every size and pays the first touch of
    // its memory, where a desktop's keeps its memory up to the largest size the window had).
    QWidget frame;
    frame.resize(1300, 800);
    YearStage stage(QStringLiteral("2024"), {1300, 800});
    stage.window.setParent(&frame);
    frame.show();
    stage.showAndLoad();
    double longest = 0;
    for (auto _ : state) {
        for (int width = 1300; width >= 500; width -= 40)
            longest
                = std::max(longest, bench::longestTurnOf([&] { stage.window.resize(width, 800); }));
        for (int width = 500; width <= 1300; width += 40)
            longest
                = std::max(longest, bench::longestTurnOf([&] { stage.window.resize(width, 800); }));
    }
    report(state, "year page resized across its layouts, longest turn", longest, quarterFrameMs);
}
BENCHMARK(BM_ResizeYear)->Unit(benchmark::kMillisecond)->Iterations(2);

// Moves the pointer across a chart from left to right in steps of 8 points, along its middle.
double hoverAcross(QWidget &chart)
{
    double longest = 0;
    for (int x = 0; x < chart.width(); x += 8) {
        const QPointF at(x, chart.height() / 2.0);
        longest = std::max(longest, bench::longestTurnOf([&] {
                               QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at),
                                                Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                               QCoreApplication::sendEvent(&chart, &move);
                           }));
    }
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&chart, &leave);
    return std::max(longest, bench::settle());
}

void BM_HoverYear(benchmark::State &state)
{
    YearStage stage(QStringLiteral("2024"));
    stage.showAndLoad();
    auto *months = stage.page->findChild<MonthBarsChart *>();
    auto *kinds = stage.page->findChild<KindMixBar *>();
    stage.scroll().ensureWidgetVisible(months);
    bench::settle();
    double longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, hoverAcross(*months));
        stage.scroll().ensureWidgetVisible(kinds);
        bench::settle();
        longest = std::max(longest, hoverAcross(*kinds));
        stage.scroll().ensureWidgetVisible(months);
        bench::settle();
    }
    report(state, "year page charts hovered across, longest turn", longest, quarterFrameMs);
}
BENCHMARK(BM_HoverYear)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return bench::runOffscreen(argc, argv);
}
