/*
 * Plays out races between fetches, loads, edits and expiry on an ItemStore, with each answer given
 * by hand and time moved by hand. A test makes the store ask for an item, which appends to the
 * call list of FakeItemAPI; the test then answers or fails calls by index, in the order the race
 * needs, and checks what the store holds. Indexes count requests from zero, so an extra fetch
 * early in a test shifts the later ones. The checks follow straight after an answer, so they count
 * on the waiting coroutine having run by the time answer() or fail() returns.
 */
#include "state/itemstore.h"

#include "awaittask.h"
#include "core/resumeonce.h"
#include "manualclock.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <stdexcept>

using namespace mavix;
using namespace std::chrono_literals;
using mavix::test::ManualClock;
using mavix::test::waitForOutcome;

namespace {

// Equal arguments give equal details, which the tests that count detailChanged rely on.
ItemDetail itemDetail(const QString &id, const QString &title)
{
    ItemDetail item;
    item.id = id;
    item.kind = "article";
    item.state = "active";
    item.contentRating = "safe";
    item.status = "ready";
    item.title = title;
    return item;
}

// An ItemAPI whose answers the test gives by hand, call by call.
class FakeItemAPI final : public ItemAPI
{
public:
    // Copies of a Call share one reply, so the copy in the list and the waiting coroutine see the
    // same outcome.
    struct Call
    {
        QString id;
        bool view = false;
        std::shared_ptr<mavix::detail::ResumeOnce<ItemDetail>> reply
            = std::make_shared<mavix::detail::ResumeOnce<ItemDetail>>();
    };

    // A stopped call ends at once with this error; when off, calls ignore their stop token.
    bool honoursStop = true;
    // In the order the store asked. Entries are only appended, so an index stays valid for the
    // whole test.
    QList<Call> calls;

    // A QCoro task starts running when it is called, so the call is in the list before item()
    // returns and a test can count it right after ensure() or load().
    QCoro::Task<ItemDetail> item(QString id, bool view, std::stop_token stop) override
    {
        Call call {id, view};
        calls.append(call);
        // This copy lives in the coroutine's frame and keeps the reply alive while it is awaited,
        // whatever happens to the list entry.
        const auto reply = call.reply;
        // Optional because the callback is registered only when stops are honoured. It stays in
        // the frame until the coroutine ends; if the stop was requested before, emplace runs the
        // callback at once and the reply has failed before it is awaited.
        std::optional<std::stop_callback<std::function<void()>>> onStop;
        if (honoursStop)
            onStop.emplace(stop, [reply] {
                // Failing the reply can resume and end the coroutine, which destroys this callback
                // together with the pointer it captured. The local copy keeps the reply alive
                // until fail() returns.
                const auto keep = reply;
                keep->fail(std::make_exception_ptr(std::runtime_error("cancelled")));
            });
        co_return co_await *reply;
    }

    // The detail carries the id the call asked for; only the title is the test's choice.
    void answer(qsizetype call, const QString &title)
    {
        calls.at(call).reply->resume(itemDetail(calls.at(call).id, title));
    }
    // Takes a whole detail, so a test can answer with another id than the one asked for.
    void answer(qsizetype call, const ItemDetail &item) { calls.at(call).reply->resume(item); }
    void fail(qsizetype call, const char *message = "Couldn't load")
    {
        calls.at(call).reply->fail(std::make_exception_ptr(std::runtime_error(message)));
    }
    // Calls that have ended are failed again too, so this counts on ResumeOnce letting the first
    // outcome stand.
    void failPending()
    {
        for (qsizetype i = 0; i < calls.size(); ++i)
            fail(i, "abandoned");
    }
};

// A store of capacity 64 and age 60 s on a clock that only moves when told.
struct Fixture
{
    // The constructor hands api and clock to the store, and members are initialised in the order
    // they are declared, so both must stay above it.
    FakeItemAPI api;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<ItemStore> store;

    explicit Fixture(qsizetype capacity = 64)
        : store(std::make_unique<ItemStore>(api, capacity, 60.0, clock))
    {
    }
    ~Fixture()
    {
        // The store goes before the calls are failed, so it cannot react to these failures or
        // start new fetches. After a test that has already reset it, this does nothing.
        store.reset();
        api.failPending(); // lets every fake call end, so no coroutine is left behind
    }

    // Gives "none" for an item not held and "untitled" for one held without a title. A hit counts
    // as a use, so in the tests with a small capacity even a check like this changes which item is
    // evicted next.
    QString title(const QString &id) const
    {
        const auto item = store->cached(id);
        return item ? item->title.value_or("untitled") : QStringLiteral("none");
    }
    // Puts the stored exception into an outcome without a value, just to get its message as text.
    QString failure(const QString &id) const
    {
        return test::Outcome<void> {std::nullopt, store->failure(id)}.errorText();
    }
};

} // namespace

// Each test builds its own Fixture, so nothing passes from one to the next and they may run alone
// or in another order.
class TestItemStore : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs the function of the same name without _data once per row. The values are cast
    // because their type must match that of the column.
    void capacityIsAtLeastOne_data()
    {
        QTest::addColumn<qsizetype>("capacity");
        QTest::newRow("zero") << qsizetype(0);
        QTest::newRow("negative") << qsizetype(-5);
        QTest::newRow("one") << qsizetype(1);
    }

    void capacityIsAtLeastOne()
    {
        QFETCH(qsizetype, capacity);
        Fixture f(capacity);
        // Zero and -5 are both raised to 1, so the store still holds one item: putting b evicts a.
        QCOMPARE(f.store->capacity(), 1);
        f.store->put(itemDetail("a", "A"));
        f.store->put(itemDetail("b", "B"));
        QCOMPARE(f.title("a"), "none");
        QCOMPARE(f.title("b"), "B");
    }

    // With room for two, the order after both puts is a, b. Reading a makes b the oldest, so c
    // pushes out b and not a.
    void leastRecentlyUsedGoesFirst()
    {
        Fixture f(2);
        QSignalSpy changed(f.store.get(), &ItemStore::detailChanged);
        f.store->put(itemDetail("a", "A"));
        f.store->put(itemDetail("b", "B"));
        QCOMPARE(f.title("a"), "A"); // a use
        f.store->put(itemDetail("c", "C"));
        QCOMPARE(f.title("b"), "none");
        QCOMPARE(f.title("a"), "A");
        QCOMPARE(f.title("c"), "C");
        QCOMPARE(changed.count(), 4); // a, b, b evicted, c
        // An eviction is announced under the id that went, and before the entry that caused it.
        QCOMPARE(changed.at(2).at(0).toString(), "b");
    }

    // Looking for x must neither take a slot nor change the order. Had it taken one, a would have
    // gone for x and b for c; as it is, b is still there.
    void aMissIsNoUse()
    {
        Fixture f(2);
        f.store->put(itemDetail("a", "A"));
        f.store->put(itemDetail("b", "B"));
        QCOMPARE(f.title("x"), "none");
        f.store->put(itemDetail("c", "C"));
        QCOMPARE(f.title("a"), "none");
        QCOMPARE(f.title("b"), "B");
    }

    void storedAnswersEvictToo()
    {
        Fixture f(1);
        // One call per id, in the order of the list: call 0 is a, call 1 is b.
        f.store->prefetch({"a", "b"});
        f.api.answer(0, "A");
        f.api.answer(1, "B");
        QCOMPARE(f.title("a"), "none");
        QCOMPARE(f.title("b"), "B");
    }

    // The limit is inclusive: at exactly 60 s the detail is still fresh, and at 60.001 s ensure()
    // starts a fetch.
    void freshUpToMaxAge()
    {
        Fixture f;
        f.store->put(itemDetail("a", "A"));
        f.clock->advance(60s);
        f.store->ensure("a", true);
        QCOMPARE(f.api.calls.size(), 0);
        f.clock->advance(1ms);
        f.store->ensure("a", true);
        QCOMPARE(f.api.calls.size(), 1);
        QCOMPARE(f.title("a"), "A"); // shown while it loads again
        f.api.answer(0, "A2");
        QCOMPARE(f.title("a"), "A2");
    }

    void oneFetchPerItem()
    {
        Fixture f;
        f.store->ensure("a", false);
        f.store->ensure("a", true);
        QCOMPARE(f.api.calls.size(), 1);
        // The flag of ensure() asks for failures to be recorded, not for a view to be counted, so
        // the call goes out with view off.
        QCOMPARE(f.api.calls[0].view, false);

        f.api.answer(0, "A");
        QCOMPARE(f.title("a"), "A");
        f.store->ensure("a", true); // fresh now
        QCOMPARE(f.api.calls.size(), 1);
    }

    // Call 0 fails with nobody asking for reports, so nothing is kept. Call 1 is a prefetch that a
    // reporting ensure() joins, so its failure is kept. That wish is then used up: call 2 fails
    // unrecorded.
    void failuresOnlyForReportingScreens()
    {
        Fixture f;
        QSignalSpy failed(f.store.get(), &ItemStore::failureChanged);
        f.store->prefetch({"a"});
        f.api.fail(0);
        QVERIFY(!f.store->failure("a"));

        f.store->prefetch({"a"});
        f.store->ensure("a", true); // while the prefetch runs
        QCOMPARE(f.api.calls.size(), 2);
        f.api.fail(1, "Not found");
        QCOMPARE(f.failure("a"), "Not found");
        QCOMPARE(failed.count(), 1);

        f.store->ensure("a", false); // a new fetch clears it
        QVERIFY(!f.store->failure("a"));
        QCOMPARE(failed.count(), 2);
        f.api.fail(2);
        QVERIFY(!f.store->failure("a")); // reported once, by the fetch before
    }

    // The wish for a report outlives an ensure() that starts no fetch: 61 s later a plain prefetch
    // fails on its behalf. The old detail stays readable beside the failure.
    void reportingOnAFreshItemWaitsForTheNextFetch()
    {
        Fixture f;
        f.store->put(itemDetail("a", "A"));
        f.store->ensure("a", true); // fresh: nothing starts
        QCOMPARE(f.api.calls.size(), 0);
        f.clock->advance(61s);
        f.store->prefetch({"a"});
        f.api.fail(0, "Gone");
        QCOMPARE(f.failure("a"), "Gone");
        QCOMPARE(f.title("a"), "A");
    }

    // The outcome of a load belongs to its caller, so even a success leaves the failure of the
    // earlier ensure() standing. It takes markStale(), with an entry present, to clear it.
    void aLoadRecordsAndClearsNoFailure()
    {
        Fixture f;
        f.store->ensure("a", true);
        f.api.fail(0);
        QVERIFY(f.store->failure("a"));
        auto loading = f.store->load("a", true);
        f.api.answer(1, "A");
        QVERIFY(waitForOutcome(std::move(loading)).value);
        QCOMPARE(f.title("a"), "A");
        QVERIFY(f.store->failure("a"));
        f.store->markStale("a");
        QVERIFY(!f.store->failure("a"));
    }

    // A load does not join the fetch under way but sends a second call. The older answer is
    // dropped even though it comes first and the store is still empty.
    void loadSupersedesEnsure_answerFirst()
    {
        Fixture f;
        f.store->ensure("a", true);
        auto loading = f.store->load("a", true);
        QCOMPARE(f.api.calls.size(), 2);
        QCOMPARE(f.api.calls[1].view, true);

        f.api.answer(0, "from ensure");
        QCOMPARE(f.title("a"), "none");
        f.api.answer(1, "from load");
        QCOMPARE(f.title("a"), "from load");
        QCOMPARE(waitForOutcome(std::move(loading)).value->title, "from load");
    }

    // The order of asking decides, not the order of answering: call 0 ends last and still must not
    // overwrite the result of call 1.
    void loadSupersedesEnsure_answerLast()
    {
        Fixture f;
        f.store->ensure("a", true);
        auto loading = f.store->load("a", true);
        f.api.answer(1, "from load");
        f.api.answer(0, "from ensure");
        QCOMPARE(f.title("a"), "from load");
        QVERIFY(waitForOutcome(std::move(loading)).value);
    }

    void loadSupersedesEnsure_failure()
    {
        Fixture f;
        f.store->ensure("a", true);
        auto loading = f.store->load("a", true);
        f.api.fail(0);
        // The ensure() asked for reports, yet its failure is not kept, since the load that
        // superseded it is still running.
        QVERIFY(!f.store->failure("a"));

        // The superseded fetch is no longer in flight: the next ensure starts one.
        f.store->ensure("a", true);
        QCOMPARE(f.api.calls.size(), 3);
        f.api.answer(1, "from load");
        QCOMPARE(waitForOutcome(std::move(loading)).value->title, "from load");
        QCOMPARE(f.title("a"), "none"); // the ensure started after it is newer
        f.api.answer(2, "newest");
        QCOMPARE(f.title("a"), "newest");
    }

    // Once the newer load has failed, the older fetch counts again; otherwise its good answer
    // would be dropped and the item would stay empty. The error goes to the caller of the load
    // alone.
    void aFailedLoadGivesTheRaceBack()
    {
        Fixture f;
        f.store->ensure("a", true);
        auto loading = f.store->load("a", false);
        f.api.fail(1, "Offline");
        const auto outcome = waitForOutcome(std::move(loading));
        QCOMPARE(outcome.errorText(), "Offline");
        QVERIFY(!f.store->failure("a"));
        f.api.answer(0, "from ensure");
        QCOMPARE(f.title("a"), "from ensure");
    }

    void loadAlwaysAsks()
    {
        Fixture f;
        f.store->put(itemDetail("a", "A"));
        auto loading = f.store->load("a", true);
        // The one call is the load's own (a view), not a background fetch.
        QCOMPARE(f.api.calls.size(), 1);
        QCOMPARE(f.api.calls[0].view, true);
        f.api.answer(0, "A2");
        QCOMPARE(waitForOutcome(std::move(loading)).value->title, "A2");
        QCOMPARE(f.title("a"), "A2");
    }

    // Both callers get the answer to their own call, while the store keeps only that of the load
    // started last.
    void anOlderLoadLosesToANewerOne()
    {
        Fixture f;
        auto first = f.store->load("a", true);
        auto second = f.store->load("a", true);
        f.api.answer(1, "second");
        f.api.answer(0, "first");
        QCOMPARE(f.title("a"), "second");
        QCOMPARE(waitForOutcome(std::move(first)).value->title, "first");
        QVERIFY(waitForOutcome(std::move(second)).value);
    }

    // The key is the id inside the detail: a was asked for, b came back, and only b is held.
    void aDetailIsStoredUnderItsOwnId()
    {
        Fixture f;
        f.store->ensure("a", false);
        f.api.answer(0, itemDetail("b", "B"));
        QCOMPARE(f.title("a"), "none");
        QCOMPARE(f.title("b"), "B");
    }

    // With no entry there is nothing to mark: the fetch goes on, so the second ensure() joins it,
    // and a recorded failure stays.
    void markStaleWithoutEntryChangesNothing()
    {
        Fixture f;
        f.store->ensure("a", true);
        f.store->markStale("a");
        QCOMPARE(f.api.calls.size(), 1);
        f.store->ensure("a", false);
        QCOMPARE(f.api.calls.size(), 1); // still in flight
        f.api.fail(0, "Nope");
        QCOMPARE(f.failure("a"), "Nope");
        f.store->markStale("a");
        QCOMPARE(f.failure("a"), "Nope");
    }

    void markStaleKeepsTheDetailAndFetchesAgain()
    {
        Fixture f;
        QSignalSpy changed(f.store.get(), &ItemStore::detailChanged);
        f.store->put(itemDetail("a", "A"));
        f.store->markStale("a");
        QCOMPARE(f.title("a"), "A");
        QCOMPARE(changed.count(), 1);
        f.store->ensure("a", true);
        QCOMPARE(f.api.calls.size(), 1);

        // Marked stale again while it loads: that fetch is abandoned.
        f.store->markStale("a");
        // The stop has already ended call 0, so this answer arrives as a second outcome and must
        // change nothing.
        f.api.answer(0, "late");
        QCOMPARE(f.title("a"), "A");
        f.store->ensure("a", true);
        QCOMPARE(f.api.calls.size(), 2);
        f.api.answer(1, "A2");
        QCOMPARE(f.title("a"), "A2");
    }

    void anAbandonedFetchIsStopped()
    {
        Fixture f;
        f.store->put(itemDetail("a", "A"));
        // Needed twice: here it ages the new entry so that ensure() starts a fetch, and below it
        // abandons that fetch.
        f.store->markStale("a");
        f.store->ensure("a", true);
        f.store->markStale("a"); // stops the call, which fails at once
        QVERIFY(f.api.calls[0].reply->isDone());
        QVERIFY(!f.store->failure("a"));
    }

    // The detail is put at 0 s and edited at 30 s. At 60 s it is still fresh and at 60.001 s it is
    // fetched, whereas an edit that renewed the age would keep it fresh until 90 s.
    void updateKeepsTheAge()
    {
        Fixture f;
        QSignalSpy changed(f.store.get(), &ItemStore::detailChanged);
        f.store->put(itemDetail("a", "A"));
        f.clock->advance(30s);
        f.store->update("a", [](ItemDetail &d) { d.readAt = "2024-06-01T00:00:00Z"; });
        QCOMPARE(changed.count(), 2);
        f.store->update("a", [](ItemDetail &d) { d.readAt = "2024-06-01T00:00:00Z"; });
        QCOMPARE(changed.count(), 2); // no change, no word
        QCOMPARE(f.store->cached("a")->readAt, "2024-06-01T00:00:00Z");
        f.clock->advance(30s);
        f.store->ensure("a", false);
        QCOMPARE(f.api.calls.size(), 0);
        f.clock->advance(1ms);
        f.store->ensure("a", false);
        QCOMPARE(f.api.calls.size(), 1);
        f.api.answer(0, "A");

        // The answer made the entry fresh again. Marked stale and then edited, it must still count
        // as stale.
        f.store->markStale("a");
        f.store->update("a", [](ItemDetail &d) { d.state = "archived"; });
        f.store->ensure("a", false);
        QCOMPARE(f.api.calls.size(), 2);

        // Without an entry there is nothing to edit, so the function is not run at all.
        bool ran = false;
        f.store->update("x", [&](ItemDetail &) { ran = true; });
        QVERIFY(!ran);
    }

    void anEqualDetailTellsNobody()
    {
        Fixture f;
        QSignalSpy changed(f.store.get(), &ItemStore::detailChanged);
        f.store->put(itemDetail("a", "A"));
        f.store->put(itemDetail("a", "A"));
        QCOMPARE(changed.count(), 1);
        f.store->put(itemDetail("a", "A2"));
        QCOMPARE(changed.count(), 2);
    }

    // Unlike markStale(), this drops the detail as well as the fetch. The 61 s let a fetch run
    // while the entry still exists.
    void invalidateForgetsTheItem()
    {
        Fixture f;
        f.store->put(itemDetail("a", "A"));
        f.clock->advance(61s);
        f.store->ensure("a", true);
        f.store->invalidate("a");
        QCOMPARE(f.title("a"), "none");
        QVERIFY(f.api.calls[0].reply->isDone()); // stopped
        QVERIFY(!f.store->failure("a"));
        f.store->ensure("a", false);
        QCOMPARE(f.api.calls.size(), 2);
    }

    void clearStopsFetchesAndDropsTheirAnswers()
    {
        Fixture f;
        // With stops ignored, both calls outlive clear(), so the late answer and the late failure
        // really arrive.
        f.api.honoursStop = false;
        f.store->put(itemDetail("a", "A"));
        f.store->ensure("b", true);
        f.store->ensure("c", true);
        f.store->clear();
        QCOMPARE(f.title("a"), "none");
        f.api.answer(0, "late");
        f.api.fail(1);
        QCOMPARE(f.title("b"), "none");
        QVERIFY(!f.store->failure("c"));
        QCOMPARE(f.api.calls.size(), 2);
        f.store->ensure("b", false);
        QCOMPARE(f.api.calls.size(), 3);
    }

    // While an edit is on its way, a copy sent before or after it may not show it yet: none is
    // stored, a fetch asked for waits, and the item is fetched once the last hold goes.
    void copiesWaitForTheEditOnItsWay()
    {
        Fixture f;
        f.store->put(itemDetail("a", "A"));
        f.store->markStale("a");
        f.store->ensure("a", true);
        // Letting go of the handle ends the hold. Two are taken to show that the store waits for
        // the last one, not the first.
        std::shared_ptr<void> first = f.store->holdForEdit("a");
        std::shared_ptr<void> second = f.store->holdForEdit("a");
        f.store->update("a", [](ItemDetail &d) { d.state = "archived"; });
        // Call 0 went out before the holds, so its copy may lack the edit and is dropped; the
        // state stays "archived".
        f.api.answer(0, "read before the edit");
        f.store->ensure("a", true);
        QCOMPARE(f.api.calls.size(), 1);
        QCOMPARE(f.store->cached("a")->state, "archived");

        first.reset();
        QCOMPARE(f.api.calls.size(), 1); // the other edit is still on its way
        second.reset();
        // The waiting fetch starts within the reset itself, without a further ensure().
        QCOMPARE(f.api.calls.size(), 2);
        f.api.answer(1, "read after the edits");
        QCOMPARE(f.title("a"), "read after the edits");
    }

    // Holds taken before clear() (a sign-out) let go of nothing held since.
    void aHoldFromBeforeClearLetsGoOfNothing()
    {
        Fixture f;
        std::shared_ptr<void> old = f.store->holdForEdit("a");
        f.store->clear();
        std::shared_ptr<void> current = f.store->holdForEdit("a");
        f.store->ensure("a", false);
        old.reset();
        // If the old hold were counted against the new one, the fetch would have started here
        // already.
        QCOMPARE(f.api.calls.size(), 0);
        current.reset();
        QCOMPARE(f.api.calls.size(), 1);
    }

    void aStoreGoneDropsItsAnswers()
    {
        Fixture f;
        // The call must still be pending when the store goes, so that the answer resumes a
        // coroutine whose store no longer exists.
        f.api.honoursStop = false;
        f.store->ensure("a", true);
        f.store.reset();
        f.api.answer(0, "late"); // must not touch the store
        QVERIFY(f.api.calls[0].reply->isDone());
    }
};

QTEST_GUILESS_MAIN(TestItemStore)
#include "tst_itemstore.moc"
