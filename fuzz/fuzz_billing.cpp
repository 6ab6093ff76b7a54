// The plan's answers (GET /api/billing/summary, /usage, /history) and every text the plan page
// and the Home card build from them.
#include "client/billingerrortext.h"
#include "fuzzcheck.h"
#include "records/billingformat.h"
#include "records/billingrecords.h"
#include "records/checkouttexts.h"
#include "records/pendingcheckout.h"
#include "records/plantexts.h"

#include <QTimeZone>

using namespace mavix;

namespace {

// One ordinary day and one at the edge of what dates can hold.
const QDateTime nows[] = {QDateTime(QDate(2025, 3, 5), QTime(10, 0), QTimeZone::utc()),
                          QDateTime(QDate(9999, 12, 31), QTime(23, 59), QTimeZone::utc())};

// Most results are thrown away: those calls only have to return for any summary that decodes. The
// require calls state what must hold for the results.
void checkSummary(const BillingSummary &summary)
{
    fuzz::require(inGrantOrder(summary.grants).size() == summary.grants.size(),
                  "ordering keeps every grant");
    fuzz::require(visibleGrants(summary.grants).size() <= summary.grants.size(),
                  "visible grants are some of the grants");
    for (const BillingGrant &grant : summary.grants)
        (void)grantLeft(grant);
    // Texts that depend on the date run against both days, so date arithmetic also meets the last
    // day of year 9999.
    for (const QDateTime &now : nows) {
        (void)homeState(summary, now, std::nullopt);
        (void)homeState(summary, now, summary.balance.heldCount);
        (void)nextStep(summary, now);
        fuzz::require(!planCard(summary, now).kind.isEmpty(), "a plan card names its kind");
        (void)hasActiveYear(summary.grants, now, summary.renews);
        (void)expiryText(summary.balance.nextExpiry, now);
        // The pending checkout is made from the same summary the banner then gets, which is the
        // case where nothing has changed since the checkout began. Each hint has to cope with
        // that.
        const PendingCheckout before
            = PendingCheckout::fromSummary(QStringLiteral("pack"), summary, now);
        for (CheckoutHint hint : {CheckoutHint::done, CheckoutHint::failed, CheckoutHint::portal})
            (void)checkoutBanner(hint, before, summary);
    }
    (void)newestGrant(summary.grants, 0);
    (void)checkoutNotice(summary.balance.alert, true, newestGrant(summary.grants, std::nullopt));
    (void)savedLine(summary.stored, summary.storeLimit);
    // The decoded alert serves as both arguments, so whatever it holds must still lead to some
    // text.
    fuzz::require(!errorText(summary.balance.alert, summary.balance.alert).isEmpty(),
                  "an error always has a text");
}

void checkUsage(const BillingUsage &usage)
{
    (void)usageIsEmpty(usage);
    (void)usageLine(usage.totals);
    (void)allTimeLine(usage.allTime);
    // The cost is optional in an answer, so its texts are checked only when it decoded.
    if (usage.cost) {
        fuzz::require(costLine(*usage.cost).contains(QLatin1Char('$')), "costs are in dollars");
        fuzz::require(dollars(usage.cost->total).contains(QLatin1Char('$')),
                      "an amount is in dollars");
    }
    for (const UsageDay &day : usage.days)
        (void)usageDayLabel(day);
}

// Status, kind, currency and date go into the label functions just as they were decoded, so these
// must cope with values they don't know.
void checkPurchases(const QList<BillingPurchase> &purchases)
{
    for (const BillingPurchase &purchase : purchases) {
        for (const QDateTime &now : nows) {
            (void)purchaseStatusLabel(purchase.status, purchase.expiresAt, now);
            (void)formatDay(purchase.at, now);
        }
        (void)formatAmount(purchase.amount, purchase.currency);
        (void)kindLabel(purchase.kind);
    }
    (void)hasDodoPurchase(purchases);
    (void)showPortal(purchases, false);
    (void)showPurchases(false, purchases);
}

} // namespace

// One document is tried as all three answers in turn. A failed decode only skips its own check, so
// a single input can exercise several decoders. Input that isn't JSON ends early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto document = fuzz::json(fuzz::bytes(data, size));
    if (!document)
        return 0;
    if (const auto summary = fuzz::decoded([&] { return BillingSummary::decode(*document); }))
        checkSummary(*summary);
    if (const auto usage = fuzz::decoded([&] { return BillingUsage::decode(*document); }))
        checkUsage(*usage);
    if (const auto history = fuzz::decoded([&] { return BillingHistory::decode(*document); }))
        checkPurchases(history->purchases);
    return 0;
}
