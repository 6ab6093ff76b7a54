// Billing endpoints at the wire, against the stand-in service.

#include "awaittask.h"
#include "clientfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Drives the client's billing calls against a scripted local service and checks both directions of
// the exchange. The wire rows fix the method, target and JSON body of the requests, while later
// tests feed answers back and check the decoded record, the address or the exception that comes
// out. Calls are started on a fresh ClientFixture and run to their end with await, which yields
// the value or throws, or with waitForOutcome, which keeps the error for inspection. The dreb-all
// tests differ from the rest: there a failure must come back as text for the user, not as an
// exception.
ScriptedResponse answer(const QByteArray &body)
{
    return ScriptedResponse::json(200, body);
}

// Shared by the wire rows and the decoding test, which also asserts the literals 420 and false
// from here, so a change to this body has to be made there too.
const QByteArray summaryJSON = R"({"balance":{"links_left":420,"links_total":1000,"paid":true},
    "grants":[{"id":"g1","kind":"pack","links_total":1000,"links_used":580,
               "starts_at":"2025-01-01T00:00:00Z","expires_at":"2026-01-01T00:00:00Z"}],
    "stored":1200,"renews":false})";
const QByteArray usageJSON = R"({"days":[{"day":"2025-03-05","drebed":40,"rereads":1,"reads":2,
    "searches":3}],"totals":{"drebed":40,"rereads":1,"reads":2,"searches":3},
    "all_time":{"saved":1200,"drebed":800}})";
// The second purchase leaves out links_total, source, amount and currency. It must still decode,
// since the decoding test expects two purchases.
const QByteArray historyJSON = R"({"purchases":[{"kind":"pack","links_total":1000,
    "links_used":5,"starts_at":"a","expires_at":"b","status":"active","source":"dodo",
    "amount":500,"currency":"usd","at":"c"},{"kind":"founder","links_used":0,"starts_at":"a",
    "expires_at":"b","status":"revoked","at":"c"}]})";
// Answers holding "//" are built, not written as raw strings: moc misreads "//" inside those.
QByteArray urlBody(const QString &url)
{
    return QJsonDocument(QJsonObject {{"url", url}}).toJson();
}

const QByteArray addressJSON = urlBody("https://pay.example.com/c/1");

// The catch-all text of drebAll, expected below for a 500, an answer that can't be decoded, a 401,
// an unreachable service and a cancelled call.
const QString somethingWentWrong = QStringLiteral("Something went wrong. Please try again.");

enum class Endpoint { checkout, portal };

// Lets one table of bodies run through both endpoints. It is no coroutine itself: it hands back
// the client's own task, so the caller awaits that directly.
QCoro::Task<QUrl> askForAddress(APIClient &client, Endpoint endpoint)
{
    if (endpoint == Endpoint::checkout)
        return client.billingCheckout("pack", "mac");
    return client.billingPortal("mac");
}

} // namespace

// addColumn and QFETCH carry the enum through Qt's meta-type system, which needs this declaration.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Endpoint)

class TestAPIClientBilling : public QObject
{
    Q_OBJECT

private slots:
    // A row gives the call, the expected method, target and body, then the answer to play back.
    // The GET rows leave the body as {}, meaning none is expected.
    void wire_data()
    {
        QTest::addColumn<WireCase>("wire");
        QTest::newRow("summary") << WireCase {
            [](APIClient &c) { return discardResult(c.billingSummary()); },
            "GET",
            "/api/billing/summary",
            {},
            answer(summaryJSON)};
        QTest::newRow("usage") << WireCase {
            [](APIClient &c) { return discardResult(c.billingUsage()); },
            "GET",
            "/api/billing/usage",
            {},
            answer(usageJSON)};
        QTest::newRow("history") << WireCase {
            [](APIClient &c) { return discardResult(c.billingHistory()); },
            "GET",
            "/api/billing/history",
            {},
            answer(historyJSON)};
        QTest::newRow("checkout") << WireCase {
            [](APIClient &c) { return discardResult(c.billingCheckout("year", "mac")); }, "POST",
            "/api/billing/checkout", QJsonObject {{"product", "year"}, {"client", "mac"}},
            answer(addressJSON)};
        QTest::newRow("portal") << WireCase {
            [](APIClient &c) { return discardResult(c.billingPortal("mac")); }, "POST",
            "/api/billing/portal", QJsonObject {{"client", "mac"}}, answer(addressJSON)};
        // The count 3 must not reach the wire: it only shapes the text drebAll returns. The body
        // is still a JSON object, {}, and not left out as in the GET rows.
        QTest::newRow("dreb all sends an empty object")
            << WireCase {[](APIClient &c) { return discardResult(c.drebAll(3)); }, "POST",
                         "/api/billing/dreb-all", QJsonObject {}, answer("{}")};
    }
    void wire()
    {
        QFETCH(WireCase, wire);
        checkWire(wire);
    }

    // The expected records come from the same decode functions the client's answers should match,
    // so equality alone would miss a field that decode itself drops. The literal checks beside
    // them pin single values to the JSON.
    void answersDecodeAsTheirRecords()
    {
        ClientFixture f;
        f.service.route("GET", "/api/billing/summary", answer(summaryJSON));
        f.service.route("GET", "/api/billing/usage", answer(usageJSON));
        f.service.route("GET", "/api/billing/history", answer(historyJSON));

        const BillingSummary summary = await(f.client.billingSummary());
        QCOMPARE(summary, BillingSummary::decode(parseJson(summaryJSON)));
        QCOMPARE(summary.balance.linksLeft, 420);
        // An explicit false has to stay apart from an absent key, hence the comparison with a
        // filled optional.
        QCOMPARE(summary.renews, std::optional<bool>(false));

        const BillingUsage usage = await(f.client.billingUsage());
        QCOMPARE(usage, BillingUsage::decode(parseJson(usageJSON)));
        QCOMPARE(usage.allTime.saved, 1200);

        const QList<BillingPurchase> purchases = await(f.client.billingHistory());
        QCOMPARE(purchases, BillingHistory::decode(parseJson(historyJSON)).purchases);
        QCOMPARE(purchases.size(), 2);

        // Replaces the good history answer for the same path. A 200 without the purchases key must
        // fail to decode and not pass for an empty history.
        f.service.route("GET", "/api/billing/history", answer("{}"));
        QVERIFY(waitForOutcome(f.client.billingHistory()).failedWith<DecodingError>());
        // An error status has to surface as APIError, even though its body would not decode as a
        // summary either.
        f.service.route("GET", "/api/billing/summary",
                        ScriptedResponse::json(403, QByteArray(R"({"error":"no_customer"})")));
        QVERIFY(waitForOutcome(f.client.billingSummary()).failedWith<APIError>());
    }

    void addresses_data()
    {
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("url"); // empty: fails with 502 "dodo_failed"

        const auto both = {std::pair {Endpoint::checkout, "checkout: "},
                           std::pair {Endpoint::portal, "portal: "}};
        // Runs the nine bodies below for both endpoints, 18 rows in all. The prefix keeps row
        // names distinct, as in "checkout: https" and "portal: https".
        for (const auto &[endpoint, prefix] : both) {
            // Fills the endpoint column and returns the row, so the lines below stream just the
            // body and the expected url, in column order.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow((QByteArray(prefix) + name).constData()) << endpoint;
            };
            // The escaped slash must come back as %2F. Decoding it to "/" would change the address
            // the payment page receives.
            row("https") << urlBody("https://pay.example.com/c/1?x=%2F")
                         << "https://pay.example.com/c/1?x=%2F";
            row("http") << urlBody("http://localhost:8080/portal")
                        << "http://localhost:8080/portal";
            // QUrl lowercases a scheme when it parses, so refusing this row and the next depends
            // on looking at the text as it was sent.
            row("capital scheme") << urlBody("HTTPS://pay.example.com/c/1") << QString();
            row("mixed-case scheme") << urlBody("Http://pay.example.com/") << QString();
            row("mail address") << urlBody("mailto:help@example.com") << QString();
            row("script") << urlBody("javascript:alert(1)") << QString();
            row("bare path") << urlBody("/checkout/1") << QString();
            // The scheme is acceptable here, but three slashes leave the host empty.
            row("no host") << urlBody("https:///c/1") << QString();
            // An empty string is still text, so it counts as a bad address (502). A null or
            // missing url is a DecodingError instead, as the next table shows.
            row("empty") << urlBody("") << QString();
        }
    }
    void addresses()
    {
        QFETCH(Endpoint, endpoint);
        QFETCH(QByteArray, body);
        QFETCH(QString, url);
        ClientFixture f;
        // The fallback answers whichever path the row's endpoint asks for, so no route per
        // endpoint is needed.
        f.service.setFallback(answer(body));
        const auto outcome = waitForOutcome(askForAddress(f.client, endpoint));
        if (!url.isEmpty()) {
            QVERIFY2(!outcome.failed(), qPrintable(outcome.errorText()));
            // Compared fully encoded, because QUrl's default string form may decode some escapes.
            QCOMPARE(outcome.value->toString(QUrl::FullyEncoded), url);
            return;
        }
        // Rethrown to reach the status and message, which a check of the exception's type alone
        // would not give.
        try {
            std::rethrow_exception(outcome.error);
        } catch (const APIError &error) {
            // The service answered 200, so this 502 is made by the client when it refuses the
            // address.
            QCOMPARE(error.status(), 502);
            QCOMPARE(error.message(), "dodo_failed");
        } catch (...) {
            QFAIL("not the 502 of a bad address");
        }
    }

    // Covers answers that hold no url text at all: a different key, null, an array and a body that
    // isn't JSON. These must not turn into the 502 used for an unusable address.
    void addressAnswerWithoutURLIsADecodingError_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no url")
            << QJsonDocument(QJsonObject {{"link", "https://pay.example.com"}}).toJson();
        QTest::newRow("null url") << QByteArray(R"({"url":null})");
        QTest::newRow("url not text")
            << QJsonDocument(QJsonObject {{"url", QJsonArray {"https://pay.example.com"}}})
                   .toJson();
        QTest::newRow("not JSON") << QByteArray("https://pay.example.com");
    }
    void addressAnswerWithoutURLIsADecodingError()
    {
        QFETCH(QByteArray, body);
        ClientFixture f;
        f.service.setFallback(answer(body));
        QVERIFY(
            waitForOutcome(f.client.billingCheckout("pack", "mac")).failedWith<DecodingError>());
        QVERIFY(waitForOutcome(f.client.billingPortal("mac")).failedWith<DecodingError>());
    }

    // A refusal by the service keeps its own status and message: 409 "has_year" must not be
    // rewritten as the client's 502 "dodo_failed".
    void addressRequestErrorsPassThrough()
    {
        ClientFixture f;
        f.service.setFallback(ScriptedResponse::json(409, QByteArray(R"({"error":"has_year"})")));
        try {
            await(f.client.billingCheckout("year", "mac"));
            QFAIL("a refused checkout gave an address");
        } catch (const APIError &error) {
            QCOMPARE(error.status(), 409);
            QCOMPARE(error.message(), "has_year");
        }
    }

    void drebAll_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");

        // The nothing flag wins over the count: 5 is passed in, yet no number appears in the text.
        QTest::newRow("nothing waiting, whatever the count")
            << 200 << QByteArray(R"({"nothing":true})") << qint64(5) << "Nothing is waiting";
        // A missing nothing key reads as false, and a count of 1 takes the singular "link".
        QTest::newRow("one link") << 200 << QByteArray("{}") << qint64(1) << "Drebing 1 link…";
        QTest::newRow("grouped count")
            << 200 << QByteArray(R"({"nothing":false})") << qint64(1200) << "Drebing 1,200 links…";
        // Null also reads as false, and zero takes the plural.
        QTest::newRow("zero") << 200 << QByteArray(R"({"nothing":null})") << qint64(0)
                              << "Drebing 0 links…";
        QTest::newRow("already running")
            << 409 << QByteArray(R"({"error":"busy"})") << qint64(3) << "A dreb is already running";
        QTest::newRow("out of drebs")
            << 402 << QByteArray(R"({"error":"no_links"})") << qint64(3)
            << "You're out of drebs, so the librarian can't do this yet. Add a Dreb Pack or "
               "Dreb Yearly on the Plan page.";
        QTest::newRow("rate limited")
            << 429 << QByteArray(R"({"error":"rate_limited"})") << qint64(3)
            << "Too many requests. Please try again in a little while.";
        QTest::newRow("server error") << 500 << QByteArray() << qint64(3) << somethingWentWrong;
        QTest::newRow("answer not JSON")
            << 200 << QByteArray("<html>") << qint64(3) << somethingWentWrong;
        // A wrong type is not coerced: "yes" gives the general failure text, neither true nor
        // false.
        QTest::newRow("nothing not a yes/no")
            << 200 << QByteArray(R"({"nothing":"yes"})") << qint64(3) << somethingWentWrong;
    }
    void drebAll()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(qint64, count);
        QFETCH(QString, text);
        ClientFixture f;
        f.service.route("POST", "/api/billing/dreb-all", ScriptedResponse::json(status, body));
        const auto outcome = waitForOutcome(f.client.drebAll(count));
        // Holds for every row, the 4xx and 500 ones included: the task completes with a text and
        // doesn't throw.
        QVERIFY(!outcome.failed());
        QCOMPARE(*outcome.value, text);
        // None of these statuses may end the session. The 401 that does has its own test below.
        QVERIFY(f.client.isSignedIn());
    }

    void drebAllSignedOut()
    {
        ClientFixture f;
        // Filled first, so that the empty cache at the end shows the 401 cleared it.
        f.fillCache();
        f.service.route("POST", "/api/billing/dreb-all",
                        ScriptedResponse::json(401, QByteArray(R"({"error":"signed_out"})")));
        QCOMPARE(await(f.client.drebAll(2)), somethingWentWrong);
        QVERIFY(!f.client.isSignedIn());
        QVERIFY(f.cacheIsEmpty());
    }

    void drebAllOffline()
    {
        ClientFixture f;
        // Shares the fixture's session store, so this client starts signed in, but its address has
        // nobody listening. Failing to connect must leave that session alone, unlike a 401.
        APIClient offline(closedServiceURL(), f.store, std::nullopt, f.deviceStore);
        QCOMPARE(await(offline.drebAll(2)), somethingWentWrong);
        QVERIFY(offline.isSignedIn());
    }

    void drebAllCancelled()
    {
        ClientFixture f;
        // The long delay keeps the answer from arriving before the stop request does.
        f.service.route("POST", "/api/billing/dreb-all",
                        answer("{}").withDelay(std::chrono::seconds(30)));
        std::stop_source stop;
        auto task = f.client.drebAll(2, stop.get_token());
        // QCoro tasks start running when called, so the request goes out without an await. Waiting
        // for it here makes the stop hit a call in flight, not one that hasn't been sent.
        QVERIFY(f.service.waitForRequests(1));
        stop.request_stop();
        // Cancelling also ends in the general text, so a caller needs no separate handling for it.
        QCOMPARE(await(std::move(task)), somethingWentWrong);
    }
};

QTEST_GUILESS_MAIN(TestAPIClientBilling)
#include "tst_apiclientbilling.moc"
