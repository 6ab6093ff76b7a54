// Insights endpoints at the wire, against the stand-in service.

#include "awaittask.h"
#include "clientfixture.h"
#include "testsupport.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Checks how the client asks for insights and what it makes of the answers, using a scripted local
// service and JSON fixtures. The wire rows cover the escaping of query and path values. The day
// answer is compared with a direct decode of the same body, while the year answer can end in four
// ways, which this enum names so that one table can drive them: a record, no record (404), an
// APIError or a DecodingError. The last test makes the year call through the InsightsAPI interface
// instead of the concrete client.
enum class YearOutcome { record, none, apiError, decodingError };

} // namespace

// Needed for the enum to serve as a data column, and placed at global scope because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(YearOutcome)

class TestAPIClientInsights : public QObject
{
    Q_OBJECT

private slots:
    void wire_data()
    {
        QTest::addColumn<WireCase>("wire");
        // The order of the query matters here, since the target is given as one string: day comes
        // first, then tz, with the zone's slash sent as %2F.
        QTest::newRow("day then zone") << WireCase {
            [](APIClient &c) { return discardResult(c.insights("0305", "America/Los_Angeles")); },
            "GET",
            "/api/insights?day=0305&tz=America%2FLos_Angeles",
            {},
            ScriptedResponse::json(200, QByteArray("{}"))};
        QTest::newRow("year") << WireCase {
            [](APIClient &c) { return discardResult(c.insightsYear("2024")); },
            "GET",
            "/api/insights/year/2024",
            {},
            ScriptedResponse::json(200, fixture("insights/year-full.json"))};
        // An unescaped slash would split the year into two path segments, 20 and 24, and so ask
        // for another resource.
        QTest::newRow("year escaped")
            << WireCase {[](APIClient &c) { return discardResult(c.insightsYear("20/24")); },
                         "GET",
                         "/api/insights/year/20%2F24",
                         {},
                         ScriptedResponse::json(200, fixture("insights/year-full.json"))};
    }
    void wire()
    {
        QFETCH(WireCase, wire);
        checkWire(wire);
    }

    void dayAnswerKeepsItsKeys()
    {
        ClientFixture f;
        const QByteArray body = fixture("insights/main-full.json");
        // The route is given without a query, though the client's request adds day and tz to this
        // path.
        f.service.route("GET", "/api/insights", ScriptedResponse::json(200, body));
        const InsightsResponse insights = await(f.client.insights("0305", "UTC"));
        const InsightsResponse expected = InsightsResponse::decode(parseJson(body));
        // Comparing the JSON written back shows that keys survive the trip through the record. The
        // decode issues are compared as well, since a decode can succeed and still report some.
        QCOMPARE(insights.toJson(), expected.toJson());
        QCOMPARE(insights.decodeIssues, expected.decodeIssues);
        // Guards against an empty match: two records that both lost their main part would still
        // compare equal above.
        QVERIFY(insights.main.has_value());
    }

    void dayAnswerThatIsNoObjectFails()
    {
        ClientFixture f;
        // Valid JSON of the wrong shape: an array must fail as a whole instead of giving an empty
        // record.
        f.service.route("GET", "/api/insights", ScriptedResponse::json(200, QByteArray("[]")));
        QVERIFY(waitForOutcome(f.client.insights("0305", "UTC")).failedWith<DecodingError>());
    }

    void year_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<YearOutcome>("outcome");
        const QByteArray full = fixture("insights/year-full.json");
        QTest::newRow("year record") << 200 << full << YearOutcome::record;
        // A 404 means there is no record for that year, which is a normal result and not an error.
        // The next row shows that the status decides this, with or without a body.
        QTest::newRow("not found gives none")
            << 404 << QByteArray(R"({"error":"no_data"})") << YearOutcome::none;
        QTest::newRow("not found without a body") << 404 << QByteArray() << YearOutcome::none;
        QTest::newRow("server error") << 500 << QByteArray() << YearOutcome::apiError;
        // Unlike a 404, a 401 must not be taken for a year without data.
        QTest::newRow("signed out") << 401 << QByteArray() << YearOutcome::apiError;
        QTest::newRow("not a year record")
            << 200 << fixture("insights/year-y-number.json") << YearOutcome::decodingError;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << YearOutcome::decodingError;
    }
    void year()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(YearOutcome, outcome);
        ClientFixture f;
        f.service.route("GET", "/api/insights/year/2024", ScriptedResponse::json(status, body));
        const auto result = waitForOutcome(f.client.insightsYear("2024"));

        switch (outcome) {
        case YearOutcome::record:
            QVERIFY(!result.failed());
            // There are two layers here: result.value holds what the finished call returned, and
            // that is itself an optional record. The first dereference gives the optional, the
            // arrow below goes on to the record.
            QCOMPARE(*result.value, std::optional(YearInsights::decode(parseJson(body))));
            QCOMPARE((*result.value)->newSites, 12); // a camel-case key, read as it is
            break;
        case YearOutcome::none:
            QVERIFY(!result.failed());
            // The call succeeded, and the inner optional is what's empty.
            QVERIFY(!result.value->has_value());
            break;
        case YearOutcome::apiError:
            try {
                std::rethrow_exception(result.error);
            } catch (const APIError &error) {
                // The exception carries the status the service sent, 500 or 401 depending on the
                // row.
                QCOMPARE(error.status(), status);
            } catch (...) {
                QFAIL("not an APIError");
            }
            break;
        case YearOutcome::decodingError:
            QVERIFY(result.failedWith<DecodingError>());
            break;
        }
    }

    void interfaceReachesTheClient()
    {
        ClientFixture f;
        // Calling through the base reference shows that the interface leads to the same network
        // call as the client's own method.
        InsightsAPI &api = f.client;
        f.service.route("GET", "/api/insights/year/1999",
                        ScriptedResponse::json(404, QByteArray("{}")));
        QVERIFY(!await(api.insightsYear("1999")).has_value());
        // An empty result alone could come from a call that never left the client, so the
        // request's target is checked too.
        QCOMPARE(f.service.lastRequest().target, QByteArray("/api/insights/year/1999"));
    }
};

QTEST_GUILESS_MAIN(TestAPIClientInsights)
#include "tst_apiclientinsights.moc"
