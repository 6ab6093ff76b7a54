// The item detail view's decisions without widgets, at the stand-in service with a manual
// clock: the page's first fetch and its re-asks while the item is worked on, failures, an answer
// of an ended session, a change elsewhere and a finished "Read again", the open item, and which
// content shows.

#include "appmodelfixture.h"
#include "awaittask.h"
#include "heldanswers.h"
#include "testsupport.h"

#include "item/itemdetailloader.h"
#include "state/itemstore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// The fixture detail of "itm_01" with another status.
QByteArray detailWithStatus(const QString &status)
{
    QJsonObject detail = QJsonDocument::fromJson(fixture("records/item-detail.json")).object();
    detail.insert(QStringLiteral("status"), status);
    return QJsonDocument(detail).toJson(QJsonDocument::Compact);
}

// Answers the item as "reading" for the first `working` requests, then as read.
void serveWorking(AppModelFixture &fixture, int working)
{
    auto answered = std::make_shared<std::atomic<int>>(0);
    fixture.service.route("GET", "/api/items/itm_01", [answered, working](const RecordedRequest &) {
        const bool busy = (*answered)++ < working;
        return ScriptedResponse::json(
            200, detailWithStatus(busy ? QStringLiteral("reading") : QStringLiteral("enriched")));
    });
}

// The queries of the requests for the item, in order ("" counts a view, "view=0" does not).
QStringList itemQueries(const AppModelFixture &fixture)
{
    QStringList queries;
    for (const RecordedRequest &request : fixture.service.requests()) {
        if (request.path == "/api/items/itm_01")
            queries << QString::fromUtf8(request.query);
    }
    return queries;
}

// Once the loop waits (or has ended), moves the manual clock one look ahead; then waits for the
// requests the look sends.
void nextLook(AppModelFixture &fixture, ItemDetailLoader &loader, qsizetype requestsAfter)
{
    QTRY_VERIFY(fixture.clock->sleeping() > 0 || loader.loop()->isFinished());
    fixture.clock->advance(ItemDetailLoader::lookInterval);
    QTRY_COMPARE(itemQueries(fixture).size(), requestsAfter);
}

} // namespace

class TestItemDetailLoader : public QObject
{
    Q_OBJECT

private slots:
    void pageReasksWhileTheItemIsWorkedOn();
    void reasksStopAtTwenty();
    void failuresOfThePage_data();
    void failuresOfThePage();
    void signedOutByThePage();
    void anAnswerOfAnEndedSessionChangesNothing_data();
    void anAnswerOfAnEndedSessionChangesNothing();
    void changesAndRereadsFetchAgain();
    void openItemFollowsThePage();
    void previewWaitsForTheStore_data();
    void previewWaitsForTheStore();
};

void TestItemDetailLoader::pageReasksWhileTheItemIsWorkedOn()
{
    AppModelFixture fixture;
    serveWorking(fixture, 3);
    AppModel &model = fixture.make();
    ItemDetailLoader loader(model, QStringLiteral("itm_01"), false);
    loader.appear();
    QTRY_COMPARE(loader.content(), ItemDetailLoader::Content::page);
    QCOMPARE(itemQueries(fixture), QStringList {QString()});
    nextLook(fixture, loader, 2);
    nextLook(fixture, loader, 3);
    nextLook(fixture, loader, 4); // the answer is no longer "reading"
    nextLook(fixture, loader, 4); // the next look sees it and stops
    QTRY_VERIFY(loader.loop()->isFinished());
    QCOMPARE(itemQueries(fixture), (QStringList {"", "view=0", "view=0", "view=0"}));
    fixture.clock->advance(ItemDetailLoader::lookInterval * 3);
    QCOMPARE(itemQueries(fixture).size(), 4);
}

void TestItemDetailLoader::reasksStopAtTwenty()
{
    AppModelFixture fixture;
    serveWorking(fixture, 1000);
    AppModel &model = fixture.make();
    ItemDetailLoader loader(model, QStringLiteral("itm_01"), false);
    QTRY_COMPARE(itemQueries(fixture).size(), 1);
    for (int look = 1; look <= ItemDetailLoader::maxLooks; ++look)
        nextLook(fixture, loader, 1 + look);
    QTRY_VERIFY(loader.loop()->isFinished());
    fixture.clock->advance(ItemDetailLoader::lookInterval * 2);
    QCOMPARE(itemQueries(fixture).size(), 1 + ItemDetailLoader::maxLooks);
}

void TestItemDetailLoader::failuresOfThePage_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("failed");
    QTest::newRow("404") << 404 << ItemDetailLoader::erasedText;
    QTest::newRow("500") << 500 << "The library is resting";
}

void TestItemDetailLoader::failuresOfThePage()
{
    QFETCH(int, status);
    QFETCH(QString, failed);
    AppModelFixture fixture;
    fixture.service.route(
        "GET", "/api/items/itm_01",
        ScriptedResponse::json(status, QByteArray(R"({"error":"The library is resting"})")));
    AppModel &model = fixture.make();
    ItemDetailLoader loader(model, QStringLiteral("itm_01"), false);
    QTRY_COMPARE(loader.failed(), std::optional<QString>(failed));
    QCOMPARE(loader.content(), ItemDetailLoader::Content::failed);
    // One more look, then nothing more is asked.
    QTRY_VERIFY(fixture.clock->sleeping() > 0);
    fixture.clock->advance(ItemDetailLoader::lookInterval);
    QTRY_VERIFY(loader.loop()->isFinished());
    fixture.clock->advance(ItemDetailLoader::lookInterval * 3);
    QCOMPARE(itemQueries(fixture).size(), 1);
    QVERIFY(model.signedIn());
}

void TestItemDetailLoader::signedOutByThePage()
{
    AppModelFixture fixture;
    fixture.serveSession();
    fixture.service.route("GET", "/api/items/itm_01",
                          ScriptedResponse::json(401, QByteArray(R"({"error":"Signed out"})")));
    AppModel &model = fixture.make();
    QVERIFY(model.signedIn());
    ItemDetailLoader loader(model, QStringLiteral("itm_01"), false);
    QTRY_VERIFY(!model.signedIn());
    QCOMPARE(loader.failed(), std::nullopt);
}

void TestItemDetailLoader::anAnswerOfAnEndedSessionChangesNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("taken") << 200;
    QTest::newRow("signed out") << 401;
    QTest::newRow("failed") << 500;
}

// The page's first answer is held at the service while the session ends and the next one
// begins; once it is out, the new session has no open item and no failure, is still signed
// in, and the loop has ended.
void TestItemDetailLoader::anAnswerOfAnEndedSessionChangesNothing()
{
    QFETCH(int, status);
    AppModelFixture fixture;
    HeldAnswers held({status == 200
                          ? ScriptedResponse::json(200, detailWithStatus(QStringLiteral("reading")))
                          : ScriptedResponse::json(status, QByteArray(R"({"error":"Resting"})"))});
    fixture.service.route("GET", "/api/items/itm_01", held.handler());
    AppModel &model = fixture.make();
    ItemDetailLoader loader(model, QStringLiteral("itm_01"), false);
    loader.appear();
    QVERIFY(fixture.service.waitForRequests(1));

    fixture.signOutAndIn();
    const qsizetype answered = fixture.service.answerCount();
    held.releaseAll();
    QVERIFY(fixture.service.waitForAnswers(answered + 1));
    QTRY_VERIFY(loader.loop()->isFinished());
    fixture.roundTrip();

    QVERIFY(model.signedIn());
    QCOMPARE(model.openItem(), std::nullopt);
    QCOMPARE(loader.failed(), std::nullopt);
    QCOMPARE(itemQueries(fixture).size(), 1);
}

void TestItemDetailLoader::changesAndRereadsFetchAgain()
{
    AppModelFixture fixture;
    serveWorking(fixture, 0);
    fixture.service.route("POST", "/api/items/itm_01/reread", ScriptedResponse::empty());
    fixture.service.route("POST", "/api/items/other/reread", ScriptedResponse::empty());
    AppModel &model = fixture.make();
    ItemDetailLoader loader(model, QStringLiteral("itm_01"), false);
    QTRY_VERIFY(loader.detail());
    QTRY_VERIFY(fixture.clock->sleeping() > 0);
    fixture.clock->advance(ItemDetailLoader::lookInterval);
    QTRY_VERIFY(loader.loop()->isFinished());

    AppModelSeed::markStaleAfterEdit(model);
    QTRY_COMPARE(itemQueries(fixture), (QStringList {"", "view=0"}));

    // Another item's re-read leaves this page alone; its own restarts the loop with a view.
    QSignalSpy rereads(&model, &AppModel::rereadFinished);
    model.reread(QStringLiteral("other"));
    QTRY_COMPARE(rereads.size(), 1);
    model.reread(QStringLiteral("itm_01"));
    QTRY_COMPARE(itemQueries(fixture), (QStringList {"", "view=0", ""}));
}

void TestItemDetailLoader::openItemFollowsThePage()
{
    AppModelFixture fixture;
    serveWorking(fixture, 0);
    AppModel &model = fixture.make();
    {
        ItemDetailLoader loader(model, QStringLiteral("itm_01"), false);
        loader.appear();
        QTRY_VERIFY(model.openItem());
        QCOMPARE(model.openItem()->id, QStringLiteral("itm_01"));
        QCOMPARE(model.openItem()->title, QStringLiteral("A post"));
        loader.disappear();
        QVERIFY(!model.openItem());

        // Another item's reference is left alone.
        model.setOpenItem(ItemRef {QStringLiteral("other"), {}, {}, false, {}});
        loader.disappear();
        QCOMPARE(model.openItem()->id, QStringLiteral("other"));
    }
    // A preview never sets it.
    model.setOpenItem(std::nullopt);
    ItemDetailLoader preview(model, QStringLiteral("itm_01"), true);
    preview.appear();
    await(preview.load(false));
    QVERIFY(!model.openItem());
}

void TestItemDetailLoader::previewWaitsForTheStore_data()
{
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<int>("status");
    QTest::addColumn<ItemDetailLoader::Content>("before");
    QTest::addColumn<ItemDetailLoader::Content>("after");
    using C = ItemDetailLoader::Content;
    QTest::newRow("row, 500") << true << 500 << C::placeholder << C::placeholder;
    QTest::newRow("no row, 500") << false << 500 << C::spinner << C::unavailable;
    QTest::newRow("row, 404") << true << 404 << C::placeholder << C::missing;
    QTest::newRow("no row, 404") << false << 404 << C::spinner << C::missing;
    QTest::newRow("no row, answered") << false << 200 << C::spinner << C::page;
}

// A preview asks nothing itself; it shows what the store gets for the preview pane.
void TestItemDetailLoader::previewWaitsForTheStore()
{
    QFETCH(bool, withRow);
    QFETCH(int, status);
    QFETCH(ItemDetailLoader::Content, before);
    QFETCH(ItemDetailLoader::Content, after);
    AppModelFixture fixture;
    if (status == 200)
        serveWorking(fixture, 0);
    else
        fixture.service.route("GET", "/api/items/itm_01",
                              ScriptedResponse::json(status, QByteArray(R"({"error":"No"})")));
    AppModel &model = fixture.make();
    ItemDetailLoader preview(model, QStringLiteral("itm_01"), true,
                             withRow ? std::optional(sampleRow(QStringLiteral("itm_01")))
                                     : std::nullopt);
    QCOMPARE(preview.content(), before);
    QTRY_VERIFY(fixture.clock->sleeping() > 0);
    fixture.clock->advance(ItemDetailLoader::lookInterval);
    QCOMPARE(itemQueries(fixture).size(), 0);
    model.items().ensure(QStringLiteral("itm_01"), true);
    QTRY_COMPARE(preview.content(), after);
}

QTEST_MAIN(TestItemDetailLoader)
#include "tst_itemdetailloader.moc"
