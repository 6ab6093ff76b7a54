/*
 * Drives the insights model against a fake API and a clock the test sets itself, and checks how
 * single years are loaded, retried and dropped. A loadYear call that goes through appears as an
 * entry in h.api->yearCalls. The test then ends that request by its index with answerYear or
 * failYear and reads the result from yearState, busy and the signal spies. Indexes follow the
 * order of the requests and are not reused after an answer, so one request too many or too few
 * shifts the later ones.
 */
#include "insightsmodelharness.h"

#include "client/apierror.h"

#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

using Fake = FakeInsightsAPI;
using Kind = InsightsModel::YearState::Kind;

namespace {

const QString y2024 = QStringLiteral("2024");
const QString y2023 = QStringLiteral("2023");

} // namespace

class TestInsightsModelYears : public QObject
{
    Q_OBJECT

private slots:
    void yearNeverAskedForIsIdle()
    {
        InsightsModelHarness h;
        QCOMPARE(h.model->yearState(y2024), InsightsModel::YearState {});
        QCOMPARE(h.model->yearState(y2024).kind, Kind::idle);
    }

    // While a year is loading, a second loadYear for it is dropped, even with true as the second
    // argument. Different years may load side by side, so index 0 is 2024 and index 1 is 2023.
    void oneRequestPerYearAtATime()
    {
        InsightsModelHarness h;
        QSignalSpy busy(h.model.get(), &InsightsModel::busyChanged);
        h.model->loadYear(y2024, false);
        h.model->loadYear(y2024, true);
        h.model->loadYear(y2023, false);
        QCOMPARE(h.api->yearCalls.size(), 2);
        QCOMPARE(h.api->yearCalls[0].year, y2024);
        QCOMPARE(h.model->yearState(y2024).kind, Kind::loading);
        QCOMPARE(h.api->requestCount(), 2);
        QVERIFY(h.model->busy());

        h.api->answerYear(0, Fake::year(y2024, 12));
        QVERIFY(h.model->busy());
        h.api->answerYear(1, Fake::year(y2023, 3));
        QVERIFY(!h.model->busy());
        // One signal when the first request starts and one when the last ends. The second request
        // and the first answer leave busy() true and must not emit.
        QCOMPARE(busy.size(), 2);
        QCOMPARE(h.model->yearState(y2024),
                 InsightsModel::YearState::loaded(Fake::year(y2024, 12)));
        QCOMPARE(h.model->yearState(y2023).insights->n, 3);

        // A loaded year is final for loadYear: the manual flag skips a backoff but does not
        // reload.
        h.model->loadYear(y2024, true);
        QCOMPARE(h.api->yearCalls.size(), 2);
    }

    // An answer of std::nullopt means the service has no such year. Unlike a failure, this state
    // has no retry, so neither a manual nor an automatic load sends a second request.
    void missingYearIsNotAskedAgain()
    {
        InsightsModelHarness h;
        h.model->loadYear(y2024, false);
        h.api->answerYear(0, std::nullopt);
        QCOMPARE(h.model->yearState(y2024).kind, Kind::missing);
        h.model->loadYear(y2024, true);
        h.model->loadYear(y2024, false);
        QCOMPARE(h.api->yearCalls.size(), 1);
    }

    void failedYearBacksOffUnlessManual()
    {
        InsightsModelHarness h;
        h.model->loadYear(y2024, false);
        h.api->failYear(0, std::runtime_error("The request timed out."));
        QCOMPARE(h.model->yearState(y2024),
                 InsightsModel::YearState::failed("The request timed out.", h.date->addSecs(2)));
        QVERIFY(!h.model->busy());

        // One millisecond before retryAt the automatic load is still held back, while the manual
        // one goes through at once.
        h.advance(1999ms);
        h.model->loadYear(y2024, false);
        QCOMPARE(h.api->yearCalls.size(), 1);
        h.model->loadYear(y2024, true);
        QCOMPARE(h.api->yearCalls.size(), 2);
        h.api->failYear(1, std::runtime_error("offline"));
        // The wait is counted from the moment of the second failure, not from the first: it
        // doubles from 2 to 4 seconds after the current clock.
        QCOMPARE(h.model->yearState(y2024).retryAt, h.date->addSecs(4));

        // This puts the clock exactly on retryAt, which already counts as due.
        h.advance(4s);
        h.model->loadYear(y2024, false);
        QCOMPARE(h.api->yearCalls.size(), 3);
        h.api->answerYear(2, Fake::year(y2024));
        QCOMPARE(h.model->yearState(y2024).kind, Kind::loaded);
    }

    void backoffPerYearDoublesUpToAMinute()
    {
        InsightsModelHarness h;
        // Manual loads ignore the wait, so the clock can stand still and each retryAt is measured
        // from the same moment. The sixth step would be 64 seconds and is cut to 60; the seventh
        // shows that it stays there.
        for (const int seconds : {2, 4, 8, 16, 32, 60, 60}) {
            h.model->loadYear(y2024, true);
            h.api->failYear(h.api->yearCalls.size() - 1, std::runtime_error("offline"));
            QCOMPARE(h.model->yearState(y2024).retryAt, h.date->addSecs(seconds));
        }
        // Another year keeps its own count.
        h.model->loadYear(y2023, false);
        h.api->failYear(h.api->yearCalls.size() - 1, std::runtime_error("offline"));
        QCOMPARE(h.model->yearState(y2023).retryAt, h.date->addSecs(2));
    }

    // After the clock goes back a day, retryAt lies a day and two seconds ahead. Comparing only
    // now with retryAt would block the year for all that time, so a clock earlier than the failure
    // has to end the wait.
    void yearBackoffEndsWhenTheClockIsSetBack()
    {
        InsightsModelHarness h;
        h.model->loadYear(y2024, false);
        h.api->failYear(0, std::runtime_error("offline"));
        *h.date = h.date->addDays(-1);
        h.model->loadYear(y2024, false);
        QCOMPARE(h.api->yearCalls.size(), 2);
    }

    // Two failures are followed by a success, then a third failure. Had the count survived the
    // success, the last wait would be 8 seconds instead of 2.
    void successClearsTheYearsFailures()
    {
        InsightsModelHarness h;
        h.model->loadYear(y2024, false);
        h.api->failYear(0, std::runtime_error("offline"));
        h.model->loadYear(y2024, true);
        h.api->failYear(1, std::runtime_error("offline"));
        h.model->loadYear(y2024, true);
        h.api->answerYear(2, Fake::year(y2024));

        // A recomputation throws the year away; its failure count went with the success.
        h.loadMain(QStringLiteral("c1"));
        h.model->markStale();
        h.model->refreshIfStale();
        h.api->answerLast(Fake::mainAnswer(QStringLiteral("c2")));
        h.model->loadYear(y2024, false);
        h.api->failYear(3, std::runtime_error("offline"));
        QCOMPARE(h.model->yearState(y2024).retryAt, h.date->addSecs(2));
    }

    // Signing out does not cancel the running request: its stop token stays untouched and the
    // answer still arrives. The model has to recognise that answer as outdated and leave the year
    // idle.
    void signOutDropsTheLateAnswer()
    {
        InsightsModelHarness h;
        h.model->loadYear(y2024, false);
        h.model->signOut();
        QVERIFY(!h.model->busy());
        QCOMPARE(h.model->yearState(y2024).kind, Kind::idle);
        QVERIFY(!h.api->yearCalls[0].stop.stop_requested());

        h.api->answerYear(0, Fake::year(y2024));
        QCOMPARE(h.model->yearState(y2024).kind, Kind::idle);
        QVERIFY(!h.model->busy());
        h.model->loadYear(y2024, true);
        QCOMPARE(h.api->yearCalls.size(), 1);
    }

    // A main answer with a new computedAt makes the years outdated, both the loaded 2023 and the
    // 2024 still on its way. The spy is created after the loads, so it counts one signal for the
    // whole drop and none for the late answer.
    void recomputedMainInsightsDropTheYears()
    {
        InsightsModelHarness h;
        h.loadMain(QStringLiteral("c1"));
        h.model->loadYear(y2023, false);
        h.api->answerYear(0, Fake::year(y2023));
        h.model->loadYear(y2024, false);
        QSignalSpy years(h.model.get(), &InsightsModel::yearsChanged);

        h.model->markStale();
        h.model->refreshIfStale();
        h.api->answerLast(Fake::mainAnswer(QStringLiteral("c2")));
        QVERIFY(h.model->years().isEmpty());
        QCOMPARE(years.size(), 1);
        // The 2024 request is still open here, but the model no longer counts it as work.
        QVERIFY(!h.model->busy());

        h.api->answerYear(1, Fake::year(y2024));
        QCOMPARE(h.model->yearState(y2024).kind, Kind::idle);
        QCOMPARE(years.size(), 1);
    }

    void sameComputationKeepsTheYears_data()
    {
        QTest::addColumn<bool>("signOutFirst");
        QTest::newRow("same computedAt") << false;
        // The model last saw c0 before the sign-out. The first answer afterwards must set c1 as
        // the value to compare with, or the next c1 would look like a new computation and drop the
        // year.
        QTest::newRow("first answer after sign-out") << true;
    }
    void sameComputationKeepsTheYears()
    {
        QFETCH(bool, signOutFirst);
        InsightsModelHarness h;
        if (signOutFirst) {
            h.loadMain(QStringLiteral("c0"));
            h.model->signOut();
            auto refreshing = h.model->refresh();
            h.api->answerLast(Fake::mainAnswer(QStringLiteral("c1")));
        } else {
            h.loadMain(QStringLiteral("c1"));
        }
        h.model->loadYear(y2024, false);
        h.api->answerYear(0, Fake::year(y2024));
        h.model->markStale();
        h.model->refreshIfStale();
        h.api->answerLast(Fake::mainAnswer(QStringLiteral("c1")));
        QCOMPARE(h.model->yearState(y2024).kind, Kind::loaded);
    }

    // A 401 on one year signs the whole model out. That year is forgotten instead of marked as
    // failed, error() stays empty, and later loads and refreshes send nothing. Unlike signOut(),
    // this path keeps other open year requests valid.
    void signedOutYearIsForgottenAndSignsTheModelOut()
    {
        InsightsModelHarness h;
        h.model->loadYear(y2024, false);
        h.model->loadYear(y2023, false);
        h.api->failYear(0, APIError(401, QStringLiteral("Sign in again")));
        QVERIFY(h.model->signedOut());
        QVERIFY(!h.model->years().contains(y2024));
        QCOMPARE(h.model->error(), std::nullopt);
        h.model->loadYear(y2024, true);
        h.model->refreshIfStale();
        QCOMPARE(h.api->yearCalls.size(), 2);
        QCOMPARE(h.api->calls.size(), 0);

        // The other year's answer still lands: it was asked before the sign-out.
        h.api->answerYear(1, Fake::year(y2023));
        QCOMPARE(h.model->yearState(y2023).kind, Kind::loaded);
        QVERIFY(!h.model->busy());
    }

    // A status such as 500 remains a failure of this year alone, with the service's own text as
    // its message.
    void serviceErrorTextIsShown()
    {
        InsightsModelHarness h;
        h.model->loadYear(y2024, false);
        h.api->failYear(0, APIError(500, QStringLiteral("The librarian is busy")));
        QCOMPARE(h.model->yearState(y2024).message, "The librarian is busy");
    }

    void yearsWaitWhileSignedOut()
    {
        InsightsModelHarness h;
        h.model->signOut();
        h.model->loadYear(y2024, true);
        QCOMPARE(h.api->yearCalls.size(), 0);
        QCOMPARE(h.api->requestCount(), 0);
    }

    // Pausing the polling leaves a year request alone: it keeps the model busy and its answer is
    // taken as usual.
    void yearsSurvivePausePolling()
    {
        InsightsModelHarness h;
        h.model->loadYear(y2024, false);
        h.model->pausePolling();
        QVERIFY(h.model->busy());
        h.api->answerYear(0, Fake::year(y2024));
        QCOMPARE(h.model->yearState(y2024).kind, Kind::loaded);
        QVERIFY(!h.model->busy());
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include below has to stay because
// a Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestInsightsModelYears)
#include "tst_insightsmodelyears.moc"
