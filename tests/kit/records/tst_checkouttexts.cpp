/*
 * Checks the sentences, labels and amounts built from billing data, and the yes-or-no decisions
 * that go with them, by calling plain functions with small hand-made records. Tables feed most
 * checks: a function ending in _data fills rows, and the slot of the same name runs once for each
 * row and compares one result. Grants and summaries come from makeGrant and the Plan builder,
 * purchases and remembered checkouts from two local helpers. Functions that depend on the time are
 * handed a fixed moment, so results don't drift with the clock. The default locale is set to
 * French before the first check, so English number formats in the expected texts have to come from
 * the code under test.
 */
#include "planbuilder.h"
#include "records/billingformat.h"
#include "records/checkouttexts.h"

#include <QLocale>
#include <QTest>

using namespace mavix;
using mavix::test::makeGrant;
using mavix::test::Plan;

using OptionalText = std::optional<QString>;
using OptionalCount = std::optional<qint64>;
using OptionalGrant = std::optional<BillingGrant>;
using OptionalBanner = std::optional<CheckoutBanner>;
using OptionalPending = std::optional<PendingCheckout>;
using OptionalPurchases = std::optional<QList<BillingPurchase>>;

// QTest looks up a table cell by its metatype, and QFETCH must name the same type as addColumn did
// or the run aborts. The aliases give both places one name to share.
Q_DECLARE_METATYPE(mavix::BillingSummary)
Q_DECLARE_METATYPE(mavix::CheckoutHint)
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(OptionalCount)
Q_DECLARE_METATYPE(OptionalGrant)
Q_DECLARE_METATYPE(OptionalBanner)
Q_DECLARE_METATYPE(OptionalPending)
Q_DECLARE_METATYPE(OptionalPurchases)

namespace {

// The reference time for the expiry checks. It is exactly noon UTC because some rows end at
// 2025-06-01T12:00:00Z, which tests the case where end and present are equal.
const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
const QString dot = QString::fromUtf8(" \u00B7 ");

// Expected from both checkoutNotice and checkoutBanner, so the two have to word a failure
// identically.
const QString failedText = "Payment didn't go through. Nothing was charged, and you can try "
                           "again whenever you like.";
// Expected when the payment went through but no change in the balance can be seen yet. In the
// banner table this is the one text paired with true.
const QString inAMoment = "Payment received, your drebs will appear in a moment. They show here "
                          "the next time you come back to this page.";
// The fallback for a balance that did change when there is no grant that can be named with a
// count.
const QString ready = "Payment received. Your drebs are ready.";

// Only kind and source vary, since the purchase checks below turn on these two; the other fields
// hold fixed, plausible values.
BillingPurchase purchase(const QString &kind, const OptionalText &source)
{
    return BillingPurchase {.kind = kind,
                            .linksTotal = 1000,
                            .linksUsed = 0,
                            .startsAt = "2025-01-01",
                            .expiresAt = "2025-04-01",
                            .status = "active",
                            .source = source,
                            .amount = 500,
                            .currency = "usd",
                            .at = "2025-01-01"};
}

// Stands for what was remembered before leaving for the checkout: the total and the number of
// grants, which checkoutBanner compares with the summary that comes back.
PendingCheckout pending(qint64 total, qint64 grants)
{
    return PendingCheckout {.product = "pack", .total = total, .grants = grants, .at = now};
}

} // namespace

// QTest finds the private slots by name through the meta-object and runs initTestCase before the
// others. A table has to be called exactly like its slot plus _data, or the slot runs without rows
// and its QFETCH fails.
class TestCheckoutTexts : public QObject
{
    Q_OBJECT

private slots:
    // Amounts and counts are written for en_US whatever the user's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    // The rows fix an order of precedence. A failed status wins even with a changed balance and a
    // year grant at hand; next an unchanged balance gives the waiting text, even when a grant is
    // passed; only after that does the grant choose the sentence.
    void checkoutNotice_data()
    {
        QTest::addColumn<OptionalText>("status");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<OptionalGrant>("arrived");
        QTest::addColumn<QString>("text");
        const BillingGrant year = makeGrant("year", 2500, 0, "2026-06-01");
        const BillingGrant pack = makeGrant("pack", 1, 0, "2025-09-01");
        QTest::newRow("failed status")
            << OptionalText("failed") << true << OptionalGrant(year) << failedText;
        QTest::newRow("empty status") << OptionalText("") << false << OptionalGrant() << failedText;
        QTest::newRow("succeeded, unchanged")
            << OptionalText("succeeded") << false << OptionalGrant() << inAMoment;
        QTest::newRow("active, unchanged")
            << OptionalText("active") << false << OptionalGrant(year) << inAMoment;
        QTest::newRow("changed, nothing arrived")
            << OptionalText() << true << OptionalGrant() << ready;
        // Without a count there is no number to put in the sentence, so even a year grant falls
        // back to the general text.
        QTest::newRow("changed, uncounted grant")
            << OptionalText() << true
            << OptionalGrant(makeGrant("year", std::nullopt, 0, "2026-06-01")) << ready;
        QTest::newRow("year") << OptionalText() << true << OptionalGrant(year)
                              << "Dreb Yearly is active: 2,500 drebs added.";
        QTest::newRow("pack of one stays plural")
            << OptionalText("active") << true << OptionalGrant(pack) << "Dreb Pack added: 1 drebs.";
        // This grant has a count of 100 and still gets the general text: of the kinds tried here,
        // only year and pack have a sentence of their own.
        QTest::newRow("welcome") << OptionalText() << true
                                 << OptionalGrant(makeGrant("welcome", 100, 0, "2025-09-01"))
                                 << ready;
    }
    void checkoutNotice()
    {
        QFETCH(OptionalText, status);
        QFETCH(bool, changed);
        QFETCH(OptionalGrant, arrived);
        QFETCH(QString, text);
        // The mavix:: prefix is needed: inside the class the plain name finds the slot itself,
        // which hides the function under test.
        QCOMPARE(mavix::checkoutNotice(status, changed, arrived), text);
    }

    // The hint decides first. Portal gives no banner and failed gives the failure text, although
    // the summary in both rows holds a new pack. Only done compares the remembered numbers with
    // the summary.
    void checkoutBanner_data()
    {
        QTest::addColumn<CheckoutHint>("hint");
        QTest::addColumn<OptionalPending>("before");
        QTest::addColumn<BillingSummary>("summary");
        QTest::addColumn<OptionalBanner>("banner");
        // The pack begins in June and welcome in January, so the pack is the newest by start. Its
        // 1000 drebs also explain the step in the total from 100 to 1100.
        const BillingGrant welcome
            = makeGrant("welcome", 100, 0, "2025-09-01", "2025-01-01T00:00:00Z", "w");
        const BillingGrant pack
            = makeGrant("pack", 1000, 0, "2025-09-01", "2025-06-01T11:59:00Z", "p");
        const BillingSummary before = Plan().total(100).grant(welcome);
        const BillingSummary after = Plan().total(1100).grant(welcome).grant(pack);

        QTest::newRow("portal") << CheckoutHint::portal << OptionalPending(pending(100, 1)) << after
                                << OptionalBanner();
        QTest::newRow("failed") << CheckoutHint::failed << OptionalPending(pending(100, 1)) << after
                                << OptionalBanner({failedText, false});
        // With no earlier numbers a change can't be told, so the waiting text appears although the
        // summary already contains the pack.
        QTest::newRow("done, nothing remembered") << CheckoutHint::done << OptionalPending()
                                                  << after << OptionalBanner({inAMoment, true});
        QTest::newRow("done, arrived")
            << CheckoutHint::done << OptionalPending(pending(100, 1)) << after
            << OptionalBanner({"Dreb Pack added: 1,000 drebs.", false});
        QTest::newRow("done, not yet") << CheckoutHint::done << OptionalPending(pending(100, 1))
                                       << before << OptionalBanner({inAMoment, true});
        // The total goes from 100 to 600 while the count stays at one, so there is a change but no
        // new grant to name. The summary() call is needed because a row takes the type it is
        // streamed, and a Plan wouldn't match the column.
        QTest::newRow("done, total changed, same grants")
            << CheckoutHint::done << OptionalPending(pending(100, 1))
            << Plan().total(600).grant(welcome).summary() << OptionalBanner({ready, false});
        // A drop counts as a change too: two grants become one and 1100 becomes 100. Nothing was
        // added, hence the general text.
        QTest::newRow("done, a grant went away")
            << CheckoutHint::done << OptionalPending(pending(1100, 2)) << before
            << OptionalBanner({ready, false});
    }
    void checkoutBanner()
    {
        QFETCH(CheckoutHint, hint);
        QFETCH(OptionalPending, before);
        QFETCH(BillingSummary, summary);
        QFETCH(OptionalBanner, banner);
        QCOMPARE(mavix::checkoutBanner(hint, before, summary), banner);
    }

    // A grant is only looked for when the list is longer than the earlier count. A missing count,
    // an equal one or a larger one gives none, so an old grant is never announced as new.
    void newestGrant_data()
    {
        QTest::addColumn<QList<BillingGrant>>("grants");
        QTest::addColumn<OptionalCount>("beforeCount");
        QTest::addColumn<QString>("newest"); // id; empty for none
        const auto g = [](const QString &id, const QString &start) {
            return makeGrant("pack", 10, 0, "2026-01-01", start, id);
        };
        const QList<BillingGrant> two {g("a", "2025-01-01"), g("b", "2025-02-01")};
        const QList<BillingGrant> equal {g("a", "2025-01-01"), g("b", "2025-01-01"),
                                         g("c", "2025-01-01")};
        QTest::newRow("no count") << two << OptionalCount() << "";
        QTest::newRow("nothing added") << two << OptionalCount(2) << "";
        QTest::newRow("fewer than before") << two << OptionalCount(3) << "";
        QTest::newRow("latest start") << two << OptionalCount(1) << "b";
        // The list grew from one to two, but the new grant stands first. Skipping as many entries
        // as there were before would wrongly give "old", so the start dates of the whole list have
        // to be compared.
        QTest::newRow("looks at every grant")
            << QList<BillingGrant> {g("new", "2025-05-01"), g("old", "2025-01-01")}
            << OptionalCount(1) << "new";
        // All three starts are equal, so a later entry has to replace an earlier one on a tie, not
        // only when it is greater.
        QTest::newRow("ties go to the last") << equal << OptionalCount(0) << "c";
        // An unreadable start ranks as if it were the beginning of 1970: it loses to 1970-01-02
        // here and beats 1969-12-31 in the next row.
        QTest::newRow("unreadable start loses")
            << QList<BillingGrant> {g("x", "whenever"), g("y", "1970-01-02")} << OptionalCount(1)
            << "y";
        QTest::newRow("unreadable start beats before 1970")
            << QList<BillingGrant> {g("x", "1969-12-31"), g("y", "whenever")} << OptionalCount(1)
            << "y";
    }
    void newestGrant()
    {
        QFETCH(QList<BillingGrant>, grants);
        QFETCH(OptionalCount, beforeCount);
        QFETCH(QString, newest);
        const OptionalGrant found = mavix::newestGrant(grants, beforeCount);
        // A null QString equals an empty one, so finding no grant matches the rows whose expected
        // id is empty.
        QCOMPARE(found ? found->id : QString(), newest);
    }

    // Spending isn't a change: 3 left against 1 left with the same total of 5 gives false. A
    // different total counts, and so does an added grant while the total stays at 5.
    void balanceChanged()
    {
        const BillingGrant g = makeGrant("pack", 10, 0, "2026-01-01");
        QVERIFY(!mavix::balanceChanged(Plan().total(5).left(3), Plan().total(5).left(1)));
        QVERIFY(mavix::balanceChanged(Plan().total(5), Plan().total(6)));
        QVERIFY(mavix::balanceChanged(Plan().total(5), Plan().total(5).grant(g)));
    }

    // The end date matters only for the exact status "active". Revoked reads "Refunded" even with
    // an end in 2030, and a status that isn't known is shown as it came, whatever its date.
    void purchaseStatusLabel_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<OptionalText>("expiresAt");
        QTest::addColumn<QString>("label");
        QTest::newRow("revoked") << "revoked" << OptionalText("2030-01-01") << "Refunded";
        QTest::newRow("active, ended") << "active" << OptionalText("2025-05-31") << "Expired";
        // An end equal to the present is not yet past, so the label stays "Active". hasActiveYear
        // below treats the same moment the other way.
        QTest::newRow("active, ends now")
            << "active" << OptionalText("2025-06-01T12:00:00Z") << "Active";
        QTest::newRow("active, running") << "active" << OptionalText("2030-01-01") << "Active";
        QTest::newRow("active, unreadable") << "active" << OptionalText("soon") << "Active";
        QTest::newRow("active, no end") << "active" << OptionalText() << "Active";
        QTest::newRow("pending") << "pending" << OptionalText("2020-01-01") << "pending";
        // Passes through unchanged because the comparison minds capitals. With its end in 2020, a
        // match with "active" would have given "Expired".
        QTest::newRow("Active") << "Active" << OptionalText("2020-01-01") << "Active";
    }
    void purchaseStatusLabel()
    {
        QFETCH(QString, status);
        QFETCH(OptionalText, expiresAt);
        QFETCH(QString, label);
        QCOMPARE(mavix::purchaseStatusLabel(status, expiresAt, now), label);
    }

    // Amounts arrive in the smallest unit of the currency, so the currency decides where the point
    // goes: 500 is $5.00 in USD but 500 whole yen in JPY, and 1500 in KWD is 1.500. The case of
    // the code makes no difference.
    void formatAmount_data()
    {
        QTest::addColumn<OptionalCount>("amount");
        QTest::addColumn<OptionalText>("currency");
        QTest::addColumn<QString>("text");
        QTest::newRow("no amount") << OptionalCount() << OptionalText("USD") << "";
        QTest::newRow("no currency") << OptionalCount(500) << OptionalText() << "";
        QTest::newRow("empty currency") << OptionalCount(500) << OptionalText("") << "";
        QTest::newRow("USD") << OptionalCount(500) << OptionalText("USD") << "$5.00";
        QTest::newRow("usd") << OptionalCount(123456) << OptionalText("usd") << "$1,234.56";
        QTest::newRow("negative") << OptionalCount(-500) << OptionalText("USD") << "-$5.00";
        QTest::newRow("EUR") << OptionalCount(1234) << OptionalText("eur")
                             << QString::fromUtf8("\u20AC12.34");
        QTest::newRow("JPY has no minor unit")
            << OptionalCount(500) << OptionalText("JPY") << QString::fromUtf8("\u00A5500");
        // No symbol is expected here, so the code stands in front, joined by a no-break space. The
        // rows for unknown codes below expect an ordinary space instead.
        QTest::newRow("KWD has three digits")
            << OptionalCount(1500) << OptionalText("KWD") << QString::fromUtf8("KWD\u00A01.500");
        // An unknown code takes a simpler path: capitals, a space, two decimals, the minus after
        // the code and no grouping, so 123456789 becomes 1234567.89.
        QTest::newRow("not a currency")
            << OptionalCount(1234) << OptionalText("XYZ") << "XYZ 12.34";
        QTest::newRow("not a currency, small letters")
            << OptionalCount(5) << OptionalText("xyz") << "XYZ 0.05";
        QTest::newRow("not a currency, negative")
            << OptionalCount(-1234) << OptionalText("XYZ") << "XYZ -12.34";
        QTest::newRow("not a currency, large")
            << OptionalCount(123456789) << OptionalText("ABCD") << "ABCD 1234567.89";
    }
    void formatAmount()
    {
        QFETCH(OptionalCount, amount);
        QFETCH(OptionalText, currency);
        QFETCH(QString, text);
        QCOMPARE(mavix::formatAmount(amount, currency), text);
    }

    void purchasesAndPortal()
    {
        const QList<BillingPurchase> dodo {purchase("pack", "dodo")};
        const QList<BillingPurchase> other {purchase("pack", "stripe"),
                                            purchase("year", std::nullopt)};
        const QList<BillingPurchase> founders {purchase("founder", std::nullopt)};
        const QList<BillingPurchase> none;

        // The source has to match "dodo" exactly, capitals included. A purchase without a source
        // and a missing list both count as no match.
        QVERIFY(hasDodoPurchase(dodo));
        QVERIFY(!hasDodoPurchase(other));
        QVERIFY(!hasDodoPurchase(QList<BillingPurchase> {purchase("pack", "Dodo")}));
        QVERIFY(!hasDodoPurchase(std::nullopt));

        // A missing list shows the portal, while an empty one doesn't: not knowing the purchases
        // is kept apart from having none. Otherwise either a dodo purchase or a true second
        // argument is enough.
        QVERIFY(showPortal(std::nullopt, false));
        QVERIFY(showPortal(other, true));
        QVERIFY(showPortal(dodo, false));
        QVERIFY(!showPortal(other, false));
        QVERIFY(!showPortal(none, false));

        // With false as the first argument the list is shown whatever it holds. With true it takes
        // a purchase of a kind other than founder, so founders alone stay hidden and founders plus
        // others appear.
        QVERIFY(showPurchases(false, std::nullopt));
        QVERIFY(showPurchases(false, none));
        QVERIFY(!showPurchases(true, std::nullopt));
        QVERIFY(!showPurchases(true, none));
        QVERIFY(!showPurchases(true, founders));
        QVERIFY(showPurchases(true, founders + other));
    }

    // The third argument, when it is false, overrules a year that is still running. When it is
    // absent the grants alone decide, and a pack never counts, even one ending in 2030.
    void hasActiveYear()
    {
        const BillingGrant tomorrow = makeGrant("year", 2500, 0, "2025-06-02T12:00:00Z");
        // For a grant, an end equal to the present means it is over, so the end must lie strictly
        // after now.
        const BillingGrant endsNow = makeGrant("year", 2500, 0, "2025-06-01T12:00:00Z");
        const BillingGrant pack = makeGrant("pack", 1000, 0, "2030-01-01");
        QVERIFY(mavix::hasActiveYear({pack, tomorrow}, now, std::nullopt));
        QVERIFY(mavix::hasActiveYear({tomorrow}, now, true));
        QVERIFY(!mavix::hasActiveYear({tomorrow}, now, false));
        QVERIFY(!mavix::hasActiveYear({endsNow, pack}, now, std::nullopt));
        // An unreadable end makes the year inactive, whereas purchaseStatusLabel keeps "Active"
        // for an end it can't read.
        QVERIFY(!mavix::hasActiveYear({makeGrant("year", 1, 0, "soon")}, now, std::nullopt));
    }

    void usageIsEmpty()
    {
        // Reads and searches within a day and the all-time numbers don't make usage count as
        // present; drebed on a day does, and so does a search in the totals.
        BillingUsage usage;
        usage.days = {
            UsageDay {.day = "2025-03-05", .drebed = 0, .rereads = 0, .reads = 4, .searches = 2}};
        usage.allTime = UsageAllTime {.saved = 10, .drebed = 10};
        QVERIFY(mavix::usageIsEmpty(usage));
        usage.days.first().drebed = 1;
        QVERIFY(!mavix::usageIsEmpty(usage));
        // Set back to zero so that the next check can fail only because of the totals.
        usage.days.first().drebed = 0;
        usage.totals.searches = 1;
        QVERIFY(!mavix::usageIsEmpty(usage));
    }

    // Parts that are zero are left out, except the first, which stays so that the line is never
    // blank. One is singular, as in "1 page read", and thousands are grouped.
    void usageLine_data()
    {
        QTest::addColumn<qint64>("drebed");
        QTest::addColumn<qint64>("rereads");
        QTest::addColumn<qint64>("reads");
        QTest::addColumn<qint64>("searches");
        QTest::addColumn<QString>("text");
        QTest::newRow("example") << qint64(12) << qint64(0) << qint64(1) << qint64(3)
                                 << "12 drebed" + dot + "1 page read" + dot + "3 searches";
        QTest::newRow("all zero") << qint64(0) << qint64(0) << qint64(0) << qint64(0) << "0 drebed";
        QTest::newRow("every part")
            << qint64(1200) << qint64(2) << qint64(5000) << qint64(1)
            << "1,200 drebed" + dot + "2 read again" + dot + "5,000 pages read" + dot + "1 search";
    }
    void usageLine()
    {
        QFETCH(qint64, drebed);
        QFETCH(qint64, rereads);
        QFETCH(qint64, reads);
        QFETCH(qint64, searches);
        QFETCH(QString, text);
        const UsageTotals totals {
            .drebed = drebed, .rereads = rereads, .reads = reads, .searches = searches};
        QCOMPARE(mavix::usageLine(totals), text);
    }

    void allTimeLine()
    {
        QCOMPARE(mavix::allTimeLine({.saved = 1200, .drebed = 800}),
                 "All time: 1,200 saved" + dot + "800 drebed");
    }

    // A positive value below half a cent is written as "<$0.01" so that it doesn't look free,
    // while zero itself stays "$0.00". Unlike formatAmount, there is no grouping and the minus
    // follows the dollar sign.
    void dollars_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "$0.00";
        QTest::newRow("under half a cent") << 0.004 << "<$0.01";
        QTest::newRow("tiny") << 1e-9 << "<$0.01";
        QTest::newRow("half a cent") << 0.005 << "$0.01";
        QTest::newRow("rounds down") << 1.234 << "$1.23";
        QTest::newRow("rounds up") << 1.236 << "$1.24";
        QTest::newRow("no grouping") << 1234.5 << "$1234.50";
        QTest::newRow("negative") << -1.5 << "$-1.50";
        QTest::newRow("negative half") << -0.005 << "$-0.01";
        // Rounds to zero and must lose its sign as well, or the text would read "$-0.00". The mark
        // for tiny amounts is for positive values only.
        QTest::newRow("tiny negative") << -0.001 << "$0.00";
    }
    void dollars()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(mavix::dollars(value), text);
    }

    void costLine()
    {
        // The search cost of 0.004 takes the "<$0.01" form and the zero for other stays "$0.00",
        // so each part follows the rules of dollars. The total of 0.154 rounds to $0.15.
        const UsageCost cost {
            .drebing = 0.12, .reading = 0.03, .search = 0.004, .other = 0, .total = 0.154};
        QCOMPARE(mavix::costLine(cost),
                 "$0.12 drebing" + dot + "$0.03 reading" + dot + "<$0.01 search" + dot
                     + "$0.00 other (total $0.15)");
    }

    // The month name has to be English despite the French default locale. An unreadable day leaves
    // the date blank but keeps the colon and the count.
    void usageDayLabel_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("label");
        QTest::newRow("day") << "2025-03-05"
                             << "5 Mar: 40 drebed";
        QTest::newRow("another year has no year") << "2019-12-31"
                                                  << "31 Dec: 40 drebed";
        QTest::newRow("unreadable") << "yesterday"
                                    << ": 40 drebed";
        QTest::newRow("empty") << ""
                               << ": 40 drebed";
    }
    void usageDayLabel()
    {
        QFETCH(QString, day);
        QFETCH(QString, label);
        const UsageDay usageDay {.day = day, .drebed = 40, .rereads = 0, .reads = 0, .searches = 0};
        QCOMPARE(mavix::usageDayLabel(usageDay), label);
    }
};

// Runs on a core application without a window system, which is enough because only values are
// checked. The moc include after it is needed since the Q_OBJECT class is declared in a source
// file.
QTEST_GUILESS_MAIN(TestCheckoutTexts)
#include "tst_checkouttexts.moc"
