/*
 * Sends the store's requests through the real client to a scripted service and reads back what
 * arrived there. A test sets up a route, asks the store for the item, then waits on a signal or on
 * the task, because answers come in through the event loop. Signal spies are created before the
 * request, so that no signal is missed.
 */
#include "state/itemstore.h"

#include "client/apiclient.h"
#include "client/apierror.h"
#include "client/sessionstore.h"

#include "awaittask.h"
#include "manualclock.h"
#include "standinservice.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// The service comes first: it outlives the client, whose network manager closes its
// connections before the service stops.
struct Fixture
{
    StandInService service;
    // The token given here is what the service later sees in the session cookie.
    APIClient client {service.baseURL(), std::make_shared<MemorySessionStore>(QString("tok")),
                      std::nullopt, std::make_shared<MemoryDeviceIDStore>()};
    // Declared last, so it is destroyed before the client it calls. Nothing moves its clock, so no
    // item ages during a test.
    ItemStore store {client, 64, 60.0, std::make_shared<ManualClock>()};
};

} // namespace

// The item store against the stand-in service through the real client: what goes on the wire
// for a background fetch and for a load, and how a failure of the service is recorded.
class TestItemStoreService : public QObject
{
    Q_OBJECT

private slots:
    void ensureFetchesWithoutCountingAView()
    {
        Fixture f;
        f.service.route("GET", "/api/items/itm_01",
                        ScriptedResponse::json(200, fixture("records/item-detail.json")));
        QSignalSpy stored(&f.store, &ItemStore::detailChanged);
        // The flag asks for failures to be recorded; the request still says view=0.
        f.store.ensure("itm_01", true);
        QVERIFY(stored.wait());
        QCOMPARE(f.store.cached("itm_01")->title, "A post");

        const RecordedRequest request = f.service.lastRequest();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.path, "/api/items/itm_01");
        QCOMPARE(request.query, "view=0");
        QCOMPARE(request.header("Cookie"), "mavix_session=tok");
        QVERIFY(!f.store.failure("itm_01"));
    }

    void loadCountsAView()
    {
        Fixture f;
        f.service.route("GET", "/api/items/itm_01",
                        ScriptedResponse::json(200, fixture("records/item-detail.json")));
        const auto outcome = waitForOutcome(f.store.load("itm_01", true));
        QCOMPARE(outcome.value->id, "itm_01");
        // A counted view is the case without a parameter: load(…, true) sends no query at all, not
        // view=1.
        QCOMPARE(f.service.lastRequest().hasQuery, false);
        QCOMPARE(f.store.cached("itm_01")->id, "itm_01");
    }

    void aMissingItemIsRecordedForItsScreen()
    {
        Fixture f;
        f.service.route("GET", "/api/items/gone",
                        ScriptedResponse::json(404, QByteArray(R"({"error":"Not found"})")));
        QSignalSpy failed(&f.store, &ItemStore::failureChanged);
        f.store.ensure("gone", true);
        QVERIFY(failed.wait());
        // The exception is thrown again to check its type: the status must have survived as an
        // APIError. Anything else falls through to QFAIL.
        try {
            std::rethrow_exception(f.store.failure("gone"));
        } catch (const APIError &error) {
            QCOMPARE(error.status(), 404);
            return;
        } catch (...) {
        }
        QFAIL("the failure is not the service's 404");
    }

    void anAbandonedFetchIsAbortedAndLeavesNoTrace()
    {
        Fixture f;
        // With a delay of 30 s the answer cannot arrive during the test, so anything stored or
        // recorded would come from the abort.
        f.service.route("GET", "/api/items/slow",
                        ScriptedResponse::json(200, fixture("records/item-detail.json"))
                            .withDelay(std::chrono::seconds(30)));
        QSignalSpy failed(&f.store, &ItemStore::failureChanged);
        QSignalSpy stored(&f.store, &ItemStore::detailChanged);
        f.store.ensure("slow", true);
        // The request must have reached the service first; otherwise invalidate() would not be
        // tested on a reply under way.
        QVERIFY(f.service.waitForRequests(1));
        f.store.invalidate("slow");
        QCoreApplication::processEvents(); // the aborted reply ends here
        QCOMPARE(stored.count(), 0);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!f.store.failure("slow"));
        QCOMPARE(f.store.cached("slow"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestItemStoreService)
#include "tst_itemstoreservice.moc"
