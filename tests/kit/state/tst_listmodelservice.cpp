// The list model against the stand-in service, through the real client.

#include "state/listmodel.h"

#include "awaittask.h"
#include "servicelist.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// Used with `route()`, an answer stays in place for repeated requests until the path is routed
// again, so a test changes it before the load that should see something new.
ScriptedResponse pageAnswer(const QStringList &ids, qint64 total)
{
    return browseAnswer(ids, total);
}

} // namespace

// Requests really travel here, so tests wait for a task's outcome or poll before they look at the
// list. `f.clock` runs the filter's wait and `f.now` sets the age, as neither passes by itself.
class TestListModelService : public QObject
{
    Q_OBJECT

private slots:
    void aFilterTypedQuicklySendsOneRequestWithTheLastText()
    {
        ServiceList f;
        f.client.service.route("GET", "/api/browse", pageAnswer({"soup"}, 1));
        f.list.setFilter("s");
        f.clock->advance(100ms);
        f.list.setFilter("so");
        f.clock->advance(100ms);
        f.list.setFilter("sou");
        // "sou" was typed at 200ms, so its request is due at 450ms. This stops at 449ms.
        f.clock->advance(249ms);
        // Gives a request sent too early the chance to leave before the count is checked.
        nextTurn();
        QCOMPARE(f.client.service.requestCount(), 0);
        f.clock->advance(1ms);
        // `setFilter()` returns no task to wait on, so the test polls until the page has set a
        // load time.
        QTRY_VERIFY(f.list.loadedAt());
        QCOMPARE(ids(f.list.rows()), QStringList {"soup"});
        QCOMPARE(f.client.service.requestCount(), 1);
        // The full target is compared, so it also shows what a first page leaves out: there is no
        // `known_total`.
        QCOMPARE(f.client.service.lastRequest().target,
                 "/api/browse?view=everything&offset=0&sort=saved_desc&q=sou");
    }

    void sevenFailedLoadsBackOffUpToAMinute()
    {
        ServiceList f;
        f.client.service.route("GET", "/api/browse",
                               ScriptedResponse::json(503, QByteArray(R"({"error":"Down"})")));
        const QList<qint64> expected {2, 4, 8, 16, 32, 60, 60};
        for (qint64 seconds : expected) {
            // An hour is longer than the longest wait of 60 seconds, so each round may start its
            // load through `refreshIfStale()`.
            f.now = f.now.addSecs(3600);
            auto started = f.list.refreshIfStale();
            QVERIFY(started);
            // The task itself does not fail when the load does. The failure is kept in the list,
            // as its message and retry time.
            QVERIFY(!waitForOutcome(std::move(*started)).failed());
            QCOMPARE(f.list.nextRetryAt(), f.now.addSecs(seconds));
            // The message is the `error` text from the service's JSON body.
            QCOMPARE(f.list.error(), "Down");
            // Until then the list is not asked again.
            QVERIFY(!f.list.refreshIfStale());
        }
        // Seven rounds, seven requests: the refused attempt at the end of each round sent nothing.
        QCOMPARE(f.client.service.requestCount(), 7);
    }

    void aStaleListRefreshesAndAFreshOneDoesNot()
    {
        ServiceList f;
        f.client.service.route("GET", "/api/browse", pageAnswer({"a", "b"}, 2));
        auto first = f.list.refreshIfStale();
        QVERIFY(first);
        waitForOutcome(std::move(*first));
        QCOMPARE(f.client.service.requestCount(), 1);

        // Fresh at 59 seconds after the load, stale one second later at 60.
        f.now = f.now.addSecs(59);
        QVERIFY(!f.list.refreshIfStale());
        f.now = f.now.addSecs(1);
        auto second = f.list.refreshIfStale();
        QVERIFY(second);
        waitForOutcome(std::move(*second));
        QCOMPARE(f.client.service.requestCount(), 2);

        f.list.markStale();
        auto third = f.list.refreshIfStale();
        QVERIFY(third);
        waitForOutcome(std::move(*third));
        QCOMPARE(f.client.service.requestCount(), 3);
        // The load that followed `markStale()` removed the mark, so the list is fresh again with
        // no time passed.
        QVERIFY(!f.list.refreshIfStale());
    }

    void theCacheWarmStartsAList()
    {
        ServiceList f(ViewID::recent());
        f.client.service.route("GET", "/api/browse", pageAnswer({"a", "b", "c"}, 40));
        waitForOutcome(f.list.refresh());
        QCOMPARE(f.client.service.lastRequest().target,
                 "/api/browse?view=recent&offset=0&sort=added_desc");

        // Built on the client's own cache, where the first list's page was stored, so it starts
        // with rows before asking anything. The request count below stays at 1.
        ListModel next(ViewID::recent(), f.client.client, f.client.client.cache(), &f.settings,
                       250ms);
        QCOMPARE(ids(next.rows()), (QStringList {"a", "b", "c"}));
        QCOMPARE(next.total(), 40);
        QVERIFY(next.fromCache());
        QCOMPARE(next.selection(), "a");
        QCOMPARE(f.client.service.requestCount(), 1);

        f.client.service.route("GET", "/api/browse", pageAnswer({"d"}, 41));
        waitForOutcome(next.refresh());
        // `fromCache()` describes the rows now shown, so it turns false once a loaded page has
        // replaced them.
        QVERIFY(!next.fromCache());
        QCOMPARE(ids(next.rows()), QStringList {"d"});
    }

    void nextPagesAskForTheRestOfTheList()
    {
        ServiceList f;
        f.client.service.route("GET", "/api/browse", pageAnswer({"a", "b"}, 3));
        waitForOutcome(f.list.refresh());
        // The page repeats b, which is already listed, so it adds c alone. That makes three rows
        // of three, and nothing more to ask for.
        f.client.service.route("GET", "/api/browse", pageAnswer({"b", "c"}, 3));
        waitForOutcome(f.list.loadMore());
        // A next page repeats the view and sort, starts after the two rows served, and sends back
        // the total it knows.
        QCOMPARE(f.client.service.lastRequest().target,
                 "/api/browse?view=everything&offset=2&sort=saved_desc&known_total=3");
        QCOMPARE(ids(f.list.rows()), (QStringList {"a", "b", "c"}));
        QVERIFY(!f.list.hasMore());
    }

    // New saves push the list down while it is read, so a next page may hold rows already
    // listed. The next page still starts where the service's last page ended.
    void nextPagesStartWhereTheServiceLeftOff_data()
    {
        QTest::addColumn<QStringList>("firstPage");
        QTest::addColumn<QList<QStringList>>("nextPages");
        QTest::addColumn<QStringList>("offsetsAsked");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("hasMore");

        // The second page adds no row, but the offset still moves from 2 to 4. Counting listed
        // rows would ask for offset 2 again and get the same repeats.
        QTest::newRow("a page of repeats")
            << QStringList {"a", "b"} << QList<QStringList> {{"a", "b"}, {"c", "d"}}
            << QStringList {"2", "4"} << QStringList {"a", "b", "c", "d"} << true;
        // Three served rows and three more give offset 6, although just four different rows are
        // listed by then.
        QTest::newRow("a page overlapping by two")
            << QStringList {"a", "b", "c"} << QList<QStringList> {{"b", "c", "d"}, {"e"}}
            << QStringList {"3", "6"} << QStringList {"a", "b", "c", "d", "e"} << true;
        // An empty page means the service has nothing further, whatever the total says. The second
        // `loadMore()` therefore asks nothing, and one offset is recorded.
        QTest::newRow("an empty page ends the paging")
            << QStringList {"a", "b"} << QList<QStringList> {{}, {"c"}} << QStringList {"2"}
            << QStringList {"a", "b"} << false;
    }

    void nextPagesStartWhereTheServiceLeftOff()
    {
        QFETCH(QStringList, firstPage);
        QFETCH(QList<QStringList>, nextPages);
        QFETCH(QStringList, offsetsAsked);
        QFETCH(QStringList, rows);
        QFETCH(bool, hasMore);

        // Larger than the number of rows served in each case, so when `hasMore` is false it comes
        // from the empty page and not from reaching the total.
        const qint64 total = 8;
        ServiceList f;
        f.client.service.route("GET", "/api/browse", pageAnswer(firstPage, total));
        waitForOutcome(f.list.refresh());
        for (const QStringList &next : nextPages) {
            f.client.service.route("GET", "/api/browse", pageAnswer(next, total));
            waitForOutcome(f.list.loadMore());
        }

        QStringList offsets;
        const QList<RecordedRequest> requests = f.client.service.requests();
        // Starts at 1 because the first request is the first page, whose offset is not under test.
        for (qsizetype i = 1; i < requests.size(); ++i)
            offsets.append(
                QUrlQuery(QUrl(QString::fromUtf8(requests.at(i).target))).queryItemValue("offset"));
        QCOMPARE(offsets, offsetsAsked);
        QCOMPARE(ids(f.list.rows()), rows);
        QCOMPARE(f.list.hasMore(), hasMore);
    }

    // A row taken out here left the service's list too; one put back returned to it.
    void localEditsMoveTheNextOffset()
    {
        ServiceList f;
        f.client.service.route("GET", "/api/browse", pageAnswer({"a", "b", "c"}, 8));
        waitForOutcome(f.list.refresh());
        // Three rows were served, so the next offset was 3. Removing b makes it 2, because the
        // service's later rows have moved up by one.
        QVERIFY(f.list.remove("b"));
        QCOMPARE(f.list.nextOffset(), 2);
        const auto removed = f.list.remove("c");
        QVERIFY(removed);
        // Removing c lowers the offset to 1, and putting it back raises it to 2. The saved index
        // returns the row to its old place.
        f.list.putBack(removed->row, removed->index);
        f.client.service.route("GET", "/api/browse", pageAnswer({"d"}, 7));
        waitForOutcome(f.list.loadMore());
        // The ampersands on both sides pin the whole value, so an offset such as 20 would not
        // match.
        QVERIFY(f.client.service.lastRequest().target.contains("&offset=2&"));
        QCOMPARE(ids(f.list.rows()), (QStringList {"a", "c", "d"}));
    }

    void aReloadAbandonsTheNextPage()
    {
        ServiceList f;
        f.client.service.route("GET", "/api/browse", pageAnswer({"a", "b"}, 4));
        waitForOutcome(f.list.refresh());
        // The delay keeps this page on its way while the list is reloaded.
        f.client.service.route("GET", "/api/browse",
                               pageAnswer({"c", "d"}, 4).withDelay(std::chrono::seconds(5)));
        auto more = f.list.loadMore();
        // The slow request must have reached the service before the route changes, or it could get
        // the new answer instead.
        QVERIFY(f.client.service.waitForRequests(2));
        f.client.service.route("GET", "/api/browse", pageAnswer({"x"}, 1));
        waitForOutcome(f.list.refresh());
        // The abandoned page's task still has to end, and its rows c and d must not join x.
        waitForOutcome(std::move(more));
        QCOMPARE(ids(f.list.rows()), QStringList {"x"});
        QVERIFY(!f.list.loadingMore());
    }

    void aSignedOutAnswerSignsTheListOut()
    {
        ServiceList f(ViewID::recent());
        f.client.service.route("GET", "/api/browse", pageAnswer({"a"}, 1));
        waitForOutcome(f.list.refresh());
        f.client.service.route("GET", "/api/browse",
                               ScriptedResponse::json(401, QByteArray(R"({"error":"Sign in"})")));
        f.now = f.now.addSecs(600);
        // `refresh()` loads whatever the list's age, so it needs no stale check to reach the 401.
        waitForOutcome(f.list.refresh());
        QVERIFY(f.list.signedOut());
        QCOMPARE(f.list.error(), "Sign in");
        QCOMPARE(f.list.nextRetryAt(), std::nullopt);
        QCOMPARE(ids(f.list.rows()), QStringList {"a"});
        QVERIFY(!f.list.refreshIfStale());
        // Signing out clears the cache, so a later start finds no copy, while this list keeps the
        // row it already shows.
        QVERIFY(f.client.cacheIsEmpty());
    }
};

// The real client needs a running event loop, which this provides without a GUI.
QTEST_GUILESS_MAIN(TestListModelService)
#include "tst_listmodelservice.moc"
