/*
 * Turns billing answers written as JSON text into records and checks the fields, the list order
 * and the failures that come out. A test parses its text with parseJson, hands the value to a
 * static decode and compares the result; a refusal arrives as a DecodingError whose path names the
 * key at fault. The larger tables come in pairs, where the slot ending in _data fills named rows
 * and its partner runs once for each of them. The tests share no state, so they can run alone or
 * in another order.
 */
#include "records/billingrecords.h"
#include "records/jsonreader.h"

#include <QTest>

using namespace mavix;

namespace {

// The text is measured up to its terminating zero, so it must not hold a zero byte. Tests that
// take their body from a table call parseJson directly instead.
QJsonValue json(const char *text)
{
    return parseJson(QByteArray(text));
}

// Just the id and the kind vary. Counts and dates are the same for every grant made here, so a
// test that sorts or compares them knows these cannot have decided the outcome.
BillingGrant grant(const QString &id, const QString &kind)
{
    return BillingGrant {.id = id,
                         .kind = kind,
                         .linksTotal = 10,
                         .linksUsed = 0,
                         .startsAt = "2025-01-01T00:00:00Z",
                         .expiresAt = "2026-01-01T00:00:00Z"};
}

} // namespace

// Qt Test finds the private slots through the meta-object, so a new test needs no registration. A
// slot ending in _data is not run as a test but called to fill the table for the slot of the same
// name.
class TestBillingRecords : public QObject
{
    Q_OBJECT

private slots:
    // The balance object has to be there, but it may be empty: its fields then take their
    // defaults. With neither a stored count nor an item count, stored ends at 0, while the two
    // optionals stay unset.
    void emptyBalanceReadsAsDefaults()
    {
        const BillingSummary summary = BillingSummary::decode(json(R"({"balance": {}})"));
        QCOMPARE(summary.balance, BillingBalance {});
        QVERIFY(summary.grants.isEmpty());
        QCOMPARE(summary.stored, 0);
        QCOMPARE(summary.storeLimit, std::nullopt);
        QCOMPARE(summary.renews, std::nullopt);
    }

    void fullSummary()
    {
        // The unknown key in the balance must be passed over. The store limit appears twice with
        // different values, 1000 inside the balance and null beside it, to show that the two are
        // read independently.
        const BillingSummary summary = BillingSummary::decode(json(R"({
            "balance": {"links_left": 250, "links_total": 1100, "unlimited": false,
                        "paid": true, "next_expiry": "2025-03-05T10:00:00Z", "held_count": 3,
                        "alert": "refunded", "item_count": 420, "store_limit": 1000,
                        "unknown": [1, 2]},
            "grants": [{"id": "g1", "kind": "pack", "links_total": 1000, "links_used": 10,
                        "starts_at": "2025-01-01", "expires_at": "2025-04-01"},
                       {"id": "g2", "kind": "founder", "links_used": 0,
                        "starts_at": "s", "expires_at": "e"}],
            "stored": 7, "store_limit": null, "renews": false})"));
        const BillingBalance expected {.linksLeft = 250,
                                       .linksTotal = 1100,
                                       .unlimited = false,
                                       .paid = true,
                                       .nextExpiry = "2025-03-05T10:00:00Z",
                                       .heldCount = 3,
                                       .alert = "refunded",
                                       .itemCount = 420,
                                       .storeLimit = 1000};
        QCOMPARE(summary.balance, expected);
        QCOMPARE(summary.grants.size(), 2);
        QCOMPARE(summary.grants.at(0).linksTotal, 1000);
        QCOMPARE(summary.grants.at(0).linksUsed, 10);
        QCOMPARE(summary.grants.at(0).expiresAt, "2025-04-01");
        // The second grant leaves out links_total. That has to stay apart from a total of 0, so
        // the field is unset instead of defaulted.
        QCOMPARE(summary.grants.at(1).linksTotal, std::nullopt);
        QCOMPARE(summary.stored, 7);
        // The null at the top is not filled in from the 1000 in the balance, unlike stored, which
        // does fall back on a balance field.
        QCOMPARE(summary.storeLimit, std::nullopt);
        // An explicit false is a set optional. The empty summary above yields an unset one, so
        // callers can tell "does not renew" from "not told".
        QCOMPARE(summary.renews, false);
    }

    // These bodies must decode despite gaps or odd types. A null QString in the last two columns
    // stands for an unset optional. The qint64 casts are needed because a table row rejects a
    // value whose type differs from its column's.
    void lenientSummary_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QString>("nextExpiry"); // null QString: absent
        QTest::addColumn<QString>("alert");

        // Without a stored key the count comes from the balance, here 42.
        QTest::newRow("stored from item count") << QByteArray(R"({"balance": {"item_count": 42}})")
                                                << qint64(42) << QString() << QString();
        // A stored number beats the item count: 7 is kept although the balance says 42.
        QTest::newRow("explicit stored")
            << QByteArray(R"({"balance": {"item_count": 42}, "stored": 7})") << qint64(7)
            << QString() << QString();
        // Null counts as not sent, so the fallback to 42 applies again.
        QTest::newRow("null stored")
            << QByteArray(R"({"balance": {"item_count": 42}, "stored": null})") << qint64(42)
            << QString() << QString();
        // Text is not parsed or normalised, so the space between date and time survives.
        QTest::newRow("expiry text kept as sent")
            << QByteArray(R"({"balance": {"next_expiry": "2025-03-05 10:00:00"}})") << qint64(0)
            << "2025-03-05 10:00:00" << QString();
        // A number is read as milliseconds since the start of 1970 in UTC and written out as text
        // with three fraction digits. Zero is a real moment here, not a sign for "none".
        QTest::newRow("expiry number zero") << QByteArray(R"({"balance": {"next_expiry": 0}})")
                                            << qint64(0) << "1970-01-01T00:00:00.000Z" << QString();
        // 1741168800123 splits into 1741168800 whole seconds, which is 10:00:00 on 5 March 2025,
        // and 123 milliseconds that must not be lost.
        QTest::newRow("expiry milliseconds")
            << QByteArray(R"({"balance": {"next_expiry": 1741168800123}})") << qint64(0)
            << "2025-03-05T10:00:00.123Z" << QString();
        // A boolean is not taken as the number 1. It leaves the expiry unset without failing the
        // summary.
        QTest::newRow("expiry yes/no") << QByteArray(R"({"balance": {"next_expiry": true}})")
                                       << qint64(0) << QString() << QString();
        // The number is valid JSON, but no 64-bit count of milliseconds can hold it, so the expiry
        // is dropped before it could be turned into a date.
        QTest::newRow("expiry too far to write")
            << QByteArray(R"({"balance": {"next_expiry": 1e300}})") << qint64(0) << QString()
            << QString();
        QTest::newRow("expiry object") << QByteArray(R"({"balance": {"next_expiry": {}}})")
                                       << qint64(0) << QString() << QString();
        // An alert of another type is ignored instead of refused, in contrast to the strict
        // balance fields in the failure table.
        QTest::newRow("alert number")
            << QByteArray(R"({"balance": {"alert": 3}})") << qint64(0) << QString() << QString();
        QTest::newRow("alert text") << QByteArray(R"({"balance": {"alert": "disputed"}})")
                                    << qint64(0) << QString() << "disputed";
        // Null grants are let through like absent ones. An object in their place is an error, as
        // the failure table shows.
        QTest::newRow("null grants") << QByteArray(R"({"balance": {}, "grants": null})")
                                     << qint64(0) << QString() << QString();
    }
    void lenientSummary()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, stored);
        QFETCH(QString, nextExpiry);
        QFETCH(QString, alert);
        const BillingSummary summary = BillingSummary::decode(parseJson(body));
        QCOMPARE(summary.stored, stored);
        // QString compares null and empty as equal, so this line alone would accept an unset
        // optional where an empty text was expected. The has_value check after it settles that.
        QCOMPARE(summary.balance.nextExpiry.value_or(QString()), nextExpiry);
        QCOMPARE(summary.balance.nextExpiry.has_value(), !nextExpiry.isNull());
        QCOMPARE(summary.balance.alert.value_or(QString()), alert);
        QCOMPARE(summary.balance.alert.has_value(), !alert.isNull());
    }

    // The path joins keys with dots and puts list positions in brackets, counted from 0. Callers
    // and logs may show it, so its form is compared as exact text.
    void summaryFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("path");

        QTest::newRow("no balance") << QByteArray(R"({"grants": []})") << "balance";
        // For a required object, null is reported the same way as a missing key.
        QTest::newRow("null balance") << QByteArray(R"({"balance": null})") << "balance";
        // Digits inside quotes are not converted to a number.
        QTest::newRow("links_left text")
            << QByteArray(R"({"balance": {"links_left": "5"}})") << "balance.links_left";
        // Counts must be whole, so 1.5 is refused instead of being rounded or cut to 1.
        QTest::newRow("links_total fraction")
            << QByteArray(R"({"balance": {"links_total": 1.5}})") << "balance.links_total";
        QTest::newRow("paid number") << QByteArray(R"({"balance": {"paid": 1}})") << "balance.paid";
        // This field may be left out, but once it is sent with a value the type has to fit.
        QTest::newRow("store_limit text")
            << QByteArray(R"({"balance": {"store_limit": "1000"}})") << "balance.store_limit";
        QTest::newRow("grants object")
            << QByteArray(R"({"balance": {}, "grants": {}})") << "grants";
        // One incomplete grant fails the whole summary. The grant also lacks links_total, which is
        // optional and therefore does not show up as the path.
        QTest::newRow("grant without expires_at")
            << QByteArray(R"({"balance": {}, "grants": [{"id": "g", "kind": "pack",
                  "links_used": 0, "starts_at": "s"}]})")
            << "grants[0].expires_at";
        QTest::newRow("stored text") << QByteArray(R"({"balance": {}, "stored": "7"})") << "stored";
        QTest::newRow("renews text")
            << QByteArray(R"({"balance": {}, "renews": "yes"})") << "renews";
    }
    void summaryFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, path);
        try {
            BillingSummary::decode(parseJson(body));
            // Reached when nothing was thrown. QFAIL records the failure and does not raise a
            // DecodingError, so the handler below cannot swallow it.
            QFAIL("decoded");
        } catch (const DecodingError &error) {
            QCOMPARE(error.path(), path);
        }
    }

    void usage()
    {
        // The numbers differ from field to field within each object, so two mixed-up keys would
        // show in the comparisons.
        const BillingUsage usage = BillingUsage::decode(json(R"({
            "days": [{"day": "2025-03-05", "drebed": 40, "rereads": 1, "reads": 2,
                      "searches": 3}],
            "totals": {"drebed": 40, "rereads": 1, "reads": 2, "searches": 3},
            "all_time": {"saved": 1200, "drebed": 800},
            "cost": {"drebing": 0.12, "reading": 0.03, "search": 0.004, "other": 0,
                     "total": 0.154}})"));
        const UsageDay day {
            .day = "2025-03-05", .drebed = 40, .rereads = 1, .reads = 2, .searches = 3};
        QCOMPARE(usage.days, QList<UsageDay> {day});
        QCOMPARE(usage.totals.searches, 3);
        // The extra parentheses keep the preprocessor from taking the comma between the braces as
        // a new macro argument.
        QCOMPARE(usage.allTime, (UsageAllTime {.saved = 1200, .drebed = 800}));
        QVERIFY(usage.cost.has_value());
        // QCOMPARE allows a tiny relative difference between doubles, so decimal fractions such as
        // 0.004 need not match bit for bit.
        QCOMPARE(usage.cost->search, 0.004);
        QCOMPARE(usage.cost->total, 0.154);
    }

    // The cost may be missing or null, whereas all_time is required. An empty failurePath means
    // that the body must decode.
    void usageShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failurePath"); // empty: decodes, without a cost

        // Shared by the rows, so that each body differs from a complete one just in the part its
        // row name mentions.
        const QByteArray totals = R"("totals": {"drebed": 0, "rereads": 0, "reads": 0,
            "searches": 0})";
        QTest::newRow("no cost") << QByteArray(R"({"days": [], )" + totals
                                               + R"(, "all_time": {"saved": 0, "drebed": 0}})")
                                 << QString();
        QTest::newRow("null cost")
            << QByteArray(R"({"days": [], )" + totals
                          + R"(, "all_time": {"saved": 0, "drebed": 0}, "cost": null})")
            << QString();
        QTest::newRow("no all_time") << QByteArray(R"({"days": [], )" + totals + "}") << "all_time";
        // Keys are matched by exact spelling. The other spelling is an unknown key, so the
        // required one still counts as missing.
        QTest::newRow("camel-case allTime is not all_time") << QByteArray(
            R"({"days": [], )" + totals + R"(, "allTime": {"saved": 0, "drebed": 0}})")
                                                            << "all_time";
        // Leaving out the cost is fine, but a cost object has to be complete: four of its five
        // numbers are not enough.
        QTest::newRow("cost missing total")
            << QByteArray(R"({"days": [], )" + totals
                          + R"(, "all_time": {"saved": 0, "drebed": 0}, "cost": {"drebing": 0,
                  "reading": 0, "search": 0, "other": 0}})")
            << "cost.total";
        QTest::newRow("day missing searches")
            << QByteArray(R"({"days": [{"day": "d", "drebed": 0, "rereads": 0, "reads": 0}], )"
                          + totals + R"(, "all_time": {"saved": 0, "drebed": 0}})")
            << "days[0].searches";
    }
    void usageShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, failurePath);
        try {
            const BillingUsage usage = BillingUsage::decode(parseJson(body));
            // Checked first, so a body that should have been refused stops here with a clear
            // message instead of being judged by its cost.
            QVERIFY2(failurePath.isEmpty(), "decoded");
            QCOMPARE(usage.cost, std::nullopt);
        } catch (const DecodingError &error) {
            // A row meant to decode also lands here if decode throws, and a named path then
            // differs from the empty one expected.
            QCOMPARE(error.path(), failurePath);
        }
    }

    // An empty list of purchases is a valid history. The second purchase omits the total, source,
    // amount and currency, and the first three are checked to come out unset instead of as 0 or
    // empty text.
    void history()
    {
        QVERIFY(BillingHistory::decode(json(R"({"purchases": []})")).purchases.isEmpty());

        const BillingHistory history = BillingHistory::decode(json(R"({"purchases": [
            {"kind": "pack", "links_total": 1000, "links_used": 5, "starts_at": "a",
             "expires_at": "b", "status": "active", "source": "dodo", "amount": 500,
             "currency": "usd", "at": "c"},
            {"kind": "founder", "links_used": 0, "starts_at": "a", "expires_at": "b",
             "status": "revoked", "at": "c"}]})"));
        QCOMPARE(history.purchases.size(), 2);
        QCOMPARE(history.purchases.at(0).amount, 500);
        QCOMPARE(history.purchases.at(0).currency, "usd");
        QCOMPARE(history.purchases.at(0).source, "dodo");
        QCOMPARE(history.purchases.at(1).linksTotal, std::nullopt);
        QCOMPARE(history.purchases.at(1).source, std::nullopt);
        QCOMPARE(history.purchases.at(1).amount, std::nullopt);

        // The list itself is required, so an object without it is refused instead of being read as
        // an empty history.
        QVERIFY_THROWS_EXCEPTION(DecodingError, BillingHistory::decode(json("{}")));
        // This purchase lacks its "at" key. The other keys it leaves out are ones the accepted
        // founder purchase does without too, so "at" is what fails it.
        QVERIFY_THROWS_EXCEPTION(DecodingError, BillingHistory::decode(json(R"({"purchases": [
            {"kind": "pack", "links_used": 0, "starts_at": "a", "expires_at": "b",
             "status": "active"}]})")));
    }

    // Founder comes first, then year, pack and welcome. Grants 2 and 6 are both "year" and keep
    // the order they were sent in. "Year" with a capital is not the same kind, or 5 would stand
    // between 2 and 6; it lands after founder and before year.
    void grantOrder()
    {
        const QList<BillingGrant> sent {grant("1", "welcome"), grant("2", "year"),
                                        grant("3", "founder"), grant("4", "pack"),
                                        grant("5", "Year"),    grant("6", "year")};
        QStringList order;
        for (const BillingGrant &g : inGrantOrder(sent))
            order.append(g.id);
        QCOMPARE(order, (QStringList {"3", "5", "2", "6", "4", "1"}));
    }

    void equality()
    {
        BillingGrant a = grant("g", "pack");
        BillingGrant b = a;
        QCOMPARE(a, b);
        // Unset must differ from the 10 that the helper filled in. The other fields are still
        // equal, so this one alone decides the inequality.
        b.linksTotal = std::nullopt;
        QVERIFY(a != b);
    }
};

// Runs with a core application object and no window system. The moc include has to follow because
// the Q_OBJECT class lives in a source file, not in a header.
QTEST_GUILESS_MAIN(TestBillingRecords)
#include "tst_billingrecords.moc"
