/*
 * Drives InsightsModel against a fake API that records calls and answers only when told to, with a
 * date and clock moved by hand. A typical test calls refreshIfStale() or refresh(), completes the
 * request with answerLast() or failLast(), then checks the model's state and the number of calls.
 * The effects are visible as soon as those calls return, so nothing here waits for real time.
 * Together the tests fix when the model may ask, when it must hold back, and which late answers it
 * must drop.
 */
#include "insightsmodelharness.h"

#include "client/apierror.h"

#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

using Fake = FakeInsightsAPI;

class TestInsightsModel : public QObject
{
    Q_OBJECT

private slots:
    void dayKey_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("key");

        const QTimeZone utc = QTimeZone::utc();
        QTest::newRow("15 March") << QDateTime(QDate(2025, 3, 15), QTime(9, 0), utc)
                                  << QByteArray("UTC") << "0315";
        // The key is two digits of month, then two of day, without the year.
        QTest::newRow("2 November")
            << QDateTime(QDate(2024, 11, 2), QTime(9, 0), utc) << QByteArray("UTC") << "1102";
        // 23:30 UTC on 4 January is 00:30 on 5 January in Berlin, so the key is "0105".
        QTest::newRow("the zone's day, not UTC's")
            << QDateTime(QDate(2025, 1, 4), QTime(23, 30), utc) << QByteArray("Europe/Berlin")
            << "0105";
        // 03:00 UTC on New Year's Day is 22:00 on 31 December in New York.
        QTest::newRow("west of UTC") << QDateTime(QDate(2025, 1, 1), QTime(3, 0), utc)
                                     << QByteArray("America/New_York") << "1231";
        // An invalid date gives a key that no real day has.
        QTest::newRow("no date") << QDateTime() << QByteArray("UTC") << "0000";
    }
    void dayKey()
    {
        QFETCH(QDateTime, date);
        QFETCH(QByteArray, zone);
        QFETCH(QString, key);
        QCOMPARE(InsightsModel::dayKey(date, QTimeZone(zone)), key);
    }

    void firstLoadAsksOnceWithDayAndZone()
    {
        InsightsModelHarness h;
        QSignalSpy busy(h.model.get(), &InsightsModel::busyChanged);
        QVERIFY(h.model->isStale());

        h.model->refreshIfStale();
        // The second call finds the first request still in flight and adds none.
        h.model->refreshIfStale();
        QCOMPARE(h.api->calls.size(), 1);
        QCOMPARE(h.api->calls[0].day, "0315");
        QCOMPARE(h.api->calls[0].tz, "Europe/Berlin");
        QVERIFY(h.model->loading());
        QVERIFY(h.model->busy());
        QCOMPARE(h.api->requestCount(), 1);

        h.api->answerLast(Fake::mainAnswer());
        QVERIFY(!h.model->loading());
        QVERIFY(!h.model->busy());
        // One signal for turning busy and one for turning idle.
        QCOMPARE(busy.size(), 2);
        QVERIFY(h.model->response().has_value());
        QCOMPARE(h.model->response()->main->computedAt, "c1");
        QCOMPARE(h.model->loadedAt(), *h.date);
        QCOMPARE(h.model->loadedDay(), "0315");
        QCOMPARE(h.model->error(), std::nullopt);
        QVERIFY(!h.model->isStale());
        // The answer is fresh now, so this call sends nothing.
        h.model->refreshIfStale();
        QCOMPARE(h.api->calls.size(), 1);
    }

    // An answer goes stale in three ways: it is 300 s old, the clock reads earlier than its load
    // time, or the day has changed since.
    void staleness_data()
    {
        QTest::addColumn<QTime>("loadedAt");
        QTest::addColumn<qint64>("laterMs");
        QTest::addColumn<bool>("stale");

        QTest::newRow("299 s") << QTime(12, 0) << 299'000LL << false;
        QTest::newRow("300 s") << QTime(12, 0) << 300'000LL << true;
        // A load time in the future counts as stale; otherwise the answer would look fresh until
        // the clock had caught up.
        QTest::newRow("clock set back") << QTime(12, 0) << -1LL << true;
        QTest::newRow("23:59 to 23:59:59") << QTime(23, 59) << 59'000LL << false;
        // Only 60 s have passed, far below 300 s, but it is now 00:00 of the next day and the
        // loaded day no longer matches.
        QTest::newRow("23:59 to midnight") << QTime(23, 59) << 60'000LL << true;
    }
    void staleness()
    {
        QFETCH(QTime, loadedAt);
        QFETCH(qint64, laterMs);
        QFETCH(bool, stale);

        InsightsModelHarness h;
        // Set before loading, so that the model records the row's time as its load time.
        h.date->setTime(loadedAt);
        h.loadMain();
        QVERIFY(!h.model->isStale());
        *h.date = h.date->addMSecs(laterMs);
        QCOMPARE(h.model->isStale(), stale);
    }

    void markStaleDuringRequestKeepsStale()
    {
        InsightsModelHarness h;
        h.model->refreshIfStale();
        // The request was sent before the mark, so its answer cannot settle it. The answer is
        // stored, but only one to a request sent after the mark makes the model fresh again.
        h.model->markStale();
        h.api->answerLast(Fake::mainAnswer());
        QVERIFY(h.model->response().has_value());
        QVERIFY(h.model->isStale());
        h.model->refreshIfStale();
        QCOMPARE(h.api->calls.size(), 2);
        h.api->answerLast(Fake::mainAnswer());
        QVERIFY(!h.model->isStale());

        h.model->markStale();
        QVERIFY(h.model->isStale());
    }

    void pendingAnswersAreAskedAgainThenGiveUp()
    {
        InsightsModelHarness h;
        QSignalSpy pendingSpy(h.model.get(), &InsightsModel::pendingChanged);
        h.model->refreshIfStale();
        // 21 rounds are the first ask plus 20 re-asks. Each re-ask comes 3 s after a pending
        // answer: nothing at 2999 ms, a new call 1 ms later.
        for (int ask = 0; ask < 21; ++ask) {
            QCOMPARE(h.api->calls.size(), ask + 1);
            h.api->answerLast(Fake::pendingAnswer());
            if (ask < 20) {
                QVERIFY(h.model->pending());
                // Between two asks no request runs, so loading is off while pending keeps the
                // model busy.
                QVERIFY(!h.model->loading());
                QVERIFY(h.model->busy());
                h.advance(2999ms);
                QCOMPARE(h.api->calls.size(), ask + 1);
                h.advance(1ms);
            }
        }
        QCOMPARE(h.api->calls.size(), 21);
        QCOMPARE(h.api->requestCount(), 21);
        QCOMPARE(h.model->error(), InsightsModel::stillPreparingMessage);
        QVERIFY(!h.model->pending());
        QVERIFY(!h.model->busy());
        QCOMPARE(pendingSpy.size(), 2); // true once, false once
        // 20 units of the budget are spent.
        for (int unit = 0; unit < 40; ++unit)
            QVERIFY(h.gate.take());
        // The gate held 60 units. The 20 re-asks took one each and the first ask none, so 40 takes
        // succeed and the next one fails.
        QVERIFY(!h.gate.take());

        // The first failure backs off 2 s.
        h.advance(1999ms);
        h.model->refreshIfStale();
        QCOMPARE(h.api->calls.size(), 21);
        h.advance(1ms);
        h.model->refreshIfStale();
        QCOMPARE(h.api->calls.size(), 22);
    }

    void pendingWithoutTriesOrBudgetGivesUpAtOnce_data()
    {
        QTest::addColumn<int>("maxPendingTries");
        QTest::addColumn<bool>("budgetOff");
        QTest::addColumn<bool>("spendsUnit");

        QTest::newRow("no tries allowed") << 0 << false << false;
        QTest::newRow("budget switched off") << 20 << true << false;
    }
    void pendingWithoutTriesOrBudgetGivesUpAtOnce()
    {
        QFETCH(int, maxPendingTries);
        QFETCH(bool, budgetOff);

        InsightsModelOptions options;
        options.maxPendingTries = maxPendingTries;
        InsightsModelHarness h(options);
        // With the gate killed, the first pending answer ends the load just as zero allowed tries
        // does.
        if (budgetOff)
            h.gate.kill();
        h.model->refreshIfStale();
        h.api->answerLast(Fake::pendingAnswer());
        QCOMPARE(h.model->error(), InsightsModel::stillPreparingMessage);
        QVERIFY(!h.model->pending());
        QVERIFY(!h.model->busy());
        // 3 s is the re-ask delay, so a re-ask scheduled in spite of the limits would show up as a
        // second call.
        h.advance(3s);
        QCOMPARE(h.api->calls.size(), 1);
        // Giving up without a re-ask must not cost a unit: all 60 can still be taken. The row with
        // the gate killed cannot be counted this way.
        if (!budgetOff) {
            for (int unit = 0; unit < 60; ++unit)
                QVERIFY(h.gate.take());
        }
    }

    void answerWithoutMainOrPendingIsNotAvailable_data()
    {
        QTest::addColumn<QString>("body");
        // None of the bodies has a main part or a true pending. A null pending counts the same as
        // false or absent.
        QTest::newRow("empty") << "{}";
        QTest::newRow("pending false") << R"({"pending":false})";
        QTest::newRow("only today") << R"({"today":{},"pending":null})";
    }
    void answerWithoutMainOrPendingIsNotAvailable()
    {
        QFETCH(QString, body);
        InsightsModelHarness h;
        h.model->refreshIfStale();
        h.api->answerLast(Fake::json(body));
        QCOMPARE(h.model->error(), InsightsModel::notAvailableMessage);
        QVERIFY(!h.model->pending());
        QVERIFY(!h.model->response().has_value());
        QCOMPARE(h.api->calls.size(), 1);
    }

    void mainWinsOverPending()
    {
        InsightsModelHarness h;
        h.model->refreshIfStale();
        // The body carries both parts. The load must end with the main answer and schedule no
        // re-ask.
        h.api->answerLast(Fake::json(R"({"pending":true,"main":{"computedAt":"c1"}})"));
        QVERIFY(h.model->response().has_value());
        QVERIFY(!h.model->pending());
        QVERIFY(!h.model->busy());
    }

    void failuresBackOffDoublingUpToAMinute()
    {
        InsightsModelHarness h;
        // The wait starts at 2 s and doubles with each failure in a row. After 32 the next would
        // be 64, which is capped at 60 and stays there.
        const QList<int> backoffSeconds {2, 4, 8, 16, 32, 60, 60};
        for (const int seconds : backoffSeconds) {
            const qsizetype before = h.api->calls.size();
            h.model->refreshIfStale();
            QCOMPARE(h.api->calls.size(), before + 1);
            h.api->failLast(std::runtime_error("The network connection was lost."));
            QCOMPARE(h.model->error(), "The network connection was lost.");
            h.advance(std::chrono::seconds(seconds) - 1ms);
            // One millisecond early the call is ignored. It does not count as a failure or
            // lengthen the wait, since the next round can ask 1 ms later.
            h.model->refreshIfStale();
            QCOMPARE(h.api->calls.size(), before + 1);
            h.advance(1ms);
        }
        h.model->refreshIfStale();
        h.api->answerLast(Fake::mainAnswer());
        QCOMPARE(h.model->error(), std::nullopt);

        // The count starts again after a success.
        h.model->markStale();
        h.model->refreshIfStale();
        h.api->failLast(std::runtime_error("offline"));
        const qsizetype asked = h.api->calls.size();
        h.advance(1999ms);
        h.model->refreshIfStale();
        QCOMPARE(h.api->calls.size(), asked);
        h.advance(1ms);
        h.model->refreshIfStale();
        QCOMPARE(h.api->calls.size(), asked + 1);
    }

    void failureKeepsTheLastAnswer()
    {
        InsightsModelHarness h;
        h.loadMain();
        // Attached after the first load, so it counts only the signals of the failures below.
        QSignalSpy errors(h.model.get(), &InsightsModel::errorChanged);
        h.model->markStale();
        h.model->refreshIfStale();
        h.api->failLast(std::runtime_error("offline"));
        QVERIFY(h.model->response().has_value());
        QCOMPARE(h.model->error(), "offline");
        // The same text again notifies nobody.
        h.advance(2s);
        h.model->refreshIfStale();
        h.api->failLast(std::runtime_error("offline"));
        // A single signal over two failures also shows that the error stays in place while the
        // retry runs. Clearing it at the start and setting it again would add two more.
        QCOMPARE(errors.size(), 1);
    }

    void backoffEndsWhenTheClockIsSetBack()
    {
        InsightsModelHarness h;
        h.model->refreshIfStale();
        h.api->failLast(std::runtime_error("offline"));
        *h.date = h.date->addDays(-1);
        // The end of the wait now lies a day and 2 s ahead. A model that simply waited for that
        // moment would stay silent all that time.
        h.model->refreshIfStale();
        QCOMPARE(h.api->calls.size(), 2);
    }

    void signedOutAnswerStopsWithoutRetrying()
    {
        InsightsModelHarness h;
        h.loadMain();
        h.model->markStale();
        h.model->refreshIfStale();
        h.api->failLast(std::runtime_error("offline")); // one failure before
        h.advance(2s);
        h.model->refreshIfStale();
        // The 401 status is what signs the model out; the plain error before it only caused a
        // back-off. The service's message becomes the error text.
        h.api->failLast(APIError(401, QStringLiteral("Sign in again")));
        QVERIFY(h.model->signedOut());
        QCOMPARE(h.model->error(), "Sign in again");
        // Unlike signOut(), a 401 keeps the last answer.
        QVERIFY(h.model->response().has_value());
        QVERIFY(!h.model->busy());

        // Ten minutes is well past the longest back-off of 60 s, so only the signed-out state can
        // be holding the request back. The three calls are the load, the failure and the 401.
        h.advance(10min);
        h.model->refreshIfStale();
        QCOMPARE(h.api->calls.size(), 3);
        h.model->loadYear(QStringLiteral("2024"), true);
        QCOMPARE(h.api->yearCalls.size(), 0);

        // Only a successful refresh() brings the model back, and its back-off starts afresh.
        auto refreshing = h.model->refresh();
        h.api->failLast(std::runtime_error("offline"));
        // An ordinary failure during refresh() does not lift the signed-out state.
        QVERIFY(h.model->signedOut());
        h.advance(2s);
        refreshing = h.model->refresh();
        h.api->answerLast(Fake::mainAnswer());
        QVERIFY(!h.model->signedOut());
        QCOMPARE(h.model->error(), std::nullopt);
    }

    void refreshJoinsTheRequestInFlight()
    {
        InsightsModelHarness h;
        h.model->refreshIfStale();
        // Both calls attach to the request already running, so one answer completes both futures.
        auto first = h.model->refresh();
        auto second = h.model->refresh();
        QCOMPARE(h.api->calls.size(), 1);
        QVERIFY(!first.isReady());
        h.api->answerLast(Fake::mainAnswer());
        QVERIFY(first.isReady());
        QVERIFY(second.isReady());
    }

    void refreshWhileWaitingAsksAtOnce()
    {
        InsightsModelHarness h;
        h.model->refreshIfStale();
        h.api->answerLast(Fake::pendingAnswer());
        // The one sleeper is the wait before the next re-ask.
        QCOMPARE(h.clock->sleeping(), 1);

        auto refreshing = h.model->refresh();
        QCOMPARE(h.api->calls.size(), 2);
        // refresh() must cancel that wait, or its re-ask would follow as a surplus request.
        QCOMPARE(h.clock->sleeping(), 0);
        // Pending stays on during the new request and goes off only with the main answer.
        QVERIFY(h.model->pending());
        QVERIFY(h.model->loading());
        h.api->answerLast(Fake::mainAnswer());
        QVERIFY(refreshing.isReady());
        QVERIFY(!h.model->pending());
    }

    void refreshIgnoresBackoffAndSignOut()
    {
        InsightsModelHarness h;
        h.model->refreshIfStale();
        h.api->failLast(std::runtime_error("offline"));
        auto afterFailure = h.model->refresh();
        // No time has passed since the failure, so refreshIfStale() would still be held back here.
        QCOMPARE(h.api->calls.size(), 2);
        h.api->answerLast(Fake::mainAnswer());

        h.model->signOut();
        auto afterSignOut = h.model->refresh();
        QCOMPARE(h.api->calls.size(), 3);
        h.api->answerLast(Fake::mainAnswer());
        QVERIFY(!h.model->signedOut());
        QVERIFY(afterSignOut.isReady());
    }

    void pausePollingStopsTheAsk()
    {
        InsightsModelHarness h;
        // The fake now answers even after it was told to stop, so the test shows that the model
        // itself drops the late answer.
        h.api->honourStop = false;
        h.model->refreshIfStale();
        const auto ask = h.api->calls.last();
        h.model->pausePolling();
        QVERIFY(ask.stop.stop_requested());
        QVERIFY(!h.model->loading());
        QVERIFY(!h.model->busy());

        h.api->answerLast(Fake::mainAnswer());
        QVERIFY(!h.model->response().has_value());
        QCOMPARE(h.model->error(), std::nullopt);
        QVERIFY(h.model->isStale());
        // A pause is no failure: the next ask goes out at once, without back-off.
        h.model->refreshIfStale();
        QCOMPARE(h.api->calls.size(), 2);
    }

    void pausePollingStopsTheReAsks()
    {
        InsightsModelHarness h;
        h.model->refreshIfStale();
        h.api->answerLast(Fake::pendingAnswer());
        QVERIFY(h.model->pending());
        h.model->pausePolling();
        QVERIFY(!h.model->pending());
        QVERIFY(!h.model->busy());
        QCOMPARE(h.clock->sleeping(), 0);
        // Twenty times the re-ask delay, so a surviving wait would have fired.
        h.advance(60s);
        QCOMPARE(h.api->calls.size(), 1);
        QCOMPARE(h.model->error(), std::nullopt);
    }

    void olderAnswersNeverOverwriteNewerState()
    {
        InsightsModelHarness h;
        // Lets the abandoned requests answer all the same, which is the case under test.
        h.api->honourStop = false;
        h.model->refreshIfStale(); // call 0
        h.model->pausePolling();
        // The pause has detached call 0, so refresh() starts a new request and does not join the
        // old one.
        auto newer = h.model->refresh(); // call 1
        QCOMPARE(h.api->calls.size(), 2);

        // The older request answers while the newer is in flight, then after it.
        h.api->answer(0, Fake::mainAnswer(QStringLiteral("old")));
        // The old answer must not end the load of call 1 either, so loading stays on.
        QVERIFY(h.model->loading());
        QVERIFY(!h.model->response().has_value());
        h.api->answer(1, Fake::mainAnswer(QStringLiteral("new")));
        QVERIFY(newer.isReady());

        h.model->markStale();
        h.model->refreshIfStale(); // call 2
        h.model->pausePolling();
        h.model->refreshIfStale(); // call 3
        h.api->answer(3, Fake::pendingAnswer());
        // Had this late answer been accepted, it would have set the "not available" error and
        // ended the pending state that call 3 has just set up.
        h.api->answer(2, Fake::json("{}"));
        QCOMPARE(h.model->response()->main->computedAt, "new");
        QCOMPARE(h.model->error(), std::nullopt);
        QVERIFY(h.model->pending());
    }

    void aLoadReplacedFromASignalLeavesTheNewOneAlone()
    {
        InsightsModelHarness h;
        InsightsModel *model = h.model.get();
        // The handler replaces the load from inside the signal, while the old load is still
        // dealing with its pending answer.
        connect(model, &InsightsModel::pendingChanged, model, [model] {
            // The check is needed because pausePolling() turns pending off and so signals again
            // from within this handler.
            if (model->pending()) {
                model->pausePolling();
                model->refreshIfStale();
            }
        });
        model->refreshIfStale();
        h.api->answerLast(Fake::pendingAnswer());
        QCOMPARE(h.api->calls.size(), 2);
        // After the signal returns, the old load must notice that it was replaced. If it went on
        // to its wait, it would later send a stray re-ask.
        QCOMPARE(h.clock->sleeping(), 0);
        // Joining without a third call shows that the new load is still registered as the current
        // one.
        auto joined = model->refresh();
        QCOMPARE(h.api->calls.size(), 2);
        h.api->answerLast(Fake::mainAnswer());
        QVERIFY(joined.isReady());
    }

    void signOutForgetsEverythingAndSendsNothing()
    {
        InsightsModelHarness h;
        h.loadMain();
        h.model->loadYear(QStringLiteral("2024"), false);
        h.model->markStale();
        h.model->refreshIfStale();
        // The count includes year requests: two main calls and one for 2024.
        QCOMPARE(h.api->requestCount(), 3);

        h.model->signOut();
        // Signing out is local and sends no request, even with a load still running.
        QCOMPARE(h.api->requestCount(), 3);
        QVERIFY(h.model->signedOut());
        QVERIFY(!h.model->response().has_value());
        QVERIFY(!h.model->loadedAt().isValid());
        QVERIFY(h.model->loadedDay().isNull());
        QVERIFY(h.model->years().isEmpty());
        QVERIFY(!h.model->loading());
        QVERIFY(!h.model->pending());
        QVERIFY(!h.model->busy());
        QCOMPARE(h.model->error(), std::nullopt);
        QVERIFY(h.model->isStale());
        h.model->refreshIfStale();
        // Two main calls as before: once signed out, a stale model does not ask by itself.
        QCOMPARE(h.api->calls.size(), 2);
    }

    void aModelThatIsGoneIsLeftAlone()
    {
        InsightsModelHarness h;
        h.api->honourStop = false;
        h.model->refreshIfStale();
        auto refreshing = h.model->refresh();
        h.model->loadYear(QStringLiteral("2024"), false);
        // The model goes while a main and a year request are open. Their answers below arrive
        // after its end and must complete without touching it.
        h.model.reset();
        QVERIFY(!refreshing.isReady()); // this service ignores the stop
        h.api->answerLast(Fake::mainAnswer());
        QVERIFY(refreshing.isReady());
        h.api->answerYear(0, Fake::year(QStringLiteral("2024")));
    }

    void aModelThatIsGoneStopsItsRequests()
    {
        InsightsModelHarness h;
        h.model->refreshIfStale();
        h.model->loadYear(QStringLiteral("2024"), false);
        h.model.reset();
        // Destroying the model asks both kinds of request to stop, so neither runs on for nobody.
        QVERIFY(h.api->calls[0].stop.stop_requested());
        QVERIFY(h.api->yearCalls[0].stop.stop_requested());
    }
};

QTEST_GUILESS_MAIN(TestInsightsModel)
#include "tst_insightsmodel.moc"
