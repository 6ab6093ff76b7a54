// Saving at the stand-in service, and taking over a completed sign-in.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "awaittask.h"

#include "client/apierror.h"
#include "insights/insightsmodel.h"
#include "state/listmodel.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

using Section = CountDelta::Section;

// The save endpoint's answer, made from a SaveResult so that it has the record's own JSON form.
// The id is always "new1"; only the flag for a new item varies.
ScriptedResponse saved(bool isNew)
{
    return ScriptedResponse::json(200, QJsonValue(SaveResult {"new1", isNew}.toJson()));
}

// A set, so that it compares with the stale sections whatever their order.
QSet<Section> everySection()
{
    const QList<Section> all = CountDelta::allSections();
    return QSet<Section>(all.begin(), all.end());
}

SignInDevice device(bool needsName)
{
    SignInDevice outcome;
    outcome.device.id = QStringLiteral("d1");
    outcome.device.name = QStringLiteral("Laptop");
    outcome.needsName = needsName;
    return outcome;
}

} // namespace

class TestAppModelSave : public QObject
{
    Q_OBJECT

private slots:
    void whatGoesOut_data();
    void whatGoesOut();
    void emptyValueSendsNothing_data();
    void emptyValueSendsNothing();
    void outcomeUpdatesTheLibrary_data();
    void outcomeUpdatesTheLibrary();
    void failedSaveChangesNothing();
    void unauthorisedSaveSignsOut();
    void didSignIn_data();
    void didSignIn();
};

void TestAppModelSave::whatGoesOut_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<SaveSurface>("surface");
    QTest::addColumn<QJsonObject>("expected"); // the keys that matter

    QTest::newRow("link from the sheet")
        << QStringLiteral("  example.com/soup \n") << SaveSurface::app
        << QJsonObject {{"url", "https://example.com/soup"}, {"surface", "app"}};
    QTest::newRow("text from the tray window")
        << QStringLiteral(" a thought ") << SaveSurface::menuBar
        << QJsonObject {{"text", "a thought"}, {"surface", "menu-bar"}};
}

void TestAppModelSave::whatGoesOut()
{
    QFETCH(QString, value);
    QFETCH(SaveSurface, surface);
    QFETCH(QJsonObject, expected);

    AppModelFixture fixture;
    fixture.service.route("POST", "/v1/saves", saved(true));
    AppModel &model = fixture.make();
    const SaveResult result = await(model.submitSave(value, QStringLiteral(" why "), surface));
    QCOMPARE(result, (SaveResult {"new1", true}));

    const QJsonObject body = fixture.service.lastRequest().json().toObject();
    // The context is "app" for the tray window too; only the surface tells the two apart.
    QCOMPARE(body.value("context").toString(), QStringLiteral("app"));
    // Unlike the value, the note goes out with its outer spaces intact.
    QCOMPARE(body.value("note").toString(), QStringLiteral(" why "));
    // Exactly one of the two keys may be in the body: the link row must send no "text", and the
    // text row no "url".
    QCOMPARE(body.contains("url"), expected.contains("url"));
    QCOMPARE(body.contains("text"), expected.contains("text"));
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(body.value(it.key()), it.value());
}

void TestAppModelSave::emptyValueSendsNothing_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("nothing") << QString();
    QTest::newRow("spaces and line breaks") << QStringLiteral("  \n\t ");
}

void TestAppModelSave::emptyValueSendsNothing()
{
    QFETCH(QString, value);
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    try {
        await(model.submitSave(value, QString(), SaveSurface::app));
        // Reached only if nothing was thrown; without it, a save that succeeded would skip the
        // checks in the handler.
        QFAIL("an empty save went through");
    } catch (const APIError &error) {
        QCOMPARE(error.status(), 400);
        QCOMPARE(error.message(), QStringLiteral("Paste a link or type some text"));
    }
    // With no request sent, the 400 above must have been raised in the app and not by the service.
    QCOMPARE(fixture.service.requestCount(), 0);
    QCOMPARE(model.presentation().toast(), std::nullopt);
}

// The sample sidebar counts 10 items. A new save raises that to 11 in place and leaves some
// section fresh; a repeated save keeps 10 and marks all sections stale. With no sidebar there is
// no count to raise, so all of them go stale too.
void TestAppModelSave::outcomeUpdatesTheLibrary_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("sidebarLoaded");
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<qint64>("everythingCount"); // -1: no sidebar
    QTest::addColumn<bool>("allSectionsStale");
    QTest::addColumn<int>("listLoads");

    const Place everything = Place::everything();
    QTest::newRow("new, Everything shown")
        << true << true << everything << AppModel::savedNewText << qint64(11) << false << 1;
    QTest::newRow("again") << false << true << everything << AppModel::savedAgainText << qint64(10)
                           << true << 1;
    QTest::newRow("new, before any sidebar")
        << true << false << everything << AppModel::savedNewText << qint64(-1) << true << 1;
    // Everything goes stale here as well but is not on screen, so no list is loaded.
    QTest::newRow("new, home shown")
        << true << true << Place::home() << AppModel::savedNewText << qint64(11) << false << 0;
}

void TestAppModelSave::outcomeUpdatesTheLibrary()
{
    QFETCH(bool, isNew);
    QFETCH(bool, sidebarLoaded);
    QFETCH(Place, place);
    QFETCH(QString, toast);
    QFETCH(qint64, everythingCount);
    QFETCH(bool, allSectionsStale);
    QFETCH(int, listLoads);

    AppModelFixture fixture;
    fixture.service.route("POST", "/v1/saves", saved(isNew));
    fixture.service.route("GET", "/api/browse", pageAnswer({"a"}, 1));
    AppModel &model = fixture.make();
    model.go(place);
    // Both lists are loaded first, so that staleness found later is the work of the save.
    await(model.list(ViewID::everything()).refresh());
    await(model.list(ViewID::recent()).refresh());
    if (sidebarLoaded)
        AppModelSeed::setSidebar(model, sampleSidebar());
    AppModelSeed::setFolders(model, sampleFolders());
    // Forgets the loads made while setting up; listLoads counts only what follows the save.
    fixture.service.clearRequests();
    const qint64 editsBefore = AppModelSeed::countLog(model).edits();

    await(model.submitSave(QStringLiteral("https://example.com/new"), QString(), SaveSurface::app));
    QVERIFY(model.presentation().toast());
    QCOMPARE(model.presentation().toast()->text, toast);
    QVERIFY(model.insights().isStale());
    // Checked on Recent because no row shows it. Everything may already have been loaded again by
    // now.
    QVERIFY(model.list(ViewID::recent()).isStale());
    // One edit is logged whether the item was new or not.
    QCOMPARE(AppModelSeed::countLog(model).edits(), editsBefore + 1);
    if (everythingCount >= 0)
        QCOMPARE(model.sidebar()->counts.everything, everythingCount);
    // False says only that some section is still fresh, not which ones are stale.
    QCOMPARE(AppModelSeed::sidebarStale(model) == everySection(), allSectionsStale);
    // Gives a queued load the chance to start, since the zero expected in the home row would
    // otherwise hold straight away.
    QCoreApplication::processEvents();
    QTRY_COMPARE(fixture.requestsTo("/api/browse"), listLoads);
}

// A refusal by the service must leave the sidebar, the stale sections and the edit log as they
// were. The user stays signed in, since a 422, unlike a 401, says nothing about the session.
void TestAppModelSave::failedSaveChangesNothing()
{
    AppModelFixture fixture;
    fixture.service.route("POST", "/v1/saves",
                          ScriptedResponse::json(422, QByteArray(R"({"error":"Too long"})")));
    AppModel &model = fixture.make();
    AppModelSeed::setSidebar(model, sampleSidebar());
    try {
        await(model.submitSave(QStringLiteral("x.example/a"), QString(), SaveSurface::app));
        QFAIL("the save went through");
    } catch (const APIError &error) {
        QCOMPARE(error.message(), QStringLiteral("Too long"));
    }
    QCOMPARE(model.presentation().toast(), std::nullopt);
    QCOMPARE(model.sidebar(), std::optional(sampleSidebar()));
    QCOMPARE(AppModelSeed::sidebarStale(model), QSet<Section>());
    QCOMPARE(AppModelSeed::countLog(model).edits(), 0);
    QVERIFY(model.signedIn());
}

void TestAppModelSave::unauthorisedSaveSignsOut()
{
    AppModelFixture fixture;
    fixture.service.route("POST", "/v1/saves",
                          ScriptedResponse::json(401, QByteArray(R"({"error":"unauthorized"})")));
    fixture.service.route("GET", "/api/browse", pageAnswer({"a"}, 1));
    AppModel &model = fixture.make();
    // Loads a list first, so that the sign-out has something to drop.
    await(model.list(ViewID::recent()).refresh());
    try {
        await(model.submitSave(QStringLiteral("x.example/a"), QString(), SaveSurface::app));
        QFAIL("the save went through");
    } catch (const APIError &error) {
        // The caller still gets the error although the model has already signed out.
        QCOMPARE(error.status(), 401);
    }
    QVERIFY(!model.signedIn());
    QCOMPARE(fixture.sessionStore->load(), std::nullopt);
    QVERIFY(fixture.cacheIsEmpty());
    QVERIFY(model.lists().isEmpty());
    QCOMPARE(model.presentation().toast(), std::nullopt);
}

void TestAppModelSave::didSignIn_data()
{
    QTest::addColumn<std::optional<SignInDevice>>("outcome");
    QTest::addColumn<bool>("naming");

    QTest::newRow("needs a name") << std::optional(device(true)) << true;
    QTest::newRow("named already") << std::optional(device(false)) << false;
    QTest::newRow("no device") << std::optional<SignInDevice>() << false;
}

// Starts signed out and takes over a finished sign-in. Lists made before it must go, and the
// account, the sidebar and the insights must be fetched without further calls.
void TestAppModelSave::didSignIn()
{
    QFETCH(std::optional<SignInDevice>, outcome);
    QFETCH(bool, naming);

    AppModelFixture fixture(std::nullopt);
    fixture.serveSession();
    fixture.service.route("GET", "/api/browse", pageAnswer({"a"}, 1));
    fixture.service.route("GET", "/api/insights", ScriptedResponse::json(200, QByteArray("{}")));
    AppModel &model = fixture.make();
    // A QPointer turns null when its object is deleted, so it can show later that the old list is
    // really gone and not just forgotten.
    QPointer<ListModel> before = &model.list(ViewID::topic("T1"));
    QVERIFY(!model.signedIn());

    // didSignIn() is handed the address and the device but no token, so the token is put in the
    // store first.
    fixture.sessionStore->save(QStringLiteral("new-token"));
    model.didSignIn(QStringLiteral("ann@example.com"), outcome);
    QVERIFY(model.signedIn());
    QCOMPARE(model.presentation().namingDevice().has_value(), naming);
    QVERIFY(!holdsList(model, ViewID::topic("T1")));
    // deleteLater() waits for the event loop; this runs the pending deletions now, so the pointer
    // can be checked on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(before.isNull());
    QTRY_COMPARE(model.me(), std::optional(sampleMe()));
    QTRY_COMPARE(model.sidebar(), std::optional(sampleSidebar()));
    QTRY_COMPARE(fixture.requestsTo("/api/insights"), 1);
}

QTEST_GUILESS_MAIN(TestAppModelSave)
#include "tst_appmodelsave.moc"
