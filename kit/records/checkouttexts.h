#pragma once

#include "billingrecords.h"
#include "pendingcheckout.h"
#include "planstates.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mavix {

// The plan's words and decisions around a web checkout, the purchase history and the usage
// figures. Pure functions that may run on any thread. An absent purchase list means the history
// has not loaded (or failed); an empty one means there are no purchases.

// What to say after a checkout: status is the payment status when one is known, changed whether
// the balance moved, arrived the grant the purchase brought.
QString checkoutNotice(const std::optional<QString> &status, bool changed,
                       const std::optional<BillingGrant> &arrived);

// The banner for a return from the browser, comparing the fresh summary with the checkout
// remembered before leaving; none for a return from the portal.
std::optional<CheckoutBanner> checkoutBanner(CheckoutHint hint,
                                             const std::optional<PendingCheckout> &before,
                                             const BillingSummary &now);

// The grant that started last (ties go to the later one in the list), when there are more grants
// than beforeCount.
std::optional<BillingGrant> newestGrant(const QList<BillingGrant> &grants,
                                        std::optional<qint64> beforeCount);

bool balanceChanged(const BillingSummary &a, const BillingSummary &b);

// "Refunded" for "revoked"; "Expired" or "Active" for "active"; any other status as sent.
QString purchaseStatusLabel(const QString &status, const std::optional<QString> &expiresAt,
                            const QDateTime &now);

bool hasDodoPurchase(const std::optional<QList<BillingPurchase>> &purchases);
bool showPortal(const std::optional<QList<BillingPurchase>> &purchases, bool historyFailed);
bool showPurchases(bool unlimited, const std::optional<QList<BillingPurchase>> &purchases);
// A yearly grant runs past now and is not known to stop renewing.
bool hasActiveYear(const QList<BillingGrant> &grants, const QDateTime &now,
                   std::optional<bool> renews);

bool usageIsEmpty(const BillingUsage &usage);
// "12 drebed · 1 page read · 3 searches"
QString usageLine(const UsageTotals &totals);
// "All time: 1,200 saved · 800 drebed"
QString allTimeLine(const UsageAllTime &allTime);
// "$0.12 drebing · $0.03 reading · <$0.01 search · $0.00 other (total $0.15)"
QString costLine(const UsageCost &cost);
// "5 Mar: 40 drebed"
QString usageDayLabel(const UsageDay &day);

} // namespace mavix
