// A failed next page at the stand-in service: the list keeps its message, asks nothing more on
// its own, and asks once when told to try again; a 401 there signs the list out.

#include "state/listmodel.h"
#include "state/listrowsmodel.h"

#include "awaittask.h"
#include "servicelist.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// Makes ids by position, so `ids(3, 3)` gives r3, r4 and r5, the page that follows `ids(0, 3)`
// without overlap.
QStringList ids(int from, int count)
{
    QStringList made;
    for (int i = from; i < from + count; ++i)
        made << QStringLiteral("r%1").arg(i);
    return made;
}

// A list with a first page of 3 rows of 6, loaded.
struct PagedList : ServiceList
{
    void loadFirstPage()
    {
        // The answer is queued before the refresh that will ask for it. A total of 6 leaves three
        // rows to page for.
        client.service.enqueue("GET", "/api/browse", browseAnswer(ids(0, 3), 6));
        await(list.refresh());
        QCOMPARE(list.rows().size(), 3);
    }

    // Reads the offset the service actually received. A request without one would read as 0.
    qint64 offsetOfLastRequest() const
    {
        const QUrlQuery query(QString::fromUtf8(client.service.lastRequest().query));
        return query.queryItemValue(QStringLiteral("offset")).toLongLong();
    }
};

} // namespace

// Each test loads the first page, queues a failure for the next one, and then checks what still
// may ask the service.
class TestListNextPage : public QObject
{
    Q_OBJECT

private slots:
    void failureStandsAndStopsPaging();
    void tryAgainAsksOnce();
    void firstPageLoadClearsFailure();
    void unauthorisedSignsOut();
};

void TestListNextPage::failureStandsAndStopsPaging()
{
    PagedList fixture;
    fixture.loadFirstPage();
    fixture.client.service.enqueue("GET", "/api/browse",
                                   ScriptedResponse::json(500, QByteArray(R"({"error":"Boom"})")));
    // Set up before the call, so the count covers the failure being stored.
    QSignalSpy failures(&fixture.list, &ListModel::nextPageErrorChanged);
    await(fixture.list.loadMore());
    QCOMPARE(fixture.list.nextPageError(), QStringLiteral("Boom"));
    QCOMPARE(failures.size(), 1);
    QVERIFY(!fixture.list.loadingMore());
    // The next page has its own error. The list's main error stays null, as the first page loaded
    // well.
    QCOMPARE(fixture.list.error(), std::nullopt);
    QCOMPARE(fixture.list.rows().size(), 3);

    // Neither the view nor another call asks again while the failure stands.
    const qsizetype sent = fixture.client.service.requestCount();
    QVERIFY(!fixture.list.rowsModel()->canFetchMore({}));
    // A view asks `canFetchMore()` first. Calling `fetchMore()` directly shows that the refusal
    // does not depend on that.
    fixture.list.rowsModel()->fetchMore({});
    await(fixture.list.loadMore());
    // A request from either call above would make the number of targets exceed the count taken
    // before them.
    QCOMPARE(targetsBeforeMarker(fixture.client.service, fixture.client.client).size(), sent);
}

void TestListNextPage::tryAgainAsksOnce()
{
    PagedList fixture;
    fixture.loadFirstPage();
    fixture.client.service.enqueue("GET", "/api/browse",
                                   ScriptedResponse::json(503, QByteArray(R"({"error":"Busy"})")));
    await(fixture.list.loadMore());
    QVERIFY(fixture.list.nextPageError());

    fixture.client.service.enqueue("GET", "/api/browse", browseAnswer(ids(3, 3), 6));
    // Counted after the failure, so the comparison covers the retry alone: one request, although a
    // failure stands that stops `loadMore()`.
    const qsizetype sent = fixture.client.service.requestCount();
    await(fixture.list.retryNextPage());
    QCOMPARE(fixture.client.service.requestCount(), sent + 1);
    // The failed page did not move the offset: it is still 3, right after the first page, so no
    // row is skipped.
    QCOMPARE(fixture.offsetOfLastRequest(), 3);
    QCOMPARE(fixture.list.nextPageError(), std::nullopt);
    QCOMPARE(fixture.list.rows().size(), 6);
}

void TestListNextPage::firstPageLoadClearsFailure()
{
    PagedList fixture;
    fixture.loadFirstPage();
    fixture.client.service.enqueue("GET", "/api/browse",
                                   ScriptedResponse::json(500, QByteArray(R"({"error":"Boom"})")));
    await(fixture.list.loadMore());
    QVERIFY(fixture.list.nextPageError());

    fixture.client.service.enqueue("GET", "/api/browse", browseAnswer(ids(0, 3), 6));
    fixture.list.reload();
    // Checked with no turn in between: `reload()` drops the failure at once, before its own answer
    // is known.
    QCOMPARE(fixture.list.nextPageError(), std::nullopt);
    QTRY_VERIFY(!fixture.list.loading());
    // Three rows of six are listed again and no failure stands, so a view may page on.
    QVERIFY(fixture.list.rowsModel()->canFetchMore({}));
}

void TestListNextPage::unauthorisedSignsOut()
{
    PagedList fixture;
    fixture.loadFirstPage();
    fixture.client.service.enqueue(
        "GET", "/api/browse", ScriptedResponse::json(401, QByteArray(R"({"error":"Signed out"})")));
    await(fixture.list.loadMore());
    QVERIFY(fixture.list.signedOut());
    // A 401 sets both states: the page keeps its error and the whole list is signed out, so paging
    // stays closed.
    QVERIFY(fixture.list.nextPageError());
    QVERIFY(!fixture.list.rowsModel()->canFetchMore({}));
}

// Supplies the event loop that `await()` and the polling rely on, without a GUI.
QTEST_GUILESS_MAIN(TestListNextPage)
#include "tst_listnextpage.moc"
