// The plan model against the stand-in service: loads, dreb-all, the stored checkout, sign-out,
// and the follow-up of a checkout or portal visit with its re-check loop on a manual clock.

#include "awaittask.h"
#include "clientfixture.h"
#include "manualclock.h"
#include "planservice.h"

#include "appcore/planmodel.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace mavix;
using namespace mavix::test;
using namespace mavix::test::plan;
using namespace std::chrono_literals;

namespace {

// The texts are spelled out here instead of being taken from the model, so a change of wording
// there fails these tests.
const QString waitingText = QStringLiteral("Payment received, your drebs will appear in a moment. "
                                           "They show here the next time you come back to this "
                                           "page.");
const QString packArrivedText = QStringLiteral("Dreb Pack added: 1,000 drebs.");
const QString failedText = QStringLiteral("Payment didn't go through. Nothing was charged, and "
                                          "you can try again whenever you like.");
const QString somethingWentWrong = QStringLiteral("Something went wrong. Please try again.");

// A fixed moment from which the tests count ages backwards and forwards, independent of the real
// date.
const QDateTime start(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// The model over a client of the stand-in service, memory settings, a manual clock and a wall
// time the test moves. The model takes its re-asks from the client's own gate.
struct Harness
{
    // The routes are in place before the model exists, as it is built on first use.
    Harness() { serveAll(); }

    // Calling it again replaces the answers. With the pack, the summary and history look as they
    // do after the purchase has arrived, which is how a test lets a payment come through midway.
    void serveAll(bool withPack = false) { plan::serve(f.service, withPack); }

    // Builds the model at the first call, not with the harness: a stored checkout is read at
    // construction, so tests put it into the settings beforehand. The time callback reads the
    // current value of "now" at each call, and addresses to open are recorded instead of shown.
    // Both callbacks capture the harness, so it must stay where it is.
    PlanModel &model()
    {
        if (!m_model) {
            m_model = std::make_unique<PlanModel>(
                f.client, settings, clock, [this] { return now; }, f.gate,
                [this](const QUrl &url) { opened.append(url); });
        }
        return *m_model;
    }

    qsizetype count(const QByteArray &path) const { return plan::requestsTo(f.service, path); }

    // Lets the re-check loop take its next attempt and waits until it sleeps again or ends.
    void nextAttempt()
    {
        clock->advance(PlanModel::recheckDelay);
        QVERIFY(
            QTest::qWaitFor([this] { return clock->sleeping() == 1 || !model().rechecking(); }));
    }

    void storePending(const QDateTime &at, qint64 total = 100, qint64 grants = 1)
    {
        PendingCheckout {.product = "pack", .total = total, .grants = grants, .at = at}.save(
            settings);
    }

    ClientFixture f;
    MemorySettings settings;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QDateTime now = start;
    QList<QUrl> opened;

private:
    // Declared last and so destroyed first, while the client, settings, clock and gate that the
    // model was given are still alive.
    std::unique_ptr<PlanModel> m_model;
};

} // namespace

// Most tests follow one pattern: script the service, call the model, then compare its state
// together with the number of requests per path. The request counts matter as much as the state,
// because they tell a joined, skipped or repeated load from a plain one.
class TestPlanModel : public QObject
{
    Q_OBJECT

private slots:
    void overlappingFullLoadsShareOneRequestPerEndpoint()
    {
        Harness h;
        // The delay keeps the first load running while the second call comes in.
        h.f.service.route("GET", summaryPath, summaryAnswer().withDelay(50ms));
        QCoro::Task<void> first = h.model().loadAll();
        QCoro::Task<void> second = h.model().loadAll();
        // The second call is awaited first: it must not return early just because a load is
        // already running, so the summary has to be there when it ends.
        await(std::move(second));
        QVERIFY(h.model().summary());
        await(std::move(first));
        QCOMPARE(h.count(summaryPath), 1);
        QCOMPARE(h.count(historyPath), 1);
        QCOMPARE(h.count(usagePath), 1);
        QCOMPARE(h.model().purchases(), std::optional(QList<BillingPurchase> {}));
        QVERIFY(h.model().usage());

        // Once it has ended, the next call loads again.
        await(h.model().loadAll());
        QCOMPARE(h.count(summaryPath), 2);
    }

    void failedLoads_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::newRow("before any summary") << false;
        QTest::newRow("after a summary") << true;
    }
    // A failed summary is reported as a failure only if there is none to show. With one loaded
    // before, failed() stays false and the old summary remains, while history and usage report
    // their own failures in both rows.
    void failedLoads()
    {
        QFETCH(bool, loadedBefore);
        Harness h;
        if (loadedBefore)
            QVERIFY(await(h.model().loadSummary()));
        const std::optional<BillingSummary> shown = h.model().summary();
        h.f.service.route("GET", summaryPath, ScriptedResponse::json(500, QByteArray("{}")));
        h.f.service.route("GET", historyPath, ScriptedResponse::json(500, QByteArray("{}")));
        // This one succeeds as a request, but an array is not a usable usage answer, so a body of
        // the wrong shape counts as a failure too.
        h.f.service.route("GET", usagePath, ScriptedResponse::json(200, QByteArray("[]")));
        await(h.model().loadAll());
        QCOMPARE(h.model().failed(), !loadedBefore);
        QCOMPARE(h.model().summary(), shown);
        QVERIFY(h.model().historyFailed());
        QVERIFY(h.model().usageFailed());
    }

    // An unchanged answer spares readers a signal, yet the time still moves forward by the 10
    // seconds. Otherwise an unchanged summary would soon look old and be asked for again and
    // again.
    void equalSummaryNotifiesNobodyButMovesItsTime()
    {
        Harness h;
        QVERIFY(await(h.model().loadSummary()));
        QSignalSpy changed(&h.model(), &PlanModel::summaryChanged);
        h.now = h.now.addSecs(10);
        QVERIFY(await(h.model().loadSummary()));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(h.model().lastSummary(), std::optional(h.now));
    }

    // The limit is inclusive: 299 seconds send nothing, 300 send one request. Without any summary
    // the age does not matter, and one is asked for at once.
    void refreshIfStale_data()
    {
        QTest::addColumn<bool>("loadFirst");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<int>("requests");
        QTest::newRow("299 s old") << true << 299 << 0;
        QTest::newRow("300 s old") << true << 300 << 1;
        QTest::newRow("never loaded") << false << 0 << 1;
    }
    void refreshIfStale()
    {
        QFETCH(bool, loadFirst);
        QFETCH(int, ageSeconds);
        QFETCH(int, requests);
        Harness h;
        if (loadFirst)
            QVERIFY(await(h.model().loadSummary()));
        // Removes the request of the first load from the count.
        h.f.service.clearRequests();
        h.now = h.now.addSecs(ageSeconds);
        await(h.model().refreshIfStale());
        QCOMPARE(h.count(summaryPath), requests);
    }

    // The service answers with an empty object, so the 7 in the message comes from the summary
    // loaded before. The summary is asked for a second time afterwards, which makes two requests
    // in all.
    void drebAllTellsAndReloads()
    {
        Harness h;
        QVERIFY(await(h.model().loadSummary()));
        h.f.service.route("POST", drebPath, ScriptedResponse::json(200, QByteArray("{}")));
        await(h.model().drebAll());
        QCOMPARE(h.model().drebMessage(), std::optional<QString>("Drebing 7 links\u2026"));
        QCOMPARE(h.model().busy(), std::nullopt);
        QCOMPARE(h.count(summaryPath), 2);
    }

    void drebAllSendsNothingWithoutSummaryOrWhileBusy_data()
    {
        QTest::addColumn<bool>("busyWithCheckout");
        QTest::newRow("no summary") << false;
        QTest::newRow("checkout in progress") << true;
    }
    void drebAllSendsNothingWithoutSummaryOrWhileBusy()
    {
        QFETCH(bool, busyWithCheckout);
        Harness h;
        // Optional because one of the rows has no checkout running.
        std::optional<QCoro::Task<void>> checkout;
        if (busyWithCheckout) {
            QVERIFY(await(h.model().loadSummary()));
            h.f.service.route("POST", checkoutPath,
                              addressAnswer("https://pay.example.com/c").withDelay(100ms));
            // open() runs up to its first suspension right here, so the model is already busy with
            // "pack" on the next line, and the 100 ms delay keeps it so during drebAll().
            checkout.emplace(h.model().open("pack"));
            QCOMPARE(h.model().busy(), std::optional<QString>("pack"));
        }
        await(h.model().drebAll());
        QCOMPARE(h.count(drebPath), 0);
        QCOMPARE(h.model().drebMessage(), std::nullopt);
        // The checkout still uses the model, so it has to finish before the harness goes.
        if (checkout)
            await(std::move(*checkout));
    }

    void dismissedHeldIsKept()
    {
        Harness h;
        h.model().dismissHeld(12);
        QCOMPARE(h.settings.integer(PlanModel::heldDismissedKey), std::optional<qint64>(12));
        // A second model over the same settings stands for a restart. It opens no pages, so its
        // last callback is left empty.
        PlanModel again(h.f.client, h.settings, h.clock, [&] { return h.now; }, h.f.gate, {});
        QCOMPARE(again.dismissedHeld(), std::optional<qint64>(12));
    }

    // 48 hours are 172800 seconds. A checkout of exactly that age is kept, one second more drops
    // it.
    void storedCheckoutAtStart_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("kept");
        QTest::newRow("48 hours old") << qint64(172800) << true;
        QTest::newRow("a second older") << qint64(172801) << false;
    }
    void storedCheckoutAtStart()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, kept);
        Harness h;
        h.storePending(start.addSecs(-ageSeconds));
        // This call builds the model and with it does the clean-up, so it has to come before the
        // settings are checked. A checkout that is too old leaves the store as well as the model.
        QCOMPARE(h.model().pending().has_value(), kept);
        QCOMPARE(h.settings.contains(PendingCheckout::settingsKey), kept);
    }

    void undecodableStoredCheckoutIsRemoved()
    {
        Harness h;
        // Valid JSON, but without total, grants and time there is no baseline to compare a summary
        // with, so the entry is removed and not half used.
        h.settings.setString(PendingCheckout::settingsKey, "{\"product\":\"pack\"}");
        QCOMPARE(h.model().pending(), std::nullopt);
        QVERIFY(!h.settings.contains(PendingCheckout::settingsKey));
    }

    void signOutEmptiesTheModelButKeepsTheDismissedCount()
    {
        Harness h;
        h.model().dismissHeld(3);
        // The load has to come before the checkout: without a summary, open() would store no
        // pending checkout, and the check before sign-out would fail.
        await(h.model().loadAll());
        h.f.service.route("POST", checkoutPath, addressAnswer("https://pay.example.com/c"));
        await(h.model().open("pack"));
        QVERIFY(h.settings.contains(PendingCheckout::settingsKey));
        h.model().signOut();
        QCOMPARE(h.model().summary(), std::nullopt);
        QCOMPARE(h.model().purchases(), std::nullopt);
        QCOMPARE(h.model().usage(), std::nullopt);
        QCOMPARE(h.model().pending(), std::nullopt);
        QCOMPARE(h.model().lastSummary(), std::nullopt);
        QVERIFY(!h.settings.contains(PendingCheckout::settingsKey));
        // The dismissed count is a choice made on this computer and survives both in the model and
        // in the settings.
        QCOMPARE(h.model().dismissedHeld(), std::optional<qint64>(3));
        QCOMPARE(h.settings.integer(PlanModel::heldDismissedKey), std::optional<qint64>(3));
    }

    // Answers in flight at sign-out belong to the old account.
    void signOutDropsAnswersInFlight_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("full load") << "all";
        QTest::newRow("summary") << "summary";
        QTest::newRow("checkout") << "pack";
        QTest::newRow("dreb all") << "dreb";
    }
    // Each operation is caught between its request and its answer by a 100 ms delay. After
    // sign-out the answer must leave no trace: no summary, message, pending checkout or opened
    // page, and the model must not stay busy.
    void signOutDropsAnswersInFlight()
    {
        QFETCH(QString, operation);
        Harness h;
        // drebAll() sends nothing without a summary, so this row loads one first. The delayed
        // route is set afterwards to keep that load quick.
        if (operation == "dreb")
            QVERIFY(await(h.model().loadSummary()));
        h.f.service.route("GET", summaryPath, summaryAnswer().withDelay(100ms));
        h.f.service.route("POST", checkoutPath,
                          addressAnswer("https://pay.example.com/c").withDelay(100ms));
        h.f.service.route("POST", drebPath,
                          ScriptedResponse::json(200, QByteArray("{}")).withDelay(100ms));
        // Counted before the start, as the "dreb" row has already sent a request. Waiting for one
        // more means waiting for the operation itself.
        const qsizetype before = h.f.service.requestCount();
        // refreshIfStale() stands in for the summary load because it gives a task without a result
        // like the others; with nothing loaded yet it is sure to ask.
        QCoro::Task<void> running = operation == "all" ? h.model().loadAll()
            : operation == "summary"                   ? h.model().refreshIfStale()
            : operation == "dreb"                      ? h.model().drebAll()
                                                       : h.model().open(operation);
        QVERIFY(h.f.service.waitForRequests(before + 1));
        h.model().signOut();
        await(std::move(running));
        // The delayed answers have gone out; what reaches the client lands in these turns.
        QVERIFY(h.f.service.waitForAnswers(h.f.service.requestCount()));
        QCoreApplication::processEvents();
        QCOMPARE(h.model().summary(), std::nullopt);
        QCOMPARE(h.model().failed(), false);
        QCOMPARE(h.model().busy(), std::nullopt);
        QCOMPARE(h.model().drebMessage(), std::nullopt);
        QCOMPARE(h.model().message(), std::nullopt);
        QCOMPARE(h.model().pending(), std::nullopt);
        QVERIFY(h.opened.isEmpty());
    }

    // The total and the number of grants from the summary shown at that moment are stored with the
    // time. After the return a newer summary is measured against them, so the summary must be
    // loaded before open(). The settings hold the same record as the model, which lets it outlive
    // a restart.
    void checkoutStoresItsBaselineAndOpensThePage()
    {
        Harness h;
        QVERIFY(await(h.model().loadSummary()));
        h.f.service.route("POST", checkoutPath, addressAnswer("https://pay.example.com/c/1"));
        await(h.model().open("pack"));
        const RecordedRequest request = h.f.service.lastRequest();
        QCOMPARE(request.path, checkoutPath);
        QCOMPARE(request.json(), QJsonValue(QJsonObject {{"product", "pack"}, {"client", "mac"}}));
        const PendingCheckout expected {.product = "pack", .total = 100, .grants = 1, .at = start};
        QCOMPARE(h.model().pending(), std::optional(expected));
        QCOMPARE(PendingCheckout::load(h.settings), std::optional(expected));
        QCOMPARE(h.opened, QList<QUrl> {QUrl("https://pay.example.com/c/1")});
        QCOMPARE(h.model().busy(), std::nullopt);
    }

    // Without a summary there is no baseline to store. The checkout itself goes ahead all the
    // same.
    void checkoutWithoutSummaryRecordsNothing()
    {
        Harness h;
        h.f.service.route("POST", checkoutPath, addressAnswer("https://pay.example.com/c/1"));
        await(h.model().open("pack"));
        QCOMPARE(h.count(checkoutPath), 1);
        QCOMPARE(h.model().pending(), std::nullopt);
    }

    void openWhileBusySendsNothing()
    {
        Harness h;
        h.f.service.route("POST", portalPath,
                          addressAnswer("https://pay.example.com/p").withDelay(50ms));
        QCoro::Task<void> portal = h.model().open("portal");
        // Awaited while the portal request is still held back: the call ends at once without a
        // request, and the portal visit goes on undisturbed.
        await(h.model().open("pack"));
        await(std::move(portal));
        QCOMPARE(h.count(checkoutPath), 0);
        QCOMPARE(h.count(portalPath), 1);
        QVERIFY(h.model().portalPending());
    }

    // Pages are opened over https, or plain http to a loopback address written as one.
    void paymentPageAddresses_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "pack"
                               << "https://pay.example.com/c" << true;
        QTest::newRow("http to 127.0.0.1") << "pack"
                                           << "http://127.0.0.1:8080/pay" << true;
        QTest::newRow("http to ::1") << "portal"
                                     << "http://[::1]:8080/portal" << true;
        QTest::newRow("http to a host") << "pack"
                                        << "http://pay.example.com/c" << false;
        QTest::newRow("http to localhost") << "pack"
                                           << "http://localhost/pay" << false;
        QTest::newRow("portal over http") << "portal"
                                          << "http://pay.example.com/p" << false;
    }
    void paymentPageAddresses()
    {
        QFETCH(QString, product);
        QFETCH(QString, address);
        QFETCH(bool, opens);
        Harness h;
        QVERIFY(await(h.model().loadSummary()));
        // Both paths give the same address, so the product of the row decides which of them is
        // used.
        h.f.service.route("POST", checkoutPath, addressAnswer(address));
        h.f.service.route("POST", portalPath, addressAnswer(address));
        await(h.model().open(product));
        QCOMPARE(h.opened.size(), opens ? 1 : 0);
        QCOMPARE(h.model().message(), opens ? std::nullopt : std::optional(somethingWentWrong));
        QCOMPARE(h.model().busy(), std::nullopt);
        if (!opens) {
            // A page that did not open cannot lead to a payment, so no checkout is left to wait
            // for.
            QCOMPARE(h.model().pending(), std::nullopt);
            QCOMPARE(h.count(summaryPath), 2); // reloaded after the failure
        }
    }

    // The error code in the body is turned into a sentence of its own in place of the general one.
    // The refused checkout leaves nothing pending and opens nothing.
    void refusedCheckoutShowsTheServicesWords()
    {
        Harness h;
        QVERIFY(await(h.model().loadSummary()));
        h.f.service.route(
            "POST", checkoutPath,
            ScriptedResponse::json(403, QJsonObject {{"error", "payments_not_live"}}));
        await(h.model().open("year"));
        QCOMPARE(h.model().message(),
                 std::optional<QString>("Payments open soon \u2014 thanks for your patience."));
        QCOMPARE(h.model().pending(), std::nullopt);
        QVERIFY(h.opened.isEmpty());
    }

    // The first summary after the return already differs from the stored total of 100 and one
    // grant, so the purchase is announced at once and the stored checkout is used up.
    void doneReturnWithThePurchaseAlreadyShown()
    {
        Harness h;
        h.storePending(start.addSecs(-60));
        h.serveAll(true);
        await(h.model().handleReturn(CheckoutHint::done));
        QCOMPARE(h.model().banner(), std::optional(packArrivedText));
        QCOMPARE(h.model().pending(), std::nullopt);
        QVERIFY(!h.settings.contains(PendingCheckout::settingsKey));
        QVERIFY(!h.model().rechecking());
        // Moves the clock well forward and lets a full request pass, so a re-check that was
        // wrongly left running would have shown itself. The count stays at the one load of the
        // return.
        h.clock->advance(30s);
        roundTrip(h.f.client);
        QCOMPARE(h.count(summaryPath), 1);
    }

    // Follows a late purchase step by step. The return loads once and finds the baseline
    // unchanged, the first attempt finds the same, and the second sees the pack: three summary
    // requests. The loop then ends by itself.
    void doneReturnWaitsForThePurchase()
    {
        Harness h;
        h.storePending(start.addSecs(-60));
        await(h.model().handleReturn(CheckoutHint::done));
        QCOMPARE(h.model().banner(), std::optional(waitingText));
        QVERIFY(h.model().rechecking());
        QCOMPARE(h.count(summaryPath), 1);

        h.nextAttempt();
        QCOMPARE(h.count(summaryPath), 2);
        QCOMPARE(h.model().banner(), std::optional(waitingText));

        // From here on the service knows the purchase; the loop finds out at its next attempt.
        h.serveAll(true);
        h.nextAttempt();
        QCOMPARE(h.count(summaryPath), 3);
        // The first history request came from the return, the second follows the arrival. The loop
        // may end before it is sent, hence the QTRY.
        QTRY_COMPARE(h.count(historyPath), 2); // the purchase shows in the history
        QCOMPARE(h.model().banner(), std::optional(packArrivedText));
        QCOMPARE(h.model().pending(), std::nullopt);
        QVERIFY(!h.model().rechecking());
    }

    // Without a stored checkout or a summary every answer counts as waiting.
    void recheckLoopGivesUpAfterFiveAttempts()
    {
        Harness h;
        h.f.service.route("GET", summaryPath, ScriptedResponse::json(500, QByteArray("{}")));
        await(h.model().handleReturn(CheckoutHint::done));
        QCOMPARE(h.model().banner(), std::optional(waitingText));
        // The attempts succeed from now on, so the loop runs to its limit and is not cut short by
        // a failed load.
        h.serveAll();
        for (int attempt = 1; attempt <= 5; ++attempt) {
            QVERIFY(h.model().rechecking());
            h.nextAttempt();
            QCOMPARE(h.count(summaryPath), 1 + attempt);
        }
        QVERIFY(!h.model().rechecking());
        QCOMPARE(h.model().banner(), std::optional(waitingText));
    }

    // A failed attempt ends the loop instead of using up the remaining ones. The checkout stays
    // pending, so a later return or activation can still recognise the purchase.
    void recheckLoopEndsAtAFailedLoad()
    {
        Harness h;
        h.storePending(start.addSecs(-60));
        await(h.model().handleReturn(CheckoutHint::done));
        h.f.service.route("GET", summaryPath, ScriptedResponse::json(500, QByteArray("{}")));
        h.nextAttempt();
        QVERIFY(!h.model().rechecking());
        QCOMPARE(h.model().banner(), std::optional(waitingText));
        QVERIFY(h.model().pending());
    }

    void recheckLoopEndsWhenTheBudgetIsSpent_data()
    {
        QTest::addColumn<bool>("switchedOff");
        QTest::newRow("spent") << false;
        QTest::newRow("switched off") << true;
    }
    // The loop asks the client's gate before each re-check. Whether the gate is drained or
    // switched off, the attempt sends nothing and the loop ends, so the count stays at the load of
    // the return, which does not need the gate.
    void recheckLoopEndsWhenTheBudgetIsSpent()
    {
        QFETCH(bool, switchedOff);
        Harness h;
        h.storePending(start.addSecs(-60));
        if (switchedOff)
            h.f.gate.kill();
        else
            while (h.f.gate.take()) { }
        await(h.model().handleReturn(CheckoutHint::done));
        QCOMPARE(h.model().banner(), std::optional(waitingText));
        h.nextAttempt();
        QVERIFY(!h.model().rechecking());
        QCOMPARE(h.count(summaryPath), 1);
    }

    // Starting a second return stops the loop and clears the banner before its own load has an
    // answer. The checks therefore stand between the call and the await, with the answer held back
    // for 50 ms.
    void secondReturnCancelsTheLoopAtOnce()
    {
        Harness h;
        h.storePending(start.addSecs(-60));
        await(h.model().handleReturn(CheckoutHint::done));
        QVERIFY(h.model().rechecking());
        h.f.service.route("GET", summaryPath, summaryAnswer().withDelay(50ms));
        QCoro::Task<void> second = h.model().handleReturn(std::nullopt);
        QVERIFY(!h.model().rechecking());
        QCOMPARE(h.model().banner(), std::nullopt);
        await(std::move(second));
        // The cancelled loop has left no sleeper on the clock that a later step could wake.
        QCOMPARE(h.clock->sleeping(), 0);
    }

    // A failed payment gives its text and drops the stored checkout, since nothing will arrive. A
    // portal visit or a return without a hint says nothing about the purchase, so the checkout
    // stays.
    void otherReturns_data()
    {
        QTest::addColumn<std::optional<CheckoutHint>>("hint");
        QTest::addColumn<std::optional<QString>>("banner");
        QTest::addColumn<bool>("pendingKept");
        QTest::newRow("failed") << std::optional(CheckoutHint::failed) << std::optional(failedText)
                                << false;
        QTest::newRow("portal") << std::optional(CheckoutHint::portal) << std::optional<QString>()
                                << true;
        QTest::newRow("no hint") << std::optional<CheckoutHint>() << std::optional<QString>()
                                 << true;
    }
    void otherReturns()
    {
        QFETCH(std::optional<CheckoutHint>, hint);
        QFETCH(std::optional<QString>, banner);
        QFETCH(bool, pendingKept);
        Harness h;
        h.storePending(start.addSecs(-60));
        h.serveAll(true); // even a changed summary says nothing after these
        await(h.model().handleReturn(hint));
        QCOMPARE(h.model().banner(), banner);
        QCOMPARE(h.model().pending().has_value(), pendingKept);
        QCOMPARE(h.settings.contains(PendingCheckout::settingsKey), pendingKept);
        // Usage is part of the full load, so one request for it shows that all three kinds of
        // return reload everything.
        QCOMPARE(h.count(usagePath), 1);
        QVERIFY(!h.model().rechecking());
    }

    // A purchase already seen arriving when the app became active is not waited for again.
    void doneReturnAfterTheArrivalWasSeen()
    {
        Harness h;
        h.storePending(start.addSecs(-60));
        h.serveAll(true);
        await(h.model().refreshOnActive(false));
        QCOMPARE(h.model().banner(), std::optional(packArrivedText));
        QCOMPARE(h.model().pending(), std::nullopt);

        h.now = h.now.addSecs(20);
        QSignalSpy bannerChanged(&h.model(), &PlanModel::bannerChanged);
        await(h.model().handleReturn(CheckoutHint::done));
        QCOMPARE(h.model().banner(), std::optional(packArrivedText));
        QVERIFY(!h.model().rechecking());
        QCOMPARE(bannerChanged.count(), 2); // cleared for the reload, then the arrival again
    }

    // A checkout is followed up for about half an hour: 29 minutes cause a summary request, 31 do
    // not. A visible plan page loads the history as well, while a pending checkout or portal visit
    // asks for the summary alone.
    void becomingActive_data()
    {
        QTest::addColumn<std::optional<int>>("pendingAgeMinutes");
        QTest::addColumn<bool>("portalVisit");
        QTest::addColumn<bool>("planShown");
        QTest::addColumn<int>("summaryRequests");
        QTest::addColumn<int>("historyRequests");
        QTest::newRow("29 minutes after a checkout")
            << std::optional(29) << false << false << 1 << 0;
        QTest::newRow("31 minutes after a checkout")
            << std::optional(31) << false << false << 0 << 0;
        QTest::newRow("after a portal visit") << std::optional<int>() << true << false << 1 << 0;
        QTest::newRow("plan shown") << std::optional<int>() << false << true << 1 << 1;
        QTest::newRow("nothing pending") << std::optional<int>() << false << false << 0 << 0;
    }
    void becomingActive()
    {
        QFETCH(std::optional<int>, pendingAgeMinutes);
        QFETCH(bool, portalVisit);
        QFETCH(bool, planShown);
        QFETCH(int, summaryRequests);
        QFETCH(int, historyRequests);
        Harness h;
        if (pendingAgeMinutes)
            h.storePending(start.addSecs(-60 * *pendingAgeMinutes));
        if (portalVisit) {
            h.f.service.route("POST", portalPath, addressAnswer("https://pay.example.com/p"));
            await(h.model().open("portal"));
            QVERIFY(h.model().portalPending());
        }
        // The portal row has already sent requests of its own, which must not count as part of the
        // activation.
        h.f.service.clearRequests();
        await(h.model().refreshOnActive(planShown));
        QCOMPARE(h.count(summaryPath), summaryRequests);
        QCOMPARE(h.count(historyPath), historyRequests);
        // A portal visit is followed up once: the activation uses up the flag.
        QVERIFY(!h.model().portalPending());
        QCOMPARE(h.model().pending().has_value(), pendingAgeMinutes.has_value());
    }

    // Sign-out has to stop the sleeping loop, or its next attempt would ask for a summary on
    // behalf of an ended session. Thirty seconds on the clock and a round trip show that none is
    // sent.
    void signOutStopsTheRecheckLoop()
    {
        Harness h;
        h.storePending(start.addSecs(-60));
        await(h.model().handleReturn(CheckoutHint::done));
        QVERIFY(h.model().rechecking());
        h.model().signOut();
        QVERIFY(!h.model().rechecking());
        h.clock->advance(30s);
        roundTrip(h.f.client);
        QCOMPARE(h.count(summaryPath), 1);
        QCOMPARE(h.model().banner(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestPlanModel)
#include "tst_planmodel.moc"
