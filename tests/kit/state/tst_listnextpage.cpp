// A failed next page at the stand-in service: the list keeps its message, asks nothing more on
// its own, and asks once when told to try again; a 401 there signs the list out.

#include "state/listmodel.h"
#include "state/listrowsmodel.h"

#include "awaittask.h"
#include "clientfixture.h"
#include "listtesting.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

ScriptedResponse pageAnswer(const QStringList &ids, qint64 total)
{
    return ScriptedResponse::json(200, QJsonValue(page(ids, total).toJson()));
}

QStringList ids(int from, int count)
{
    QStringList made;
    for (int i = from; i < from + count; ++i)
        made << QStringLiteral("r%1").arg(i);
    return made;
}

struct ServiceList
{
    ServiceList()
        : list(
            ViewID::everything(), client.client, client.client.cache(), &settings, 250ms,
            [this] { return now; }, clock)
    {
    }

    // A first page of 3 rows of 6, loaded.
    void loadFirstPage()
    {
        client.service.enqueue("GET", "/api/browse", pageAnswer(ids(0, 3), 6));
        await(list.refresh());
        QCOMPARE(list.rows().size(), 3);
    }

    qint64 offsetOfLastRequest() const
    {
        const QUrlQuery query(QString::fromUtf8(client.service.lastRequest().query));
        return query.queryItemValue(QStringLiteral("offset")).toLongLong();
    }

    ClientFixture client;
    MemorySettings settings;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QDateTime now = QDateTime(QDate(2024, 5, 20), QTime(12, 0), QTimeZone::utc());
    ListModel list;
};

} // namespace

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
    ServiceList fixture;
    fixture.loadFirstPage();
    fixture.client.service.enqueue("GET", "/api/browse",
                                   ScriptedResponse::json(500, QByteArray(R"({"error":"Boom"})")));
    QSignalSpy failures(&fixture.list, &ListModel::nextPageErrorChanged);
    await(fixture.list.loadMore());
    QCOMPARE(fixture.list.nextPageError(), QStringLiteral("Boom"));
    QCOMPARE(failures.size(), 1);
    QVERIFY(!fixture.list.loadingMore());
    QCOMPARE(fixture.list.error(), std::nullopt);
    QCOMPARE(fixture.list.rows().size(), 3);

    // Neither the view nor another call asks again while the failure stands.
    const qsizetype sent = fixture.client.service.requestCount();
    QVERIFY(!fixture.list.rowsModel()->canFetchMore({}));
    fixture.list.rowsModel()->fetchMore({});
    await(fixture.list.loadMore());
    QTest::qWait(20);
    QCOMPARE(fixture.client.service.requestCount(), sent);
}

void TestListNextPage::tryAgainAsksOnce()
{
    ServiceList fixture;
    fixture.loadFirstPage();
    fixture.client.service.enqueue("GET", "/api/browse",
                                   ScriptedResponse::json(503, QByteArray(R"({"error":"Busy"})")));
    await(fixture.list.loadMore());
    QVERIFY(fixture.list.nextPageError());

    fixture.client.service.enqueue("GET", "/api/browse", pageAnswer(ids(3, 3), 6));
    const qsizetype sent = fixture.client.service.requestCount();
    await(fixture.list.retryNextPage());
    QCOMPARE(fixture.client.service.requestCount(), sent + 1);
    QCOMPARE(fixture.offsetOfLastRequest(), 3);
    QCOMPARE(fixture.list.nextPageError(), std::nullopt);
    QCOMPARE(fixture.list.rows().size(), 6);
}

void TestListNextPage::firstPageLoadClearsFailure()
{
    ServiceList fixture;
    fixture.loadFirstPage();
    fixture.client.service.enqueue("GET", "/api/browse",
                                   ScriptedResponse::json(500, QByteArray(R"({"error":"Boom"})")));
    await(fixture.list.loadMore());
    QVERIFY(fixture.list.nextPageError());

    fixture.client.service.enqueue("GET", "/api/browse", pageAnswer(ids(0, 3), 6));
    fixture.list.reload();
    QCOMPARE(fixture.list.nextPageError(), std::nullopt);
    QTRY_VERIFY(!fixture.list.loading());
    QVERIFY(fixture.list.rowsModel()->canFetchMore({}));
}

void TestListNextPage::unauthorisedSignsOut()
{
    ServiceList fixture;
    fixture.loadFirstPage();
    fixture.client.service.enqueue(
        "GET", "/api/browse", ScriptedResponse::json(401, QByteArray(R"({"error":"Signed out"})")));
    await(fixture.list.loadMore());
    QVERIFY(fixture.list.signedOut());
    QVERIFY(fixture.list.nextPageError());
    QVERIFY(!fixture.list.rowsModel()->canFetchMore({}));
}

QTEST_GUILESS_MAIN(TestListNextPage)
#include "tst_listnextpage.moc"
