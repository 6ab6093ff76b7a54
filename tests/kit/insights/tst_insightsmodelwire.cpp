// InsightsModel through the real APIClient, against the stand-in service.

#include "heldanswers.h"
#include "manualclock.h"
#include "standinservice.h"

#include "client/apiclient.h"
#include "client/recheckgate.h"
#include "insights/insightsmodel.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

const QByteArray insightsPath = "/api/insights";

// The value is pasted into the JSON without escaping, so it must hold no quotes or backslashes.
// Different values let a test tell which answer was stored.
ScriptedResponse mainAnswer(const QByteArray &computedAt = "c1")
{
    return ScriptedResponse::json(200, R"({"main":{"computedAt":")" + computedAt + R"("}})");
}

ScriptedResponse pendingAnswer()
{
    return ScriptedResponse::json(200, QByteArray(R"({"pending":true})"));
}

// The model on a client of the stand-in service, with a hand-moved clock and date (15 March
// 2025, 12:00 in Europe/Berlin) and a re-ask budget shared by the client and the model.
struct Fixture
{
    // Members are built in the order of their declaration, so service, cacheRoot and gate exist
    // before the client that uses them. Declaring client above them would hand it objects not yet
    // built.
    Fixture()
        : client(std::make_shared<APIClient>(
            service.baseURL(), std::make_shared<MemorySessionStore>(QStringLiteral("token")),
            Cache(cacheRoot.path()), std::make_shared<MemoryDeviceIDStore>(),
            APIClientOptions {60s, &gate}))
    {
        InsightsModelOptions options;
        options.clock = clock;
        // The lambda copies the shared pointer, not the date, so the model sees each change made
        // by advance().
        options.now = [date = date] {
            return *date;
        };
        options.timeZone = [] {
            return QTimeZone(QByteArrayLiteral("Europe/Berlin"));
        };
        options.gate = &gate;
        model = std::make_unique<InsightsModel>(client, options);
    }

    ~Fixture()
    {
        // Requests still in flight end once their aborts have run; the client goes with them.
        model.reset();
        const std::weak_ptr<APIClient> gone = client;
        client.reset();
        // The wait runs the event loop, which the aborts need. Leaving sooner would destroy the
        // gate while a request could still hold the client that points to it.
        QTRY_VERIFY(gone.expired());
    }

    void advance(std::chrono::milliseconds by)
    {
        *date = date->addMSecs(by.count());
        // Moved after the date, so that a wait ending here already finds the new time.
        clock->advance(by);
    }

    StandInService service;
    QTemporaryDir cacheRoot;
    // The gate reads the real time, so advance() does not affect it.
    RecheckGate gate {60, 600s, [] {
                          return std::chrono::system_clock::now();
                      }};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<QDateTime> date = std::make_shared<QDateTime>(
        QDate(2025, 3, 15), QTime(12, 0), QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    std::shared_ptr<APIClient> client;
    std::unique_ptr<InsightsModel> model;
};

} // namespace

// Requests travel through the event loop here, so results cannot be read right after a call. The
// QTRY_ macros keep the loop running until a condition holds, and tests wait for a known state
// before they move the clock.
class TestInsightsModelWire : public QObject
{
    Q_OBJECT

private slots:
    void firstLoadSendsDayThenZone()
    {
        Fixture f;
        f.service.route("GET", insightsPath, mainAnswer());
        f.model->refreshIfStale();
        QTRY_VERIFY(!f.model->busy());

        QCOMPARE(f.service.requestCount(), 1);
        const RecordedRequest request = f.service.lastRequest();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.path, insightsPath);
        // The raw query is checked because the order of the parameters matters. The decoded
        // comparison below holds whether or not the slash in the zone name was percent-encoded.
        QVERIFY2(request.query.startsWith("day=0315&tz="), request.query.constData());
        const QUrlQuery query(QString::fromLatin1(request.query));
        QCOMPARE(query.queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>> {{"day", "0315"}, {"tz", "Europe/Berlin"}}));

        QCOMPARE(f.model->response()->main->computedAt, "c1");
        QCOMPARE(f.model->loadedDay(), "0315");
        QVERIFY(!f.model->isStale());
    }

    void pendingAnswersGiveUpAfterTwentyReAsks()
    {
        Fixture f;
        f.service.route("GET", insightsPath, pendingAnswer());
        f.model->refreshIfStale();
        for (int reAsk = 1; reAsk <= 20; ++reAsk) {
            // The wait before a re-ask begins only once the pending answer has arrived. Advancing
            // the clock earlier would wake nothing, and the loop would get stuck.
            QTRY_COMPARE(f.clock->sleeping(), 1);
            QVERIFY(f.model->pending());
            f.advance(3s);
            // The first ask counts too, so re-ask 1 makes 2 requests and re-ask 20 makes 21.
            QTRY_COMPARE(f.service.requestCount(), reAsk + 1);
        }
        QTRY_VERIFY(!f.model->busy());
        QCOMPARE(f.model->error(), InsightsModel::stillPreparingMessage);
        QVERIFY(!f.model->pending());
        QCOMPARE(f.service.requestCount(), 21);

        // The next retry is due 2 s later.
        f.advance(1999ms);
        f.model->refreshIfStale();
        // Busy turns on as soon as a request is started, so checking it at once is enough to see
        // that none was.
        QVERIFY(!f.model->busy());
        f.advance(1ms);
        f.model->refreshIfStale();
        QVERIFY(f.model->busy());
        QTRY_COMPARE(f.service.requestCount(), 22);
    }

    void answerWithoutMainOrPendingIsNotAvailable()
    {
        Fixture f;
        f.service.route("GET", insightsPath,
                        ScriptedResponse::json(200, QByteArray(R"({"pending":false})")));
        f.model->refreshIfStale();
        QTRY_VERIFY(!f.model->busy());
        QCOMPARE(f.model->error(), InsightsModel::notAvailableMessage);
        QCOMPARE(f.service.requestCount(), 1);
    }

    void reAsksSwitchedOffByTheService()
    {
        Fixture f;
        // The header comes with the pending answer itself, so the model gives up on that first
        // answer and starts no wait.
        f.service.route("GET", insightsPath, pendingAnswer().withHeader("X-Mavix-Recheck", "off"));
        f.model->refreshIfStale();
        QTRY_VERIFY(!f.model->busy());
        QCOMPARE(f.model->error(), InsightsModel::stillPreparingMessage);
        QCOMPARE(f.clock->sleeping(), 0);
        f.advance(3s);
        QCOMPARE(f.service.requestCount(), 1);
    }

    void pausePollingStopsTheLoadInFlight()
    {
        Fixture f;
        // The service keeps this answer back until it is released, which leaves the load in flight
        // for as long as the test needs.
        HeldAnswers held({mainAnswer()});
        f.service.route("GET", insightsPath, held.handler());
        f.model->refreshIfStale();
        // Joins the running load, to give the test a future that shows when that load ends.
        auto joined = f.model->refresh();
        // The pause must hit a request that has reached the service; otherwise the final count of
        // 1 would not be certain.
        QVERIFY(f.service.waitForRequests(1));
        f.model->pausePolling();
        QVERIFY(!f.model->loading());
        QVERIFY(!f.model->busy());
        // The load ends while the service still holds its answer: the request was given up.
        QTRY_VERIFY(joined.isReady());
        held.releaseAll();
        // Gives an answer that was wrongly still awaited a chance to come in before the checks.
        QCoreApplication::processEvents();
        QVERIFY(!f.model->response().has_value());
        QCOMPARE(f.model->error(), std::nullopt);
        QCOMPARE(f.service.requestCount(), 1);
    }

    void pausePollingStopsTheReAsks()
    {
        Fixture f;
        f.service.route("GET", insightsPath, pendingAnswer());
        f.model->refreshIfStale();
        // Makes sure that the pause falls into the wait between two asks and not into a request.
        QTRY_COMPARE(f.clock->sleeping(), 1);
        f.model->pausePolling();
        QVERIFY(!f.model->pending());
        QCOMPARE(f.clock->sleeping(), 0);
        f.advance(60s);
        QCoreApplication::processEvents();
        QCOMPARE(f.service.requestCount(), 1);
        QVERIFY(!f.model->busy());
    }

    void olderAnswersNeverOverwriteNewerState_data()
    {
        QTest::addColumn<bool>("olderFirst");
        QTest::newRow("older answer arrives first") << true;
        QTest::newRow("older answer arrives last") << false;
    }
    void olderAnswersNeverOverwriteNewerState()
    {
        QFETCH(bool, olderFirst);
        Fixture f;
        HeldAnswers held({mainAnswer("old"), mainAnswer("new")});
        f.service.route("GET", insightsPath, held.handler());
        f.model->refreshIfStale();
        QVERIFY(f.service.waitForRequests(1));
        // Without the pause, refresh() would join the first request and no second one would be
        // sent.
        f.model->pausePolling();
        auto refreshing = f.model->refresh();
        QVERIFY(f.service.waitForRequests(2));

        // The index is the position in the list above: 0 is "old" and 1 is "new". Both orders must
        // end with "new" stored.
        held.release(olderFirst ? 0 : 1);
        held.release(olderFirst ? 1 : 0);
        QTRY_VERIFY(refreshing.isReady());
        QCOMPARE(f.model->response()->main->computedAt, "new");
        QCOMPARE(f.model->error(), std::nullopt);
    }

    void signedOutAnswerStopsTheModel()
    {
        Fixture f;
        f.service.route("GET", insightsPath,
                        ScriptedResponse::json(401, QByteArray(R"({"error":"Sign in again"})")));
        f.model->refreshIfStale();
        QTRY_VERIFY(!f.model->busy());
        QVERIFY(f.model->signedOut());
        QCOMPARE(f.model->error(), "Sign in again");
        f.advance(10min);
        f.model->refreshIfStale();
        // Signed out, the model sends neither the main request nor one for a year, so the count
        // stays at the single 401.
        f.model->loadYear(QStringLiteral("2024"), true);
        QCOMPARE(f.service.requestCount(), 1);
    }

    void missingYearIsNotAskedAgain()
    {
        Fixture f;
        f.service.route("GET", "/api/insights/year/2023",
                        ScriptedResponse::json(404, QByteArray(R"({"error":"Not found"})")));
        f.model->loadYear(QStringLiteral("2023"), false);
        QTRY_VERIFY(!f.model->busy());
        QCOMPARE(f.model->yearState(QStringLiteral("2023")).kind,
                 InsightsModel::YearState::Kind::missing);
        QCOMPARE(f.service.lastRequest().path, "/api/insights/year/2023");

        // A 404 is remembered as a final result. Even with true as the second argument the year is
        // not requested again.
        f.model->loadYear(QStringLiteral("2023"), true);
        QVERIFY(!f.model->busy());
        QCoreApplication::processEvents();
        QCOMPARE(f.service.requestCount(), 1);
    }

    void yearIsLoaded()
    {
        Fixture f;
        f.service.route("GET", "/api/insights/year/2024",
                        ScriptedResponse::json(200, QByteArray(R"({"y":"2024","n":12})")));
        f.model->loadYear(QStringLiteral("2024"), false);
        QTRY_VERIFY(!f.model->busy());
        const auto state = f.model->yearState(QStringLiteral("2024"));
        // QCOMPARE leaves the test on a mismatch, so insights is read below only for a year that
        // was loaded.
        QCOMPARE(state.kind, InsightsModel::YearState::Kind::loaded);
        QCOMPARE(state.insights->n, 12);
    }
};

QTEST_GUILESS_MAIN(TestInsightsModelWire)
#include "tst_insightsmodelwire.moc"
