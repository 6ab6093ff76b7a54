/*
 * Drives a ListModel against a browse API whose calls the test answers or fails by hand, with a
 * real cache file and settings store behind it. The fixture holds two times: `f.clock`, which is
 * advanced to run the filter's wait and stamps selection changes, and `f.now`, which decides age,
 * load time and retry time. Saved sort and cached copy are read when `make()` builds the list, so
 * a test stores them first. A load asked for with `reload()` or `setSort()` starts on a later
 * event loop turn, which is why `nextTurn()` comes before the test touches `browseCalls`.
 */
#include "client/apierror.h"
#include "records/browsepagereader.h"
#include "state/listmodel.h"

#include "awaittask.h"
#include "listtesting.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// A page as the cache file holds it.
QByteArray compact(const BrowseResponse &page)
{
    // The compact form matters: the tests below swap pieces such as `"kind":"article"` by their
    // exact bytes, and a space after the colon would make those replacements miss.
    return QJsonDocument(page.toJson()).toJson(QJsonDocument::Compact);
}

// Writes the bytes as the list's offline copy, in place of what the cache would write.
bool storeCopy(const ListFixture &f, const QByteArray &bytes)
{
    // Opening for writing empties an existing copy first. False means the file did not open or
    // took fewer bytes than given. The file closes on return, so a list made afterwards reads the
    // complete bytes.
    QFile file(*f.cache.filePath(Cache::viewKey(f.view.raw())));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The slots share no state, as the tests build their own fixtures. A slot ending in `_data`
// supplies the rows for the slot of the same name, which then runs once per row.
class TestListModel : public QObject
{
    Q_OBJECT

private slots:
    // Covers the three states of a stored sort: nothing stored gives the view's default, empty
    // text is a stored choice of no sort, and other text must match a sort's name exactly.
    void initialSort_data()
    {
        QTest::addColumn<ViewID>("view");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<std::optional<ListSort>>("sort");
        using Stored = std::optional<QString>;
        using Sort = std::optional<ListSort>;
        QTest::newRow("recent") << ViewID::recent() << Stored() << Sort(ListSort::addedDesc);
        // This view has no default, so nothing stored also means no sort.
        QTest::newRow("viewed") << ViewID::viewed() << Stored() << Sort();
        QTest::newRow("topic") << ViewID::topic("t1") << Stored() << Sort(ListSort::savedDesc);
        // By default this view sorts by `addedDesc`, so a null result shows that the empty text
        // overrides the default instead of counting as missing.
        QTest::newRow("stored empty text") << ViewID::recent() << Stored("") << Sort();
        QTest::newRow("stored sort")
            << ViewID::topic("t1") << Stored("title") << Sort(ListSort::title);
        // Names are matched with their case: the capital S makes this differ from `saved_desc`.
        // The result is no sort, not a fall back to the view's default.
        QTest::newRow("stored text that names no sort")
            << ViewID::everything() << Stored("Saved_desc") << Sort();
    }
    void initialSort()
    {
        QFETCH(ViewID, view);
        QFETCH(std::optional<QString>, stored);
        QFETCH(std::optional<ListSort>, sort);
        ListFixture f(view);
        const QString raw = view.raw();
        // The key uses the part before the colon, so "topic:t1" gives "mavix.sort.topic". For
        // "recent" there is no colon, `indexOf` returns -1, and `left(-1)` returns the whole text.
        const QString key = "mavix.sort." + raw.left(raw.indexOf(':'));
        if (stored)
            f.settings.setString(key, *stored);
        QCOMPARE(f.make().sort(), sort);
        // A load would start on the next turn, so the check for calls has to come after it. Making
        // a list sends nothing by itself.
        nextTurn();
        QVERIFY(f.api.browseCalls.isEmpty());
    }

    void theSortChoiceIsSharedByViewsOfOneKind()
    {
        // Three separate fixtures are used, so the second is given by hand the text the first was
        // seen to write. That ties saving and reading to the same key and the same spelling.
        ListFixture f(ViewID::topic("t1"));
        f.make().setSort(ListSort::title);
        QCOMPARE(f.settings.string("mavix.sort.topic"), "title");

        ListFixture other(ViewID::topic("t2"));
        other.settings.setString("mavix.sort.topic", "title");
        QCOMPARE(other.make().sort(), ListSort::title);

        // A view without an id after a colon uses its whole name as the kind.
        ListFixture fixed(ViewID::archived());
        fixed.make().setSort(ListSort::opened);
        QCOMPARE(fixed.settings.string("mavix.sort.archived"), "opened");
    }

    void storingTheSortThatIsSetDoesNothing()
    {
        ListFixture f;
        ListModel &list = f.make();
        QSignalSpy spy(&list, &ListModel::sortChanged);
        // `savedDesc` is already this view's default. Setting it must stop before the settings are
        // written, as a stored value would turn the default into an explicit choice.
        list.setSort(ListSort::savedDesc);
        nextTurn();
        QCOMPARE(spy.count(), 0);
        QVERIFY(!f.settings.contains("mavix.sort.everything"));
        QVERIFY(f.api.browseCalls.isEmpty());
    }

    void choosingNoSortSavesTheEmptyTextAndLoads()
    {
        ListFixture f;
        ListModel &list = f.make();
        list.setSort(std::nullopt);
        // Empty text is written instead of removing the key: with no key, the next start would
        // bring back the default `savedDesc`.
        QCOMPARE(f.settings.string("mavix.sort.everything"), "");
        nextTurn();
        QCOMPARE(f.api.browseCalls.size(), 1);
        QCOMPARE(f.api.browseCalls[0]->args.sort, std::nullopt);
        // A new sort makes the listed rows and their total meaningless for paging, so the load
        // begins at the first row and passes no known total.
        QCOMPARE(f.api.browseCalls[0]->args.offset, 0);
        QCOMPARE(f.api.browseCalls[0]->args.knownTotal, std::nullopt);
    }

    void aFilterTypedQuicklySendsOneRequest()
    {
        ListFixture f;
        ListModel &list = f.make();
        // The wait is 250ms from the last change. "s" would be due at 250ms, but "so" at 200ms
        // moves that to 450ms, so at 449ms nothing is sent and at 450ms one request goes out.
        list.setFilter("s");
        f.clock->advance(200ms);
        list.setFilter("so");
        f.clock->advance(249ms);
        QVERIFY(f.api.browseCalls.isEmpty());
        f.clock->advance(1ms);
        // Unlike a reload, this load starts while the clock advances, so no `nextTurn()` is needed
        // before looking at the call.
        QCOMPARE(f.api.browseCalls.size(), 1);
        QCOMPARE(f.api.browseCalls[0]->args.q, "so");
        QCOMPARE(f.api.browseCalls[0]->args.sort, "saved_desc");

        // The same text again starts no new wait, so even a full second later the count stays at
        // one.
        list.setFilter("so");
        f.clock->advance(1s);
        QCOMPARE(f.api.browseCalls.size(), 1);

        list.setFilter("");
        f.clock->advance(250ms);
        QCOMPARE(f.api.browseCalls.size(), 2);
        // A cleared filter leaves `q` out of the request instead of sending an empty one.
        QCOMPARE(f.api.browseCalls[1]->args.q, std::nullopt);
    }

    void warmStart_data()
    {
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<qint64>("total");
        QTest::newRow("with a total") << std::optional<qint64>(40) << qint64(40);
        // When the copy holds no total, the number of its rows stands in: three rows give 3.
        QTest::newRow("without a total") << std::optional<qint64>() << qint64(3);
    }
    void warmStart()
    {
        QFETCH(std::optional<qint64>, stored);
        QFETCH(qint64, total);
        ListFixture f(ViewID::recent());
        // The copy has to be in place before `make()`, which is when the list looks for it.
        f.cache.write(page({"a", "b", "c"}, stored).toJson(), "view-recent");
        ListModel &list = f.make();
        QCOMPARE(ids(list.rows()), (QStringList {"a", "b", "c"}));
        QCOMPARE(list.total(), total);
        QVERIFY(list.fromCache());
        QCOMPARE(list.selection(), "a");
        // Choosing the first row counts as a selection change, so it carries the clock's time at
        // the start.
        QCOMPARE(list.selectionChangedAt(), f.clock->now()); // a change, at the warm start
        // Rows from the cache count as stale whatever their age, so `refreshIfStale()` is free to
        // load over them. The list still waits to be asked, as the missing call below shows.
        QVERIFY(list.isStale());
        QCOMPARE(list.rowsModel()->rowCount(), 3);
        nextTurn();
        QVERIFY(f.api.browseCalls.isEmpty());
    }

    // A copy in a shape the quick reader leaves alone is read the strict way, to the same rows.
    void aCopyTheQuickReaderLeavesStillWarmsTheList_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("stored");
        // `0.0` is the same number as `0`, so the strict reading gives equal rows. `replace`
        // changes each occurrence, which puts the odd form in the rows throughout.
        QTest::newRow("a count with a fraction")
            << QByteArray("\"save_count\":0") << QByteArray("\"save_count\":0.0");
        // Both values are equal, so it makes no difference to the row which of the two a reader
        // keeps.
        QTest::newRow("a repeated key") << QByteArray("\"kind\":\"article\"")
                                        << QByteArray("\"kind\":\"article\",\"kind\":\"article\"");
        // The escape stands for the letter a, so the key is `state` once decoded, though its bytes
        // differ.
        QTest::newRow("an escaped key") << QByteArray("\"state\"") << QByteArray("\"st\\u0061te\"");
    }
    void aCopyTheQuickReaderLeavesStillWarmsTheList()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, stored);
        ListFixture f;
        const QByteArray copy = compact(page({"a", "b", "c"}, 40)).replace(written, stored);
        // Guards the test's purpose: if the quick reader came to accept this shape, the strict way
        // would no longer be exercised, and the test says so here instead of passing.
        QVERIFY(!readBrowsePageQuickly(copy).has_value());
        QVERIFY(storeCopy(f, copy));
        const ListModel &list = f.make();
        // Whole rows are compared, not just ids, so a field lost or changed on the strict way
        // would show.
        QCOMPARE(list.rows(), page({"a", "b", "c"}).items);
        QCOMPARE(list.total(), 40);
        QVERIFY(list.fromCache());
        QCOMPARE(list.selection(), "a");
        QCOMPARE(list.rowsModel()->rowCount(), 3);
    }

    void aDamagedCopyStartsEmpty_data()
    {
        const QByteArray whole = compact(page({"a", "b", "c"}, 40));
        QTest::addColumn<QByteArray>("copy");
        // Valid JSON with the wrong shape, so parsing succeeds and the decoding has to refuse it.
        QTest::newRow("items not a list") << QByteArray("{\"items\":\"nope\"}");
        QTest::newRow("cut short") << whole.left(whole.size() / 2);
        QTest::newRow("empty") << QByteArray();
        // The length is given because the data begins with a zero byte, where a plain C string
        // would end and leave the array empty, the same as the row above.
        QTest::newRow("not text") << QByteArray("\x00\xff{\x01\"items\"", 10);
        // The rows a and c stay intact. One row that cannot be read rejects the whole copy, so the
        // list never starts with part of a page.
        QTest::newRow("a row without its id") << QByteArray(whole).replace("\"id\":\"b\",", "");
        // The byte `\xc3` opens a two-byte sequence, but `\x28` is an ordinary parenthesis and
        // cannot complete it.
        QTest::newRow("invalid utf-8") << QByteArray(whole).replace("\"B\"", "\"\xc3\x28\"");
    }
    void aDamagedCopyStartsEmpty()
    {
        QFETCH(QByteArray, copy);
        ListFixture f;
        QVERIFY(storeCopy(f, copy));
        ListModel &list = f.make();
        QVERIFY(list.rows().isEmpty());
        QCOMPARE(list.rowsModel()->rowCount(), 0);
        QVERIFY(!list.fromCache());
        QCOMPARE(list.selection(), std::nullopt);
        // The list then loads as without a copy, and the page replaces the damaged file.
        f.load(page({"d"}));
        QCOMPARE(ids(list.rows()), QStringList {"d"});
        // The quick reader refuses damaged bytes, so a value here shows that the file was
        // rewritten, and in the shape that a later start can read quickly.
        QVERIFY(readBrowsePageQuickly(*f.cache.readBytes("view-everything")).has_value());
    }

    void aListWithAnotherSortThanItsDefaultLeavesTheCacheAlone()
    {
        ListFixture f(ViewID::topic("t1"));
        // The stored sort differs from the topic default `savedDesc`. The cached copy belongs to
        // the default order, so it may be neither shown for this list nor overwritten by it.
        f.settings.setString("mavix.sort.topic", "title");
        f.cache.write(page({"cached"}).toJson(), "view-topic:t1");
        ListModel &list = f.make();
        int calls = 0;
        list.setOnFirstPage([&](const ViewID &, const QList<BrowseRow> &) { ++calls; });
        QVERIFY(list.rows().isEmpty());

        f.load(page({"a"}));
        QCOMPARE(ids(list.rows()), QStringList {"a"});
        // The first-page callback is tied to the default query as well, so this page is not handed
        // on.
        QCOMPARE(calls, 0);
        const auto cached = f.cache.read(
            "view-topic:t1", [](const QJsonValue &json) { return BrowseResponse::decode(json); });
        // The ids still read "cached", so the page just loaded in title order did not replace the
        // copy.
        QCOMPARE(ids(cached->items), QStringList {"cached"});
    }

    void aFirstPageOfTheDefaultQueryIsCachedAndHandedOn()
    {
        ListFixture f(ViewID::recent());
        ListModel &list = f.make();
        QList<QPair<ViewID, QStringList>> handed;
        list.setOnFirstPage([&](const ViewID &view, const QList<BrowseRow> &rows) {
            handed.append({view, ids(rows)});
        });
        f.load(page({"a", "b"}, 10));
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed[0].first, ViewID::recent());
        QCOMPARE(handed[0].second, (QStringList {"a", "b"}));

        // The next start shows it at once, read straight from the file's bytes.
        QVERIFY(readBrowsePageQuickly(*f.cache.readBytes("view-recent")).has_value());
        // A second list over the same cache stands for the next start. It gets its rows in the
        // constructor, with no call answered for it, and the total of 10 comes from the file, not
        // from the two rows.
        ListModel next(ViewID::recent(), f.api, f.cache, &f.settings, 250ms);
        QCOMPARE(ids(next.rows()), (QStringList {"a", "b"}));
        QCOMPARE(next.total(), 10);

        // A filtered page is neither.
        list.setFilter("x");
        f.clock->advance(250ms);
        f.api.browseCalls.last()->answer(page({"x"}));
        QCOMPARE(handed.size(), 1);
        ListModel third(ViewID::recent(), f.api, f.cache, &f.settings, 250ms);
        // A third list still finds a and b, so the filtered page with x did not reach the cache.
        QCOMPARE(ids(third.rows()), (QStringList {"a", "b"}));
    }

    void aFirstPageMakesTheListFresh()
    {
        ListFixture f;
        ListModel &list = f.make();
        // `reload()` only queues the load: `loading()` turns true once the turn has run and the
        // request is out, and false again as soon as the answer is in.
        list.reload();
        QVERIFY(!list.loading());
        nextTurn();
        QVERIFY(list.loading());
        f.api.browseCalls[0]->answer(page({"a", "b"}, 5));
        QVERIFY(!list.loading());
        QCOMPARE(list.total(), 5);
        // Two rows of five are listed, so more remain.
        QVERIFY(list.hasMore());
        // Load time comes from `f.now`, not from `f.clock`, so a test about age has to move
        // `f.now`.
        QCOMPARE(list.loadedAt(), f.now);
        QCOMPARE(list.selection(), "a");
        QVERIFY(!list.isStale());
        QCOMPARE(list.error(), std::nullopt);

        // A selection that is still listed stays; one that is gone moves to the first row.
        list.setSelection("b");
        f.load(page({"a", "b", "c"}));
        QCOMPARE(list.selection(), "b");
        // This page carries no total, so its row count of 3 replaces the earlier 5.
        QCOMPARE(list.total(), 3);
        f.load(page({"c", "d"}));
        QCOMPARE(list.selection(), "c");
        f.load(page({}));
        // With no first row to move to, the selection becomes null.
        QCOMPARE(list.selection(), std::nullopt);
    }

    void failedLoadsBackOff()
    {
        ListFixture f;
        ListModel &list = f.make();
        f.load(page({"a"}));
        // Kept as a copy before the loop moves `f.now`, to show later that failures do not touch
        // the load time.
        const QDateTime loadedAt = f.now;
        // The wait doubles from 2 seconds and stops at 60: after 32 comes 64, which is cut to 60,
        // and the next stays there.
        const QList<qint64> expected {2, 4, 8, 16, 32, 60, 60};
        for (qint64 seconds : expected) {
            // Moving the time before each failure shows that the wait counts from that failure,
            // not from the first one or the last success.
            f.now = f.now.addSecs(100);
            list.reload();
            nextTurn();
            f.api.browseCalls.last()->fail(std::runtime_error("The network connection was lost."));
            QCOMPARE(list.nextRetryAt(), f.now.addSecs(seconds));
        }
        QCOMPARE(list.error(), "The network connection was lost.");
        QVERIFY(!list.loading());
        // A failure adds a message and a retry time but leaves the rows, load time and selection
        // from the last good page.
        QCOMPARE(ids(list.rows()), QStringList {"a"});
        QCOMPARE(list.loadedAt(), loadedAt);
        QCOMPARE(list.selection(), "a");

        // A success forgets the failures.
        f.load(page({"b"}));
        QCOMPARE(list.nextRetryAt(), std::nullopt);
        QCOMPARE(list.error(), std::nullopt);
        list.reload();
        nextTurn();
        f.api.browseCalls.last()->fail(std::runtime_error("again"));
        // Back to the first step: without the reset, an eighth failure would wait 60 seconds.
        QCOMPARE(list.nextRetryAt(), f.now.addSecs(2));
    }

    void aSignedOutAnswerStopsTheRetries()
    {
        ListFixture f;
        ListModel &list = f.make();
        f.load(page({"a"}));
        // Seven failures bring the wait to its 60 second limit, so the 2 seconds checked at the
        // end can only come from a reset count.
        for (int i = 0; i < 7; ++i) {
            list.reload();
            nextTurn();
            f.api.browseCalls.last()->fail(std::runtime_error("offline"));
        }
        f.now = f.now.addSecs(3600);
        list.reload();
        nextTurn();
        f.api.browseCalls.last()->fail(APIError(401, "Sign in again."));
        QVERIFY(list.signedOut());
        // No retry time is set, since asking again without signing in would get the same answer.
        QCOMPARE(list.nextRetryAt(), std::nullopt);
        QCOMPARE(list.error(), "Sign in again.");
        QCOMPARE(ids(list.rows()), QStringList {"a"});
        // The last good load is more than an hour old, far past the age limit, so the refusal here
        // comes from the signed-out state.
        QVERIFY(!list.refreshIfStale());

        // Another load clears the flag as it starts; the failures were forgotten.
        list.reload();
        nextTurn();
        // Checked before the answer arrives: the flag and message go when the request starts, not
        // when it succeeds.
        QVERIFY(!list.signedOut());
        QCOMPARE(list.error(), std::nullopt);
        f.api.browseCalls.last()->fail(APIError(503, "Try again later."));
        // A 503 is an ordinary failure, so the backoff runs again, from its first step.
        QCOMPARE(list.nextRetryAt(), f.now.addSecs(2));
        QCOMPARE(list.error(), "Try again later.");
    }

    void refreshIfStale()
    {
        ListFixture f;
        ListModel &list = f.make();
        // The returned task is dropped here, yet the load goes on: the call below is there to be
        // answered.
        QVERIFY(list.refreshIfStale()); // never loaded
        nextTurn();
        f.api.browseCalls[0]->answer(page({"a"}));

        f.now = f.now.addSecs(59);
        // The default limit is 60 seconds, and 59 is still fresh. At exactly 60, further down, the
        // list counts as stale.
        QVERIFY(!list.refreshIfStale());
        QVERIFY(list.refreshIfStale(30)); // a shorter age of the caller's own
        nextTurn();
        f.api.browseCalls[1]->answer(page({"a"}));
        f.now = f.now.addSecs(60);
        auto task = list.refreshIfStale();
        QVERIFY(task);
        // While that load runs nothing else starts.
        QVERIFY(!list.refreshIfStale(0));
        nextTurn();
        // The task ends with the answer, not with the sending of the request, so a caller can wait
        // on it for the new rows.
        QVERIFY(!task->isReady());
        f.api.browseCalls[2]->answer(page({"a"}));
        QVERIFY(task->isReady());

        // Marks the list stale without time passing. The next good page clears the mark.
        list.markStale();
        QVERIFY(list.isStale());
        QVERIFY(list.refreshIfStale());
        nextTurn();
        f.api.browseCalls[3]->answer(page({"a"}));
        QVERIFY(!list.isStale());
        // Four loads were allowed, so the refused attempts between them sent nothing.
        QCOMPARE(f.api.browseCalls.size(), 4);
    }

    void aFailedListWaitsForItsRetryTime()
    {
        ListFixture f;
        ListModel &list = f.make();
        list.reload();
        nextTurn();
        f.api.browseCalls[0]->fail(std::runtime_error("offline"));
        // The first failure waits 2 seconds. At 1999ms the list refuses, and one millisecond
        // later, at exactly the retry time, it loads.
        f.now = f.now.addMSecs(1999);
        QVERIFY(!list.refreshIfStale());
        f.now = f.now.addMSecs(1);
        QVERIFY(list.refreshIfStale());
        nextTurn();
        f.api.browseCalls[1]->fail(std::runtime_error("offline"));
        // reload() does not wait.
        list.reload();
        nextTurn();
        // The second failure set a wait of 4 seconds and no time has passed, so the third request
        // shows that `reload()` ignores the retry time.
        QCOMPARE(f.api.browseCalls.size(), 3);
    }

    void aNewerLoadReplacesAnOlderOne()
    {
        ListFixture f;
        ListModel &list = f.make();
        list.reload();
        nextTurn();
        list.reload();
        // The older call is told to stop as soon as `reload()` is called, before the newer request
        // exists.
        QVERIFY(f.api.browseCalls[0]->stopRequested());
        nextTurn();
        QCOMPARE(f.api.browseCalls.size(), 2);

        // A call told to stop may still answer. Its page is dropped, and `loading()` stays true
        // because it now belongs to the newer load.
        f.api.browseCalls[0]->answer(page({"old"}));
        QVERIFY(list.rows().isEmpty());
        QVERIFY(list.loading());
        QVERIFY(!list.refreshIfStale()); // still in flight
        f.api.browseCalls[1]->answer(page({"new"}));
        QCOMPARE(ids(list.rows()), QStringList {"new"});
        QVERIFY(!list.loading());
        f.now = f.now.addSecs(60);
        // Works only if the replaced load left nothing marked as in flight.
        QVERIFY(list.refreshIfStale());
    }

    void aReplacedLoadStillEndsRefresh()
    {
        ListFixture f;
        ListModel &list = f.make();
        // `refresh()` queues its load, and the `reload()` in the same turn replaces it before a
        // request is sent. Hence one call in total, while the first task must still end or its
        // caller would wait forever.
        auto refreshed = list.refresh();
        QVERIFY(!refreshed.isReady());
        list.reload();
        nextTurn();
        QVERIFY(refreshed.isReady());
        QCOMPARE(f.api.browseCalls.size(), 1);
    }

    void aFailureOfAReplacedLoadIsNotShown()
    {
        ListFixture f;
        ListModel &list = f.make();
        list.reload();
        nextTurn();
        // A new filter replaces the running load at once, although its own request waits for the
        // delay. The clock is not advanced, so the failure arrives with no newer request yet sent.
        list.setFilter("x");
        f.api.browseCalls[0]->fail(std::runtime_error("offline"));
        QCOMPARE(list.error(), std::nullopt);
        QCOMPARE(list.nextRetryAt(), std::nullopt);
    }

    void loadMoreAppendsTheNextPage()
    {
        ListFixture f;
        ListModel &list = f.make();
        // A filter is set so that the next page can be seen to repeat the whole query. Rows from a
        // different filter or order would not continue this list.
        list.setFilter("x");
        f.clock->advance(250ms);
        f.api.browseCalls[0]->answer(page({"a", "b"}, 6));

        auto more = list.loadMore();
        // `loadMore()` sends its request directly, without waiting for a turn.
        QVERIFY(list.loadingMore());
        QCOMPARE(f.api.browseCalls.size(), 2);
        const BrowseArgs &args = f.api.browseCalls[1]->args;
        // Two rows have been served, so the next page starts at offset 2 and passes on the known
        // total of 6.
        QCOMPARE(args.offset, 2);
        QCOMPARE(args.knownTotal, 6);
        QCOMPARE(args.q, "x");
        QCOMPARE(args.sort, "saved_desc");
        // Another call while one runs asks nothing.
        (void)list.loadMore();
        QCOMPARE(f.api.browseCalls.size(), 2);

        // A listed id is skipped; repeats within the page all go in; no total keeps the total.
        f.api.browseCalls[1]->answer(page({"b", "c", "c"}));
        QVERIFY(more.isReady());
        QCOMPARE(ids(list.rows()), (QStringList {"a", "b", "c", "c"}));
        QCOMPARE(list.total(), 6);
        QVERIFY(!list.loadingMore());

        (void)list.loadMore();
        f.api.browseCalls[2]->answer(page({"d"}, 5));
        // A total that comes with a next page replaces the old one. With five rows listed of five,
        // nothing remains, so the further call sends no request.
        QCOMPARE(list.total(), 5);
        QVERIFY(list.hasMore() == false);
        (void)list.loadMore();
        QCOMPARE(f.api.browseCalls.size(), 3);
    }

    void loadMoreWaitsForTheFirstPage()
    {
        ListFixture f;
        ListModel &list = f.make();
        f.load(page({"a"}, 3));
        list.reload();
        nextTurn();
        (void)list.loadMore();
        // One call from the first load and one from the reload. A page asked for now would extend
        // rows that are about to be replaced.
        QCOMPARE(f.api.browseCalls.size(), 2);
    }

    void aFailedNextPageOnlyEndsTheAttempt()
    {
        ListFixture f;
        ListModel &list = f.make();
        f.load(page({"a"}, 3));
        (void)list.loadMore();
        f.api.browseCalls[1]->fail(std::runtime_error("offline"));
        QVERIFY(!list.loadingMore());
        QCOMPARE(list.error(), std::nullopt);
        // A failed next page does not set the list's backoff: the rows already shown are still
        // good, so the first page needs no retry.
        QCOMPARE(list.nextRetryAt(), std::nullopt);
        QCOMPARE(ids(list.rows()), QStringList {"a"});
    }

    void aNextPageOfAnOlderLoadIsDropped()
    {
        ListFixture f;
        ListModel &list = f.make();
        f.load(page({"a", "b"}, 4));
        auto more = list.loadMore();

        // The list is reloaded while the next page is on its way, and the new rows arrive first.
        list.reload();
        QVERIFY(f.api.browseCalls[1]->stopRequested());
        QVERIFY(!list.loadingMore());
        nextTurn();
        f.api.browseCalls[2]->answer(page({"x", "y"}, 4));
        f.api.browseCalls[1]->answer(page({"c", "d"}, 4));
        // Even a dropped page ends its task, so a caller waiting on it is released.
        QVERIFY(more.isReady());
        QCOMPARE(ids(list.rows()), (QStringList {"x", "y"}));
        QVERIFY(!list.loadingMore());

        // Paging the new rows works as before.
        (void)list.loadMore();
        // The offset counts from the two new rows. Had the late page with c and d been counted, it
        // would be 4.
        QCOMPARE(f.api.browseCalls[3]->args.offset, 2);
        f.api.browseCalls[3]->answer(page({"z"}, 4));
        QCOMPARE(ids(list.rows()), (QStringList {"x", "y", "z"}));
    }

    void anEqualPageTellsNobody()
    {
        ListFixture f;
        ListModel &list = f.make();
        f.load(page({"a", "b"}, 2));
        // The spies start after the first load, so they count just what the second, equal page
        // causes.
        QSignalSpy rowsSpy(&list, &ListModel::rowsChanged);
        QSignalSpy totalSpy(&list, &ListModel::totalChanged);
        QSignalSpy selectionSpy(&list, &ListModel::selectionChanged);
        QSignalSpy resetSpy(list.rowsModel(), &QAbstractItemModel::modelReset);
        f.load(page({"a", "b"}, 2));
        QCOMPARE(rowsSpy.count(), 0);
        QCOMPARE(totalSpy.count(), 0);
        QCOMPARE(selectionSpy.count(), 0);
        // A model reset makes attached views drop their current item and rebuild, so an unchanged
        // page should not cause one.
        QCOMPARE(resetSpy.count(), 0);
    }

    void selectionChangesAreToldAndTimed()
    {
        ListFixture f;
        ListModel &list = f.make();
        QSignalSpy changes(&list, &ListModel::selectionChanged);
        // Moves the clock off its starting time, so the stamp checked below must come from this
        // selection.
        f.clock->advance(5s);
        list.setSelection("a");
        QCOMPARE(changes.count(), 1);
        QCOMPARE(list.selectionChangedAt(), f.clock->now());
        f.clock->advance(5s);
        list.setSelection("a");
        QCOMPARE(changes.count(), 1);
        // Selecting the same row again leaves the earlier time in place, 5 seconds behind the
        // clock.
        QVERIFY(list.selectionChangedAt() != f.clock->now());
        list.setSelection(std::nullopt);
        QCOMPARE(changes.count(), 2);
    }

    void maxAgeNotifiesOnChange()
    {
        ListFixture f;
        ListModel &list = f.make();
        QSignalSpy spy(&list, &ListModel::maxAgeChanged);
        list.setMaxAge(60);
        QCOMPARE(spy.count(), 0);
        list.setMaxAge(300);
        QCOMPARE(spy.count(), 1);
        // NaN is unequal even to itself, so setting it twice counts as two changes: 1 + 2 = 3
        // signals.
        list.setMaxAge(qQNaN());
        list.setMaxAge(qQNaN());
        QCOMPARE(spy.count(), 3);
    }
};

// Gives the tests an event loop without a GUI, which the queued loads need.
QTEST_GUILESS_MAIN(TestListModel)
#include "tst_listmodel.moc"
