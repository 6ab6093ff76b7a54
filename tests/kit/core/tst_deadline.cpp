/*
 * Drives withDeadline with small coroutines whose timing the tests control. Most of them share one
 * ManualClock between the operation and its deadline, advance it by hand and check the task and
 * the number of sleepers left. The coroutines note in a Seen what became of them, which tells an
 * operation that was really stopped from a wait that merely ended. The remaining tests cover the
 * conversion of seconds, the error text, a real network reply and RunOnce.
 */
#include "awaittask.h"
#include "core/deadline.h"
#include "core/runonce.h"
#include "manualclock.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>

using namespace mavix;
using namespace std::chrono_literals;
using test::ManualClock;
using test::waitForOutcome;

namespace {

// What a test operation saw of its stop token.
struct Seen
{
    // A Seen sits on the test's stack and is written through a raw pointer, so it must outlive the
    // coroutine that fills it.
    bool started = false;
    bool stopped = false;
    bool finished = false;
};

QCoro::Task<int> valueAtOnce(int value, std::stop_token)
{
    co_return value;
}

QCoro::Task<int> throwAtOnce(std::stop_token)
{
    // Thrown inside the coroutine body, so the error is kept in the task and appears when the task
    // is awaited.
    throw std::runtime_error("the operation's own error");
    // Never reached, but it makes this function a coroutine; without it the throw would leave the
    // call itself and there would be no task.
    co_return 0;
}

// Sleeps `duration` on `clock` unless stopped first; gives 7 when it slept the whole time.
QCoro::Task<int> sleepThenAnswer(std::shared_ptr<Clock> clock, Clock::Duration duration,
                                 std::stop_token stop, Seen *seen)
{
    seen->started = true;
    // A false result means the stop token ended the sleep early.
    const bool elapsed = co_await clock->sleep(duration, stop);
    seen->stopped = !elapsed;
    seen->finished = true;
    // The tests expect DeadlineExceeded rather than this error once the limit has passed.
    if (!elapsed)
        throw std::runtime_error("stopped");
    co_return 7;
}

// Waits for the gate and ignores the stop token, as careless work would.
QCoro::Task<int> waitForGate(std::shared_ptr<mavix::detail::ResumeOnce<int>> gate, Seen *seen)
{
    seen->started = true;
    // The coroutine's own shared_ptr keeps the gate alive while it is suspended here.
    const int value = co_await *gate;
    seen->finished = true;
    co_return value;
}

QCoro::Task<void> sleepVoid(std::shared_ptr<Clock> clock, Clock::Duration duration,
                            std::stop_token stop)
{
    // The result is ignored, so a stopped sleep ends normally here; voidOperations shows that the
    // deadline is still reported as an error.
    co_await clock->sleep(duration, stop);
}

// A GET that aborts its reply when asked to stop.
QCoro::Task<QByteArray> fetch(QNetworkAccessManager *manager, QUrl url, std::stop_token stop,
                              Seen *seen)
{
    QPointer<QNetworkReply> reply = manager->get(QNetworkRequest(url));
    // Built after the reply exists, because a stop_callback runs at once in its constructor if
    // stop was already requested. It lives until the coroutine ends, so a stop during the wait
    // below reaches abort().
    const std::stop_callback abort(stop, [reply] {
        if (reply)
            reply->abort();
    });
    seen->started = true;
    co_await reply.get();
    seen->finished = true;
    // The error and the body are read before deleteLater() gives the reply up.
    seen->stopped = reply->error() == QNetworkReply::OperationCanceledError;
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    co_return body;
}

} // namespace

class TestDeadline : public QObject
{
    Q_OBJECT

private slots:
    void errorText()
    {
        const QString text = QStringLiteral("That took too long. Close this and try again.");
        QCOMPARE(DeadlineExceeded().errorDescription(), text);
        QCOMPARE(QString::fromUtf8(DeadlineExceeded().what()), text);
    }

    void secondsToDuration_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("milliseconds");
        QTest::newRow("fifteen seconds") << 15.0 << 15000LL;
        // 0.0001 s is 0.1 ms and becomes 1 ms, so a small positive limit does not turn into no
        // time at all.
        QTest::newRow("fraction rounds up") << 0.0001 << 1LL;
        QTest::newRow("zero") << 0.0 << 0LL;
        QTest::newRow("negative") << -3.0 << 0LL;
        QTest::newRow("not a number") << qQNaN() << 0LL;
        // Infinity is capped at the largest int, 2147483647 ms or nearly 25 days. The cast matches
        // the qint64 column, since QTest wants the exact type.
        QTest::newRow("endless") << qInf() << qint64(std::numeric_limits<int>::max());
    }
    void secondsToDuration()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, milliseconds);
        QCOMPARE(Clock::fromSeconds(seconds).count(), milliseconds);
    }

    void valueAtOnceWinsAndEndsTheTimer()
    {
        const auto clock = std::make_shared<ManualClock>();
        auto task = withDeadline(
            15, [](std::stop_token stop) { return valueAtOnce(42, stop); }, clock);
        // Ready before any event loop has run: an operation that does not suspend completes within
        // the call.
        QVERIFY(task.isReady());
        QCOMPARE(clock->sleeping(), 0); // the timer is not left waiting for the deadline
        const auto outcome = waitForOutcome(std::move(task));
        QCOMPARE(outcome.value, 42);
    }

    void errorAtOnceIsRethrownUnchanged()
    {
        // The coroutine function is passed directly, as it already takes just a stop token.
        const auto outcome = waitForOutcome(withDeadline(15, throwAtOnce));
        QVERIFY(outcome.failedWith<std::runtime_error>());
        QVERIFY(!outcome.failedWith<DeadlineExceeded>());
        QCOMPARE(outcome.errorText(), QStringLiteral("the operation's own error"));
    }

    void operationFinishingInTimeGivesItsValue()
    {
        const auto clock = std::make_shared<ManualClock>();
        Seen seen;
        auto task = withDeadline(
            15, [&](std::stop_token stop) { return sleepThenAnswer(clock, 5s, stop, &seen); },
            clock);
        clock->advance(5s);
        QVERIFY(task.isReady());
        // The operation's sleep ended at 5 s; a count of 0 shows that the 15 s deadline sleeper
        // was withdrawn as well.
        QCOMPARE(clock->sleeping(), 0);
        QCOMPARE(waitForOutcome(std::move(task)).value, 7);
        QVERIFY(!seen.stopped);
    }

    void slowOperationIsStoppedAtTheDeadline()
    {
        const auto clock = std::make_shared<ManualClock>();
        Seen seen;
        auto task = withDeadline(
            15, [&](std::stop_token stop) { return sleepThenAnswer(clock, 1h, stop, &seen); },
            clock);
        QVERIFY(seen.started);
        // One millisecond short of 15 s nothing may have happened; the next step lands exactly on
        // the limit, which already counts as too late.
        clock->advance(14999ms);
        QVERIFY(!task.isReady());
        QVERIFY(!seen.finished);
        clock->advance(1ms);
        QVERIFY(task.isReady());
        QVERIFY(seen.stopped);
        QVERIFY(seen.finished);
        QCOMPARE(clock->sleeping(), 0);
        const auto outcome = waitForOutcome(std::move(task));
        QVERIFY(outcome.failedWith<DeadlineExceeded>());
        QCOMPARE(outcome.errorText(), DeadlineExceeded::message());
    }

    void lateResultOfAnOperationThatIgnoresStopIsDropped()
    {
        const auto clock = std::make_shared<ManualClock>();
        const auto gate = std::make_shared<mavix::detail::ResumeOnce<int>>();
        Seen seen;
        auto task = withDeadline(
            1, [&](std::stop_token) { return waitForGate(gate, &seen); }, clock);
        // The deadline passes while the operation is still suspended on the gate, so the wait ends
        // without it.
        clock->advance(1s);
        const auto outcome = waitForOutcome(std::move(task));
        QVERIFY(outcome.failedWith<DeadlineExceeded>());
        QVERIFY(!seen.finished);
        QVERIFY(gate->resume(5)); // the operation ends late; its value goes nowhere
        QVERIFY(seen.finished);
    }

    void limitOfZeroOrLessEndsTheWaitAtOnce_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -1.0;
        QTest::newRow("not a number") << qQNaN();
    }
    void limitOfZeroOrLessEndsTheWaitAtOnce()
    {
        // The real clock: the operation would sleep an hour unless stopped.
        QFETCH(double, seconds);
        // The operation is still started with such a limit, as the flags checked below show, but
        // its stop token ends the hour's sleep.
        Seen seen;
        const auto outcome = waitForOutcome(withDeadline(seconds, [&](std::stop_token stop) {
            return sleepThenAnswer(Clock::steady(), 1h, stop, &seen);
        }));
        QVERIFY(outcome.failedWith<DeadlineExceeded>());
        QVERIFY(seen.stopped);
        QVERIFY(seen.finished);
    }

    void voidOperations()
    {
        const auto clock = std::make_shared<ManualClock>();
        auto quick = withDeadline(
            2, [&](std::stop_token stop) { return sleepVoid(clock, 1s, stop); }, clock);
        auto slow = withDeadline(
            2, [&](std::stop_token stop) { return sleepVoid(clock, 3s, stop); }, clock);
        // Within this one step quick's sleep is due at 1 s and its deadline at 2 s, and the sleep
        // must win. For slow, the deadline at 2 s comes before its 3 s sleep is over.
        clock->advance(2s);
        QVERIFY(!waitForOutcome(std::move(quick)).failed());
        QVERIFY(waitForOutcome(std::move(slow)).failedWith<DeadlineExceeded>());
        QCOMPARE(clock->sleeping(), 0);
    }

    void deadlineAbortsANetworkReply()
    {
        // A server that accepts the connection and never answers.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Only collects the sockets; they are children of the server and go away with it.
        QList<QTcpSocket *> held;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                held.append(socket);
        });
        QNetworkAccessManager manager;
        // Built after listen(), which picks a free port when none is given.
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/slow").arg(server.serverPort()));
        Seen seen;
        // No ManualClock here: the 50 ms pass in real time.
        const auto outcome = waitForOutcome(withDeadline(
            0.05, [&](std::stop_token stop) { return fetch(&manager, url, stop, &seen); }));
        QVERIFY(outcome.failedWith<DeadlineExceeded>());
        QVERIFY(seen.finished);
        QVERIFY(seen.stopped);
    }

    void runOnceClaimsOnce()
    {
        RunOnce once;
        QVERIFY(once.claim());
        QVERIFY(!once.claim());
        QVERIFY(!once.claim());
    }

    void runOnceClaimsOnceAcrossThreads()
    {
        constexpr int threads = 16;
        RunOnce once;
        std::atomic<int> winners = 0;
        // Holds all 16 threads until the last has arrived, so that their claims really compete;
        // otherwise early threads could be done before later ones start.
        std::latch start(threads);
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) {
            pool.emplace_back([&] {
                start.arrive_and_wait();
                if (once.claim())
                    ++winners;
            });
        }
        // Joining comes before the count is read, and before the locals captured by reference go
        // out of scope.
        for (std::thread &t : pool)
            t.join();
        QCOMPARE(winners.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDeadline)
#include "tst_deadline.moc"
