// What a coroutine that outlives its caller checks after a wait: its caller, its life and its
// session, whichever of them went.

#include "appcore/sessionwatch.h"

#include <QObject>
#include <QTest>

#include <memory>

using namespace mavix;

namespace {

// Keeps the guard, as the app model does.
class GuardHolder : public QObject
{
public:
    const SessionGuard &session() const { return m_guard; }
    // Ends the session while the holder lives on, so a test can tell a sign-out from the deletion
    // of the owner.
    void endSession() { m_guard.end(); }

private:
    SessionGuard m_guard;
};

} // namespace

class TestSessionWatch : public QObject
{
    Q_OBJECT

private slots:
    void currentUntilSomethingGoes_data();
    void currentUntilSomethingGoes();
    void callerWithItsOwnGuard();
};

void TestSessionWatch::currentUntilSomethingGoes_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("inSession");
    QTest::addColumn<bool>("sessionStopped");

    QTest::newRow("nothing happened") << QString() << true << true << false;
    // current() and inSession() part ways here: without its caller the watch is no longer current,
    // but the session still runs and its stop is not requested.
    QTest::newRow("caller deleted") << QStringLiteral("deleteCaller") << false << true << false;
    QTest::newRow("life stopped") << QStringLiteral("stopLife") << false << true << false;
    QTest::newRow("session ended") << QStringLiteral("endSession") << false << false << true;
    // Deleting the owner destroys the guard it holds, and that has to count as the session's end
    // although endSession() was not called.
    QTest::newRow("owner deleted") << QStringLiteral("deleteOwner") << false << false << true;
}

void TestSessionWatch::currentUntilSomethingGoes()
{
    QFETCH(QString, event);
    QFETCH(bool, current);
    QFETCH(bool, inSession);
    QFETCH(bool, sessionStopped);

    // Both objects are held by pointer so that a row can destroy one of them while the watch, a
    // local value, outlives it.
    auto owner = std::make_unique<GuardHolder>();
    auto caller = std::make_unique<QObject>();
    std::stop_source life;
    const SessionWatch<QObject, GuardHolder> watch(caller.get(), owner.get(), life.get_token());

    // The null event of the first row matches no branch, so everything stays alive.
    if (event == QLatin1String("deleteCaller"))
        caller.reset();
    else if (event == QLatin1String("stopLife"))
        life.request_stop();
    else if (event == QLatin1String("endSession"))
        owner->endSession();
    else if (event == QLatin1String("deleteOwner"))
        owner.reset();

    QCOMPARE(watch.current(), current);
    QCOMPARE(watch.inSession(), inSession);
    QCOMPARE(watch.sessionStop().stop_requested(), sessionStopped);
    // After a reset the smart pointer gives null, so this line and the next also require the watch
    // to report null for a deleted object, not its old address.
    QCOMPARE(watch.caller(), caller.get());
    QCOMPARE(watch.owner(), owner.get());
    // The life's stop is separate from the session's: ending the session or deleting the owner
    // must not request it.
    QCOMPARE(watch.life().stop_requested(), event == QLatin1String("stopLife"));
}

// The session is the caller's own: a watch taken after a sign-out is current again, one taken
// before never is.
void TestSessionWatch::callerWithItsOwnGuard()
{
    auto holder = std::make_unique<GuardHolder>();
    // With one type and one pointer the holder is both caller and owner.
    const SessionWatch<GuardHolder> before(holder.get());
    QVERIFY(before.current());
    QCOMPARE(before.owner(), holder.get());

    holder->endSession();
    // This watch is taken after the end and so belongs to the next session of the same guard; the
    // older one must not revive with it.
    const SessionWatch<GuardHolder> after(holder.get());
    QVERIFY(!before.current());
    QVERIFY(after.current());
    // No life token was passed, so there is no stop source behind it that could ever ask for a
    // stop.
    QVERIFY(!after.life().stop_possible());

    // Destroying the holder removes caller and guard at once, so the newer watch loses both its
    // currency and its session.
    holder.reset();
    QVERIFY(!after.current());
    QVERIFY(after.sessionStop().stop_requested());
}

QTEST_GUILESS_MAIN(TestSessionWatch)
#include "tst_sessionwatch.moc"
