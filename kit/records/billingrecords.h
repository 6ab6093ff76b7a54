#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace mavix {

// The plan as the service reports it: answers of "/api/billing/summary", "/api/billing/usage"
// and "/api/billing/history". The client only reads these; it never encodes or caches them.
// Wire keys are the snake-case forms of the field names; keys a record does not know are
// ignored. Times stay the text the service sent (read them with parseBillingTime()).
// Counts named links... are drebs, one per link.
//
// Each decode() throws DecodingError naming the key path of the first problem. The balance and
// the summary are read leniently as documented on them; everything else is strict.

// The account's balance. Missing or null counts read as 0 and missing or null flags as no; a
// next_expiry that is neither text nor a number, and an alert that is not text, read as absent.
struct BillingBalance
{
    qint64 linksLeft = 0;
    qint64 linksTotal = 0; // the size of the balance that linksLeft counts down
    bool unlimited = false; // the founder plan
    bool paid = false;
    std::optional<QString> nextExpiry; // a number on the wire is milliseconds since 1970
    qint64 heldCount = 0; // saved links waiting for drebs
    std::optional<QString> alert; // "payment_failed", "refunded", "disputed", ...
    qint64 itemCount = 0;
    std::optional<qint64> storeLimit; // absent: no free saving limit applies

    static BillingBalance decode(const QJsonValue &value, const QString &path = {});
    bool operator==(const BillingBalance &) const = default;
};

struct BillingGrant
{
    QString id;
    QString kind; // "welcome", "pack", "year", "founder", ...
    std::optional<qint64> linksTotal; // absent for a grant without a count
    qint64 linksUsed = 0;
    QString startsAt;
    QString expiresAt;

    static BillingGrant decode(const QJsonValue &value, const QString &path = {});
    bool operator==(const BillingGrant &) const = default;
};

// Missing or null grants read as none (each grant present is strict); a missing stored takes the
// balance's itemCount.
struct BillingSummary
{
    BillingBalance balance;
    QList<BillingGrant> grants;
    qint64 stored = 0;
    std::optional<qint64> storeLimit;
    std::optional<bool> renews; // absent counts as renewing

    static BillingSummary decode(const QJsonValue &value, const QString &path = {});
    bool operator==(const BillingSummary &) const = default;
};

struct BillingPurchase
{
    QString kind; // "pack", "year", "founder", ...
    std::optional<qint64> linksTotal;
    qint64 linksUsed = 0;
    QString startsAt;
    QString expiresAt;
    QString status; // "active", "revoked", or another status shown as sent
    std::optional<QString> source; // "dodo" for the outside payments provider
    std::optional<qint64> amount; // in the currency's minor units
    std::optional<QString> currency; // ISO 4217, any letter case
    QString at;

    static BillingPurchase decode(const QJsonValue &value, const QString &path = {});
    bool operator==(const BillingPurchase &) const = default;
};

struct BillingHistory
{
    const QList<BillingPurchase> purchases;

    static BillingHistory decode(const QJsonValue &value, const QString &path = {});
};

struct UsageDay
{
    QString day; // "yyyy-MM-dd"
    qint64 drebed = 0;
    qint64 rereads = 0;
    qint64 reads = 0;
    qint64 searches = 0;

    static UsageDay decode(const QJsonValue &value, const QString &path = {});
    bool operator==(const UsageDay &) const = default;
};

struct UsageTotals
{
    qint64 drebed = 0;
    qint64 rereads = 0;
    qint64 reads = 0;
    qint64 searches = 0;

    static UsageTotals decode(const QJsonValue &value, const QString &path = {});
    bool operator==(const UsageTotals &) const = default;
};

struct UsageAllTime
{
    qint64 saved = 0;
    qint64 drebed = 0;

    static UsageAllTime decode(const QJsonValue &value, const QString &path = {});
    bool operator==(const UsageAllTime &) const = default;
};

// In US dollars.
struct UsageCost
{
    double drebing = 0;
    double reading = 0;
    double search = 0;
    double other = 0;
    double total = 0;

    static UsageCost decode(const QJsonValue &value, const QString &path = {});
    bool operator==(const UsageCost &) const = default;
};

struct BillingUsage
{
    QList<UsageDay> days;
    UsageTotals totals;
    UsageAllTime allTime;
    std::optional<UsageCost> cost;

    static BillingUsage decode(const QJsonValue &value, const QString &path = {});
    bool operator==(const BillingUsage &) const = default;
};

// The grants in the order the plan lists them: kinds other than "year", "pack" and "welcome"
// first, then "year", "pack", "welcome"; equal kinds keep the service's order.
QList<BillingGrant> inGrantOrder(QList<BillingGrant> grants);

} // namespace mavix
