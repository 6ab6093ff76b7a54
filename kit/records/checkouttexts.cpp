/*
 * Words the billing texts and decides which billing parts are shown. After a checkout,
 * checkoutBanner() compares the total and grant count noted beforehand with the present summary,
 * lets newestGrant() pick the grant that arrived, and has checkoutNotice() word the result. The
 * purchase, usage and cost functions do not depend on that path. Where a result depends on the
 * present time, the caller passes it in as now.
 */
#include "checkouttexts.h"

#include "billingformat.h"
#include "core/countnoun.h"

#include <algorithm>

namespace mavix {

namespace {

const QString middleDot = QStringLiteral(" \u00B7 ");

QString paymentFailedText()
{
    return QStringLiteral("Payment didn't go through. Nothing was charged, and you can try again "
                          "whenever you like.");
}

} // namespace

QString checkoutNotice(const std::optional<QString> &status, bool changed,
                       const std::optional<BillingGrant> &arrived)
{
    // A missing status does not count as a failure. checkoutBanner() relies on this, as it passes
    // none after a done hint.
    if (status && *status != QLatin1String("succeeded") && *status != QLatin1String("active"))
        return paymentFailedText();
    if (!changed)
        return QStringLiteral("Payment received, your drebs will appear in a moment. They show "
                              "here the next time you come back to this page.");
    const QString ready = QStringLiteral("Payment received. Your drebs are ready.");
    // Without a grant that carries a total there is no number to name, so the general text is
    // used; a grant of another kind ends there too.
    if (!arrived || !arrived->linksTotal)
        return ready;
    if (arrived->kind == QLatin1String("year"))
        return QStringLiteral("Dreb Yearly is active: ") + formatCount(*arrived->linksTotal)
            + QStringLiteral(" drebs added.");
    if (arrived->kind == QLatin1String("pack"))
        return QStringLiteral("Dreb Pack added: ") + formatCount(*arrived->linksTotal)
            + QStringLiteral(" drebs.");
    return ready;
}

std::optional<CheckoutBanner> checkoutBanner(CheckoutHint hint,
                                             const std::optional<PendingCheckout> &before,
                                             const BillingSummary &now)
{
    switch (hint) {
    case CheckoutHint::portal:
        return std::nullopt;
    case CheckoutHint::failed:
        return CheckoutBanner {.text = paymentFailedText(), .waiting = false};
    case CheckoutHint::done:
        break;
    }
    // With nothing noted beforehand there is nothing to compare, so changed stays false and the
    // banner is marked as waiting. Otherwise a different total or a different number of grants is
    // enough.
    const bool changed = before
        && (now.balance.linksTotal != before->total || now.grants.size() != before->grants);
    // Can be none even when changed is true: going from 100 links in 2 grants to 150 links in 2
    // grants changes the total but adds no grant, so the notice falls back to its general text.
    const std::optional<BillingGrant> arrived
        = before ? newestGrant(now.grants, before->grants) : std::nullopt;
    return CheckoutBanner {.text = checkoutNotice(std::nullopt, changed, arrived),
                           .waiting = !changed};
}

std::optional<BillingGrant> newestGrant(const QList<BillingGrant> &grants,
                                        std::optional<qint64> beforeCount)
{
    // The count only tells whether a grant was added; which one is then judged by start time over
    // the whole list. For counts of 0 or more this check also keeps an empty list from reaching
    // first().
    if (!beforeCount || *beforeCount >= grants.size())
        return std::nullopt;
    const auto startOf = [](const BillingGrant &grant) {
        const std::optional<QDateTime> start = parseBillingTime(grant.startsAt);
        // An unreadable start counts as the epoch, so it loses to a grant with a readable later
        // start.
        return start ? start->toMSecsSinceEpoch() : qint64(0);
    };
    qsizetype best = 0;
    qint64 bestStart = startOf(grants.first());
    for (qsizetype i = 1; i < grants.size(); ++i) {
        const qint64 start = startOf(grants.at(i));
        // On equal starts the later entry wins: starts of 5, 9 and 9 pick index 2.
        if (start >= bestStart) {
            best = i;
            bestStart = start;
        }
    }
    return grants.at(best);
}

bool balanceChanged(const BillingSummary &a, const BillingSummary &b)
{
    return a.balance.linksTotal != b.balance.linksTotal || a.grants.size() != b.grants.size();
}

QString purchaseStatusLabel(const QString &status, const std::optional<QString> &expiresAt,
                            const QDateTime &now)
{
    // A refund is told before any expiry is looked at, and a status other than these two is shown
    // as it came.
    if (status == QLatin1String("revoked"))
        return QStringLiteral("Refunded");
    if (status != QLatin1String("active"))
        return status;
    const std::optional<QDateTime> end = expiresAt ? parseBillingTime(*expiresAt) : std::nullopt;
    // A missing or unreadable end reads as Active, and so does an end exactly equal to now.
    return end && *end < now ? QStringLiteral("Expired") : QStringLiteral("Active");
}

bool hasDodoPurchase(const std::optional<QList<BillingPurchase>> &purchases)
{
    return purchases && std::any_of(purchases->begin(), purchases->end(), [](const auto &p) {
               return p.source == QStringLiteral("dodo");
           });
}

bool showPortal(const std::optional<QList<BillingPurchase>> &purchases, bool historyFailed)
{
    // The portal is hidden only when a list is there, its loading did not fail, and it holds no
    // matching purchase. In doubt it is shown.
    return !purchases || historyFailed || hasDodoPurchase(purchases);
}

bool showPurchases(bool unlimited, const std::optional<QList<BillingPurchase>> &purchases)
{
    // For an unlimited account the doubt goes the other way: a missing list, or one with only
    // "founder" entries, hides the purchases.
    if (!unlimited)
        return true;
    return purchases && std::any_of(purchases->begin(), purchases->end(), [](const auto &p) {
               return p.kind != QLatin1String("founder");
           });
}

bool hasActiveYear(const QList<BillingGrant> &grants, const QDateTime &now,
                   std::optional<bool> renews)
{
    // An unknown value does not equal false, so only a definite "does not renew" ends the check
    // here.
    if (renews == false)
        return false;
    return std::any_of(grants.begin(), grants.end(), [&now](const BillingGrant &grant) {
        if (grant.kind != QLatin1String("year"))
            return false;
        const std::optional<QDateTime> end = parseBillingTime(grant.expiresAt);
        // Here an unreadable end means not active, unlike in purchaseStatusLabel(), and the end
        // must lie after now.
        return end && *end > now;
    });
}

bool usageIsEmpty(const BillingUsage &usage)
{
    const UsageTotals &t = usage.totals;
    // With no days listed all_of() is true, so the totals alone decide.
    return std::all_of(usage.days.begin(), usage.days.end(),
                       [](const UsageDay &day) { return day.drebed == 0; })
        && t.drebed == 0 && t.rereads == 0 && t.reads == 0 && t.searches == 0;
}

QString usageLine(const UsageTotals &totals)
{
    // The first part stays even at 0, while the others are dropped at 0: nothing drebed and 2
    // rereads give "0 drebed · 2 read again".
    QStringList parts {formatCount(totals.drebed) + QStringLiteral(" drebed")};
    if (totals.rereads > 0)
        parts.append(formatCount(totals.rereads) + QStringLiteral(" read again"));
    static const CountNoun pageRead {QStringLiteral("page read"), QStringLiteral("pages read")};
    static const CountNoun search {QStringLiteral("search"), QStringLiteral("searches")};
    if (totals.reads > 0)
        parts.append(formatCount(totals.reads) + QLatin1Char(' ') + pageRead.of(totals.reads));
    if (totals.searches > 0)
        parts.append(formatCount(totals.searches) + QLatin1Char(' ') + search.of(totals.searches));
    return parts.join(middleDot);
}

QString allTimeLine(const UsageAllTime &allTime)
{
    return QStringLiteral("All time: ") + formatCount(allTime.saved) + QStringLiteral(" saved")
        + middleDot + formatCount(allTime.drebed) + QStringLiteral(" drebed");
}

QString costLine(const UsageCost &cost)
{
    return dollars(cost.drebing) + QStringLiteral(" drebing") + middleDot + dollars(cost.reading)
        + QStringLiteral(" reading") + middleDot + dollars(cost.search) + QStringLiteral(" search")
        + middleDot + dollars(cost.other) + QStringLiteral(" other (total ") + dollars(cost.total)
        + QLatin1Char(')');
}

QString usageDayLabel(const UsageDay &day)
{
    // Noon UTC of the day, read against itself so that no year is shown. An unreadable day
    // leaves the day part empty.
    const QString noon = day.day + QStringLiteral("T12:00:00Z");
    const std::optional<QDateTime> anchor = parseBillingTime(noon);
    const QString dayText = anchor ? formatDay(noon, *anchor) : QString();
    return dayText + QStringLiteral(": ") + formatCount(day.drebed) + QStringLiteral(" drebed");
}

} // namespace mavix
