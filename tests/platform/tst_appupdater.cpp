// The updater: off under MAVIX_BASE_URL, "can check" delivered on its own thread, and the
// user-started check against a feed at the stand-in service.

#include "scopedenvironment.h"
#include "standinservice.h"
#include "testsupport.h"

#include "updates/appupdater.h"
#include "updates/updatefeed.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <thread>

using namespace mavix;
using namespace mavix::test;

// QSignalSpy keeps signal arguments as QVariant; the result is taken out again with
// value<UpdateCheckResult>().
Q_DECLARE_METATYPE(mavix::UpdateCheckResult)

namespace {

// The rows below are measured against these numbers: a feed must offer more than 1.2.0 to count as
// newer, and a body over 1024 bytes is too large.
AppUpdater::Setup enabledSetup(const QUrl &feed)
{
    AppUpdater::Setup setup;
    setup.enabled = true;
    setup.feed = feed;
    setup.current = QVersionNumber(1, 2, 0);
    setup.maxFeedBytes = 1024;
    return setup;
}

// Puts the texts into the JSON as they are, without escaping, so a quote or backslash in either
// would break the document. Both are filled in by one arg() call, so a "%2" inside the version
// would not be replaced.
QByteArray feedBody(const QString &version, const QString &page)
{
    return QStringLiteral(R"({"version":"%1","page":"%2"})").arg(version, page).toUtf8();
}

} // namespace

// The tests build their own updater and let the event loop run through the QTRY macros or
// queuedCallsRan(), because canCheck() changes by a queued call. An enabled updater can't check
// straight after construction, so a test that starts a check waits for canCheck() first.
class TestAppUpdater : public QObject
{
    Q_OBJECT

private slots:
    void feedIsReadStrictly_data();
    void feedIsReadStrictly();
    void baseURLVariableTurnsUpdatesOff_data();
    void baseURLVariableTurnsUpdatesOff();
    void offStaysOff();
    void canCheckArrivesThroughTheEventQueue();
    void announcementFromAnotherThreadLandsOnTheUpdatersThread();
    void checkReportsWhatTheFeedOffers_data();
    void checkReportsWhatTheFeedOffers();
    void checkSendsNoCookieAndBlocksASecondCheck();
};

void TestAppUpdater::feedIsReadStrictly_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("readable");
    QTest::newRow("version and https page")
        << feedBody(QStringLiteral("1.4.0"), QStringLiteral("https://mavix.app/download")) << true;
    QTest::newRow("http page") << feedBody(QStringLiteral("1.4"),
                                           QStringLiteral("http://x.example/"))
                               << false;
    QTest::newRow("file page") << feedBody(QStringLiteral("1.4"), QStringLiteral("file:///bin/sh"))
                               << false;
    // QUrl lowers the scheme as it parses, so looking at the parsed scheme alone would let this
    // row through.
    QTest::newRow("upper-case scheme")
        << feedBody(QStringLiteral("1.4"), QStringLiteral("HTTPS://x.example/")) << false;
    // QVersionNumber::fromString() reads 1.4 and stops at the space, so the reader has to refuse
    // what is left over.
    QTest::newRow("version with words")
        << feedBody(QStringLiteral("1.4 beta"), QStringLiteral("https://x.example/")) << false;
    // The version has to be a JSON string; as a number, 1.10 and 1.1 would be the same value.
    QTest::newRow("number version")
        << QByteArray(R"({"version":1.4,"page":"https://x.example/"})") << false;
    QTest::newRow("not an object") << QByteArray("[1]") << false;
    QTest::newRow("not JSON") << QByteArray("<html>") << false;
}

void TestAppUpdater::feedIsReadStrictly()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, readable);
    QString problem;
    const std::optional<UpdateFeed> feed = UpdateFeed::read(json, &problem);
    QCOMPARE(feed.has_value(), readable);
    // A reason is given exactly when no feed is returned.
    QCOMPARE(problem.isEmpty(), readable);
}

void TestAppUpdater::baseURLVariableTurnsUpdatesOff_data()
{
    QTest::addColumn<std::optional<QByteArray>>("value");
    QTest::newRow("set") << std::optional<QByteArray>("http://127.0.0.1:8787");
    QTest::newRow("set but empty") << std::optional<QByteArray>("");
}

void TestAppUpdater::baseURLVariableTurnsUpdatesOff()
{
    QFETCH(std::optional<QByteArray>, value);
    const ScopedEnvironment variable("MAVIX_BASE_URL", value);
    QVERIFY(!AppUpdater::defaultSetup().enabled);
}

void TestAppUpdater::offStaysOff()
{
    AppUpdater updater {AppUpdater::Setup {}};
    QSignalSpy finished(&updater, &AppUpdater::checkFinished);
    // An announcement must not switch on an updater whose setup is off. The queue is drained
    // before looking, since a check made at once would pass even if the change were still on its
    // way.
    updater.announceCanCheck(true);
    QVERIFY(queuedCallsRan(&updater));
    QVERIFY(!updater.enabled());
    QVERIFY(!updater.canCheck());
    updater.checkForUpdates();
    QVERIFY(queuedCallsRan(&updater));
    QCOMPARE(finished.size(), 0);
}

void TestAppUpdater::canCheckArrivesThroughTheEventQueue()
{
    StandInService service;
    AppUpdater updater(enabledSetup(service.baseURL()));
    // No events have run since the constructor, so the queued announcement can't have arrived yet.
    QVERIFY(!updater.canCheck());
    QTRY_VERIFY(updater.canCheck());
}

void TestAppUpdater::announcementFromAnotherThreadLandsOnTheUpdatersThread()
{
    StandInService service;
    AppUpdater updater(enabledSetup(service.baseURL()));
    // Lets the starting announcement arrive first, so that the false sent below is a real change
    // and emits the signal.
    QTRY_VERIFY(updater.canCheck());
    QThread *heardOn = nullptr;
    // Direct, so the lambda runs on whichever thread emits. With the default connection type, Qt
    // would move the call to the thread of the context object, and heardOn would show the test's
    // thread even for an emission from the wrong one.
    connect(
        &updater, &AppUpdater::canCheckChanged, this,
        [&heardOn] { heardOn = QThread::currentThread(); }, Qt::DirectConnection);
    std::thread announcer([&updater] { updater.announceCanCheck(false); });
    // After the join the call has returned, yet this thread has handled no events, which is what
    // makes the next line certain rather than a race.
    announcer.join();
    QVERIFY(updater.canCheck()); // not yet: it waits in the updater's queue
    QTRY_VERIFY(!updater.canCheck());
    QCOMPARE(heardOn, QThread::currentThread());
}

void TestAppUpdater::checkReportsWhatTheFeedOffers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<UpdateCheckResult::Outcome>("outcome");
    const QString page = QStringLiteral("https://mavix.example/download");
    using Outcome = UpdateCheckResult::Outcome;
    // Versions compare number by number: 10 is more than 2, so 1.10 is newer than 1.2.0, although
    // as text it would sort before it.
    QTest::newRow("newer") << 200 << feedBody(QStringLiteral("1.10"), page)
                           << Outcome::newerVersion;
    QTest::newRow("same") << 200 << feedBody(QStringLiteral("1.2.0"), page) << Outcome::upToDate;
    QTest::newRow("older") << 200 << feedBody(QStringLiteral("1.1.9"), page) << Outcome::upToDate;
    // Version 9 would be newer; the page alone makes the whole feed unusable.
    QTest::newRow("page not https")
        << 200 << feedBody(QStringLiteral("9"), QStringLiteral("http://x.example/"))
        << Outcome::failed;
    QTest::newRow("not found") << 404 << QByteArray("{}") << Outcome::failed;
    // Leading spaces are legal in JSON, so this body would parse and offer version 9. It fails for
    // its size, over 4096 bytes against a cap of 1024.
    QTest::newRow("too large") << 200 << QByteArray(4096, ' ') + feedBody(QStringLiteral("9"), page)
                               << Outcome::failed;
}

void TestAppUpdater::checkReportsWhatTheFeedOffers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(UpdateCheckResult::Outcome, outcome);
    StandInService service;
    service.route("GET", "/feed.json", ScriptedResponse::json(status, body));
    QUrl feed = service.baseURL();
    feed.setPath(QStringLiteral("/feed.json"));
    AppUpdater updater(enabledSetup(feed));
    QTRY_VERIFY(updater.canCheck());
    // Set up before the check starts, so the report can't be missed.
    QSignalSpy finished(&updater, &AppUpdater::checkFinished);
    updater.checkForUpdates();
    // The check takes canCheck() away within the call itself, with no wait for the event loop.
    QVERIFY(!updater.canCheck());
    QTRY_COMPARE(finished.size(), 1);
    const auto result = finished.first().first().value<UpdateCheckResult>();
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.current, QVersionNumber(1, 2, 0));
    // The problem text is filled for a failed check and empty for the other outcomes.
    QCOMPARE(result.problem.isEmpty(), outcome != UpdateCheckResult::Outcome::failed);
    QVERIFY(updater.canCheck());
}

void TestAppUpdater::checkSendsNoCookieAndBlocksASecondCheck()
{
    StandInService service;
    // The delay keeps the first check under way while the second is asked for.
    service.route("GET", "/feed.json",
                  ScriptedResponse::json(
                      200, feedBody(QStringLiteral("2"), QStringLiteral("https://x.example/")))
                      .withDelay(std::chrono::milliseconds(100)));
    QUrl feed = service.baseURL();
    feed.setPath(QStringLiteral("/feed.json"));
    AppUpdater updater(enabledSetup(feed));
    QTRY_VERIFY(updater.canCheck());
    QSignalSpy finished(&updater, &AppUpdater::checkFinished);
    updater.checkForUpdates();
    // Ignored because a check is running: no second request and no second report, as the counts
    // below show.
    updater.checkForUpdates();
    QTRY_COMPARE(finished.size(), 1);
    // A second check would have gone out with the first, long before its delayed answer.
    QCOMPARE(service.requests().size(), 1);
    // Once the first is over a check runs again; after it, still one request per report.
    updater.checkForUpdates();
    // Waits for the service's second answer, then for the report, so the request count is read
    // when this check is over.
    QVERIFY(service.waitForAnswers(2));
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(service.requests().size(), 2);
    const RecordedRequest request = service.requests().first();
    // HTTP header names ignore case, so the name is lowered before it is compared.
    for (const HttpHeader &header : request.headers)
        QVERIFY(header.name.toLower() != "cookie");
}

QTEST_MAIN(TestAppUpdater)
#include "tst_appupdater.moc"
