/*
 * Checks how a RecheckGate counts its budget over a time window and how it can be switched off for
 * good. Each gate built here reads its time from a ManualClock, so a test moves across the
 * window's edge by calling advance, without waiting. Stamps come from take, which may refuse, and
 * from note, which records regardless, while allowed only asks. The kill switch is reached
 * directly through kill and through a response header passed to observe. The shared gate belongs
 * to the whole process, so its test leaves the budget untouched.
 */
#include "client/apiresponse.h"
#include "client/recheckgate.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace mavix;
using namespace std::chrono_literals;
using TimePoint = std::chrono::system_clock::time_point;

// A clock the test moves by hand.
struct ManualClock
{
    // Held by shared pointer so that the functions already handed to a gate see later moves. It is
    // atomic because concurrentTakesNeverExceedBudget reads it from several threads.
    std::shared_ptr<std::atomic<TimePoint>> now
        = std::make_shared<std::atomic<TimePoint>>(TimePoint(std::chrono::hours(1000)));
    RecheckGate::Clock clock() const
    {
        // Copies the pointer, not the time, so the function stays valid even after its ManualClock
        // is gone.
        return [now = now] {
            return now->load();
        };
    }
    // Load and store are two separate steps, so only one thread may move the clock at a time. A
    // negative step sets it back.
    void advance(std::chrono::nanoseconds by) { now->store(now->load() + by); }
};

class TestRecheckGate : public QObject
{
    Q_OBJECT

private slots:
    void budgetWithinWindow()
    {
        ManualClock clock;
        RecheckGate gate(60, 600s, clock.clock());
        for (int i = 0; i < 60; ++i)
            QVERIFY(gate.take());
        QVERIFY(!gate.take());
        QVERIFY(!gate.allowed());
        // All 60 stamps carry the same instant, so this one step ages them out together.
        clock.advance(600s);
        QVERIFY(gate.take());
    }

    void stampAgesOutExactlyAtWindow()
    {
        ManualClock clock;
        RecheckGate gate(1, 600s, clock.clock());
        QVERIFY(gate.take());
        // One nanosecond short of the window the stamp still counts. At exactly 600 s it no longer
        // does.
        clock.advance(600s - 1ns);
        QVERIFY(!gate.allowed());
        clock.advance(1ns);
        QVERIFY(gate.allowed());
    }

    void stampsFromTheFutureAreDropped()
    {
        ManualClock clock;
        RecheckGate gate(1, 600s, clock.clock());
        QVERIFY(gate.take());
        clock.advance(-1s); // the clock was set back
        // The budget of 1 was spent by a stamp now lying 1 s ahead, so a second grant shows that
        // this stamp was dropped.
        QVERIFY(gate.take());
    }

    void allowedCountsNothing()
    {
        ManualClock clock;
        RecheckGate gate(1, 600s, clock.clock());
        QVERIFY(gate.allowed());
        QVERIFY(gate.allowed());
        QVERIFY(gate.take());
        QVERIFY(!gate.allowed());
    }

    void noteMayExceedBudget()
    {
        ManualClock clock;
        RecheckGate gate(2, 600s, clock.clock());
        gate.note();
        gate.note();
        // The third note passes the budget of 2, as note records without asking.
        gate.note();
        QVERIFY(!gate.take());
        clock.advance(600s);
        QVERIFY(gate.take());
    }

    void killedGateRefusesEvenWithoutStamps()
    {
        ManualClock clock;
        RecheckGate gate(60, 600s, clock.clock());
        gate.kill();
        // None of the 60 takes has been used, so the refusal can only come from kill.
        QVERIFY(!gate.take());
        QVERIFY(!gate.allowed());
        gate.note(); // still recorded, still refused
        QVERIFY(!gate.take());
    }

    void observeHeader_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("killed");
        QTest::newRow("off") << QByteArray("X-Mavix-Recheck") << QByteArray("off") << true;
        QTest::newRow("capitals") << QByteArray("X-Mavix-Recheck") << QByteArray("OFF") << true;
        QTest::newRow("mixed case") << QByteArray("X-Mavix-Recheck") << QByteArray("oFf") << true;
        QTest::newRow("name in other case")
            << QByteArray("x-mavix-recheck") << QByteArray("off") << true;
        // Letter case is ignored in name and value, but blanks are not trimmed: " off" does not
        // kill.
        QTest::newRow("leading space")
            << QByteArray("X-Mavix-Recheck") << QByteArray(" off") << false;
        QTest::newRow("trailing space")
            << QByteArray("X-Mavix-Recheck") << QByteArray("off ") << false;
        QTest::newRow("on") << QByteArray("X-Mavix-Recheck") << QByteArray("on") << false;
        QTest::newRow("other header") << QByteArray("X-Recheck") << QByteArray("off") << false;
    }
    void observeHeader()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(bool, killed);
        ManualClock clock;
        RecheckGate gate(60, 600s, clock.clock());
        APIResponse response;
        response.status = 500;
        // The tested header stands second, so the search has to go past the first entry, and the
        // status of 500 shows that failed answers count too.
        response.headers = {{"Content-Type", "application/json"}, {name, value}};
        gate.observe(response);
        QCOMPARE(gate.isKilled(), killed);
        QCOMPARE(gate.take(), !killed);
    }

    void observeNeverRevives()
    {
        ManualClock clock;
        RecheckGate gate(60, 600s, clock.clock());
        gate.observe(std::optional<QByteArray>("off"));
        gate.observe(std::optional<QByteArray>("on"));
        // Neither another value nor an absent one undoes the earlier "off".
        gate.observe(std::nullopt);
        QVERIFY(gate.isKilled());
    }

    void concurrentTakesNeverExceedBudget()
    {
        ManualClock clock;
        RecheckGate gate(60, 600s, clock.clock());
        std::atomic<int> granted = 0;
        std::vector<std::thread> threads;
        // 8 threads with 50 tries each make 400 tries for 60 places. The clock stands still, so no
        // place comes free again.
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 50; ++i)
                    granted += gate.take() ? 1 : 0;
            });
        }
        for (auto &thread : threads)
            thread.join();
        QCOMPARE(granted.load(), 60);
    }

    void sharedGateHasTheProcessBudget()
    {
        RecheckGate &gate = RecheckGate::shared();
        QCOMPARE(&gate, &RecheckGate::shared());
        // Asks with allowed instead of take, so that nothing is spent from the budget other code
        // in this process shares.
        QVERIFY(gate.allowed());
    }
};

QTEST_GUILESS_MAIN(TestRecheckGate)
#include "tst_recheckgate.moc"
