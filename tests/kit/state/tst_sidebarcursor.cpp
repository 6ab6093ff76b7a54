/*
 * Steps a sidebar cursor over lists of stops and checks where it lands, which places it commits,
 * when it does so and which signals it sends. Cursor tests run on a clock that moves through
 * advance() alone, so the 160 ms delay can be checked to the millisecond without real waiting.
 * Most of them build a Fixture, which sets the stops first and then collects committed places in a
 * list. The remaining tests cover comparing and hashing stops, and matching typed text against
 * sidebar entries.
 */
#include "state/sidebarcursor.h"
#include "state/sidebarentry.h"

#include "manualclock.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace mavix;
using namespace std::chrono_literals;
using mavix::test::ManualClock;

// The test table has a column of this type, and QtTest keeps column values by metatype. The macro
// has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(mavix::SidebarStop)
Q_DECLARE_METATYPE(std::optional<mavix::SidebarStop>)

namespace {

const Place everything = Place::everything();
const Place recent = Place::view(ViewID::recent());
const Place laterList = Place::view(ViewID::list("l1"));
// Not among sidebarStops(), so a test can use it as a place that the default sidebar lacks.
const Place trash = Place::view(ViewID::trash());

// everything, recent, [lists], later, [new folder]: three places, a toggle and an action.
QList<SidebarStop> sidebarStops()
{
    // Tests count steps against this order: indexes 0, 1 and 3 are places, 2 is the toggle and 4
    // the action. Reordering changes what goTo(1) or move(2) lands on.
    return {SidebarStop::place(everything), SidebarStop::place(recent),
            SidebarStop::toggle("lists"), SidebarStop::place(laterList),
            SidebarStop::action("newFolder")};
}

// A cursor on a hand-moved clock with a 160 ms delay that writes down what it commits.
struct Fixture
{
    // The order of the members matters: the cursor is built from the clock and its callback writes
    // to the list, so both come first. Destruction runs in reverse, so the cursor goes before what
    // it uses.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QList<Place> committed;
    // The callback holds this, so a Fixture must stay where it was built and not be copied.
    SidebarCursor cursor {160ms, [this](const Place &place) { committed.append(place); }, clock};

    explicit Fixture(const QList<SidebarStop> &stops = sidebarStops()) { cursor.setStops(stops); }

    // Puts the cursor on the stop at index (from no cursor), as key presses would.
    void goTo(int index)
    {
        // Takes index + 1 steps, because the first step from no cursor lands on index 0. goTo(1)
        // steps to everything, then to recent. The clock stands still meanwhile, so the full delay
        // is still ahead afterwards.
        for (int i = 0; i <= index; ++i)
            cursor.move(1);
    }
};

SidebarEntry entry(const QString &label, const QString &path, const QString &group = "Topics")
{
    // The label doubles as the topic's id, so give entries in one list different labels.
    return SidebarEntry {Place::view(ViewID::topic(label)), label, path, group, 3};
}

QStringList labels(const QList<SidebarEntry> &entries)
{
    // Keeps the order of the entries, so comparing the result also checks the order of the
    // matches.
    QStringList out;
    for (const SidebarEntry &e : entries)
        out.append(e.label);
    return out;
}

} // namespace

class TestSidebarCursor : public QObject
{
    Q_OBJECT

private slots:
    void stopsCompareByCaseAndPayload()
    {
        QCOMPARE(SidebarStop::place(recent), SidebarStop::place(recent));
        QVERIFY(SidebarStop::place(recent) != SidebarStop::place(trash));
        QVERIFY(SidebarStop::toggle("lists") != SidebarStop::action("lists"));
        QVERIFY(SidebarStop::toggle("lists") != SidebarStop::toggle("Lists"));
        QCOMPARE(qHash(SidebarStop::toggle("x")), qHash(SidebarStop::toggle("x")));
        // The text is the same, so the hashes can differ only if the kind of stop goes into the
        // hash too.
        QVERIFY(qHash(SidebarStop::toggle("x")) != qHash(SidebarStop::action("x")));
        QCOMPARE(SidebarStop::action("newFolder").text(), "newFolder");
        QCOMPARE(SidebarStop::place(recent).placeValue(), recent);
        QCOMPARE(SidebarStop::toggle("lists").placeValue(), std::nullopt);
    }

    void stepOnEmptyStopsDoesNothing()
    {
        Fixture f(QList<SidebarStop> {});
        QSignalSpy cursorChanged(&f.cursor, &SidebarCursor::cursorChanged);
        f.cursor.move(1);
        f.cursor.move(-1);
        QCOMPARE(f.cursor.cursor(), std::nullopt);
        // Not even a wait was started on the clock, so nothing can fire later.
        QCOMPARE(f.clock->sleeping(), 0);
        QCOMPARE(cursorChanged.count(), 0);
    }

    void firstStepWithoutCursor_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<SidebarStop>("expected");
        // Without a cursor the size of the step is ignored: 1, 2 and 0 all give the first stop,
        // and -1 gives the last.
        QTest::newRow("down goes to the first") << 1 << SidebarStop::place(everything);
        QTest::newRow("two down still the first") << 2 << SidebarStop::place(everything);
        QTest::newRow("zero goes to the first") << 0 << SidebarStop::place(everything);
        QTest::newRow("up goes to the last") << -1 << SidebarStop::action("newFolder");
    }

    void firstStepWithoutCursor()
    {
        QFETCH(int, step);
        Fixture f;
        f.cursor.move(step);
        QTEST(*f.cursor.cursor(), "expected");
    }

    void stepsClampAtTheEnds()
    {
        Fixture f;
        f.cursor.move(1);
        // From index 0, -3 stays at 0 instead of wrapping round; the later step of 10 stops at
        // index 4.
        f.cursor.move(-3);
        QCOMPARE(f.cursor.cursor(), SidebarStop::place(everything));
        f.cursor.move(10);
        QCOMPARE(f.cursor.cursor(), SidebarStop::action("newFolder"));
    }

    void restingOnAPlaceCommitsAfterTheDelay()
    {
        Fixture f;
        f.cursor.move(1);
        // One millisecond short of the delay; the next advance reaches exactly 160 ms.
        f.clock->advance(159ms);
        QVERIFY(f.committed.isEmpty());
        f.clock->advance(1ms);
        QCOMPARE(f.committed, QList<Place> {everything});
        QVERIFY(!f.cursor.hasPendingCommit());
        // A commit happens once per rest, so more time on the same stop adds nothing.
        f.clock->advance(1s);
        QCOMPARE(f.committed.size(), 1);
    }

    void stepPastTheEndRestartsTheDelay()
    {
        Fixture f({SidebarStop::place(everything), SidebarStop::place(recent)});
        f.cursor.move(1);
        f.cursor.move(1);
        // Created after the two real moves, so it counts only what the step past the end sends.
        QSignalSpy cursorChanged(&f.cursor, &SidebarCursor::cursorChanged);
        f.clock->advance(100ms);
        f.cursor.move(1); // already on the last stop
        QCOMPARE(cursorChanged.count(), 0);
        // Now 200 ms after the cursor reached recent but 100 ms after the last key press. The
        // delay runs from the press, so 60 ms more completes it.
        f.clock->advance(100ms);
        QVERIFY(f.committed.isEmpty());
        f.clock->advance(60ms);
        QCOMPARE(f.committed, QList<Place> {recent});
    }

    void quickStepsCommitOnlyTheLastPlace()
    {
        Fixture f({SidebarStop::place(everything), SidebarStop::place(recent),
                   SidebarStop::place(trash)});
        f.cursor.move(1);
        f.clock->advance(50ms);
        f.cursor.move(1);
        f.clock->advance(50ms);
        f.cursor.move(1);
        // The steps came at 0, 50 and 100 ms, so this is 259 ms. Left alone, everything would have
        // committed at 160 ms and recent at 210 ms; trash is due at 260 ms.
        f.clock->advance(159ms);
        QVERIFY(f.committed.isEmpty());
        f.clock->advance(1ms);
        QCOMPARE(f.committed, QList<Place> {trash});
        f.clock->advance(1s);
        QCOMPARE(f.committed.size(), 1);
        // The waits of the earlier steps have ended too, not just the last one.
        QCOMPARE(f.clock->sleeping(), 0);
    }

    void stepOntoAToggleCancelsTheCommit()
    {
        Fixture f;
        f.goTo(1); // recent
        QVERIFY(f.cursor.hasPendingCommit());
        // A toggle is not a place, so resting on it has nothing to commit, and the wait for recent
        // must not outlive the move.
        f.cursor.move(1); // the lists toggle
        QVERIFY(!f.cursor.hasPendingCommit());
        QCOMPARE(f.clock->sleeping(), 0);
        f.clock->advance(1s);
        QVERIFY(f.committed.isEmpty());
    }

    void activate()
    {
        Fixture f;
        QCOMPARE(f.cursor.activate(), std::nullopt);

        f.cursor.move(1);
        QCOMPARE(f.cursor.activate(), SidebarStop::place(everything));
        // Activating a place commits it at once, with the clock not moved at all. It also has to
        // drop the pending wait, or the same place would be committed again.
        QCOMPARE(f.committed, QList<Place> {everything});
        f.clock->advance(1s);
        QCOMPARE(f.committed.size(), 1); // no second commit after the delay
        QCOMPARE(f.cursor.cursor(), SidebarStop::place(everything));

        // From index 0 to the toggle at 2, then from there to the action at 4. Both are handed
        // back to the caller without reaching the commit callback, so the count stays at 1.
        f.cursor.move(2);
        QCOMPARE(f.cursor.activate(), SidebarStop::toggle("lists"));
        f.cursor.move(2);
        QCOMPARE(f.cursor.activate(), SidebarStop::action("newFolder"));
        f.clock->advance(1s);
        QCOMPARE(f.committed.size(), 1);
    }

    void newStopsWithTheCursorKeepIt()
    {
        Fixture f;
        f.goTo(1); // recent
        QSignalSpy cursorChanged(&f.cursor, &SidebarCursor::cursorChanged);
        QSignalSpy stopsChanged(&f.cursor, &SidebarCursor::stopsChanged);
        f.cursor.setStops({SidebarStop::place(trash), SidebarStop::place(recent)});
        QCOMPARE(stopsChanged.count(), 1);
        QCOMPARE(cursorChanged.count(), 0);
        // Replacing the stops leaves the running wait alone as long as the cursor's stop is in the
        // new list.
        QVERIFY(f.cursor.hasPendingCommit());
        f.clock->advance(160ms);
        QCOMPARE(f.committed, QList<Place> {recent});
    }

    void newStopsWithoutTheCursorRemoveIt()
    {
        Fixture f;
        f.goTo(1); // recent
        QSignalSpy cursorChanged(&f.cursor, &SidebarCursor::cursorChanged);
        f.cursor.setStops({SidebarStop::place(everything), SidebarStop::place(trash)});
        // The cursor does not jump to a neighbour when its stop goes away; it becomes empty, and
        // the pending commit goes with it.
        QCOMPARE(f.cursor.cursor(), std::nullopt);
        QCOMPARE(cursorChanged.count(), 1);
        QVERIFY(!f.cursor.hasPendingCommit());
        f.clock->advance(1s);
        QVERIFY(f.committed.isEmpty());
    }

    void equalStopsTellNobody()
    {
        Fixture f;
        QSignalSpy stopsChanged(&f.cursor, &SidebarCursor::stopsChanged);
        // A newly built list with the same content as the one set by the Fixture: stops are
        // compared by value.
        f.cursor.setStops(sidebarStops());
        QCOMPARE(stopsChanged.count(), 0);
    }

    void syncTo()
    {
        Fixture f;
        QSignalSpy cursorChanged(&f.cursor, &SidebarCursor::cursorChanged);
        f.cursor.syncTo(Place::settings()); // no stop
        QCOMPARE(f.cursor.cursor(), std::nullopt);
        QCOMPARE(cursorChanged.count(), 0);

        f.goTo(1); // recent, commit pending
        // The cursor is already there, so the sync leaves the pending commit running.
        f.cursor.syncTo(recent);
        QVERIFY(f.cursor.hasPendingCommit());

        // Syncing to another place moves the cursor but commits nothing itself, and it cancels the
        // wait for the place left behind.
        f.cursor.syncTo(laterList);
        QCOMPARE(f.cursor.cursor(), SidebarStop::place(laterList));
        QVERIFY(!f.cursor.hasPendingCommit());
        f.clock->advance(1s);
        QVERIFY(f.committed.isEmpty());

        f.clock->advance(100ms);
        f.cursor.syncTo(recent);
        f.cursor.clear();
        QCOMPARE(f.cursor.cursor(), std::nullopt);
    }

    void pendingCommitKeepsTheDelayAfterSync()
    {
        Fixture f;
        f.goTo(1); // recent
        f.clock->advance(100ms);
        f.cursor.syncTo(recent); // the same stop: the commit still comes on time
        // 100 + 60 ms reaches the delay counted from the key press. Had the sync restarted it, 100
        // ms would still be left and the list would be empty.
        f.clock->advance(60ms);
        QCOMPARE(f.committed, QList<Place> {recent});
    }

    void clearCancelsTheCommit()
    {
        Fixture f;
        f.cursor.move(1);
        f.cursor.clear();
        QCOMPARE(f.cursor.cursor(), std::nullopt);
        f.clock->advance(1s);
        QVERIFY(f.committed.isEmpty());
    }

    void aDestroyedCursorCommitsNothing()
    {
        // Built without a Fixture so that the cursor can be destroyed while the clock and the
        // counter live on.
        auto clock = std::make_shared<ManualClock>();
        int commits = 0;
        auto cursor = std::make_unique<SidebarCursor>(
            160ms, [&](const Place &) { ++commits; }, clock);
        cursor->setStops(sidebarStops());
        cursor->move(1);
        // Destroyed with a commit pending. The wait must end with it, or the clock would later
        // call into a dead object.
        cursor.reset();
        clock->advance(1s);
        QCOMPARE(commits, 0);
        QCOMPARE(clock->sleeping(), 0);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");

        // Trimming covers the no-break space as well as tabs and spaces, and the empty text left
        // over matches every entry in its given order.
        QTest::newRow("only spaces keep everything")
            << " \t\u00a0 " << QStringList {"Crème brûlée", "Bread", "Straße", "News"};
        QTest::newRow("case and accents ignored") << "CREME BRU" << QStringList {"Crème brûlée"};
        // Accents are dropped from the typed text as well as from the labels, so è finds a plain
        // e.
        QTest::newRow("accents typed, none in the label") << "brèad" << QStringList {"Bread"};
        QTest::newRow("trimmed ends") << "\u2003bread\t" << QStringList {"Bread"};
        QTest::newRow("a path match") << "baking" << QStringList {"Crème brûlée", "Bread"};
        // The entries built by entry() have this word as their group, so any hit here would come
        // from searching the group.
        QTest::newRow("the group is not searched") << "Topics" << QStringList();
        QTest::newRow("a line break is not trimmed") << "bread\n" << QStringList();
        QTest::newRow("inner spaces count") << "brûlée " << QStringList {"Crème brûlée"};
        QTest::newRow("no match") << "zebra" << QStringList();
    }

    void matches()
    {
        QFETCH(QString, typed);
        const QList<SidebarEntry> entries {entry("Crème brûlée", "Food / Baking"),
                                           entry("Bread", "Food / Baking"),
                                           entry("Straße", "Places"), entry("News", "")};
        QTEST(labels(sidebarMatches(typed, entries)), "expected");
    }
};

QTEST_GUILESS_MAIN(TestSidebarCursor)
#include "tst_sidebarcursor.moc"
