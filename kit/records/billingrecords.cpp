/*
 * Decodes the billing answers from JSON into plain records and sorts grants for display. Each
 * decode wraps its value and key path in a JsonReader, and nested records get the path extended by
 * their key, so an error points at the exact place. The balance fills gaps with defaults, and two
 * helpers read its loosely typed fields straight from the object. The summary decodes its balance
 * first, because a later field falls back on it.
 */
#include "billingrecords.h"

#include "jsonreader.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace mavix {

namespace {

// The instants whose ISO text has a four-digit year: 0001-01-01 to 9999-12-31, in milliseconds
// since 1970.
constexpr double earliestWrittenMSecs = -62135596800000.0;
// Both limits are whole numbers well below 2^53, so a double holds them exactly and the comparison
// is not blurred at the ends.
constexpr double latestWrittenMSecs = 253402300799999.0;

// next_expiry: text as sent, or a number of milliseconds since 1970 written as ISO 8601 in UTC
// with three fraction digits. Anything else (or a number too far out to write) is absent.
std::optional<QString> lenientExpiry(const JsonReader &reader)
{
    // Taken from the object directly, so an unexpected type can be treated as absent here. A
    // missing key gives an undefined value, which is neither text nor number.
    const QJsonValue value = reader.object().value(QStringLiteral("next_expiry"));
    if (value.isString())
        return value.toString();
    if (!value.isDouble())
        return std::nullopt;
    // Fractions go down, also before 1970: -1.5 becomes -2.
    const double msecs = std::floor(value.toDouble());
    // Checked before the cast below, since converting a double outside the range of qint64 is
    // undefined behaviour.
    if (!std::isfinite(msecs) || msecs < earliestWrittenMSecs || msecs > latestWrittenMSecs)
        return std::nullopt;
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs), Qt::UTC);
    // 1741168800000 becomes "2025-03-05T10:00:00.000Z", a form that parseBillingTime() reads, so
    // both wire forms end up as text for the same reader.
    return instant.toString(Qt::ISODateWithMs);
}

std::optional<QString> lenientText(const JsonReader &reader, QStringView key)
{
    // Any other type reads as absent, but an empty text is kept as a present value.
    const QJsonValue value = reader.object().value(key);
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

int grantRank(const QString &kind)
{
    if (kind == QLatin1String("year"))
        return 1;
    if (kind == QLatin1String("pack"))
        return 2;
    if (kind == QLatin1String("welcome"))
        return 3;
    // Unknown kinds share rank 0 with "founder", so a kind added by the service later is listed at
    // the front.
    return 0;
}

} // namespace

BillingBalance BillingBalance::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    BillingBalance balance;
    balance.linksLeft = r.optionalInteger(u"links_left").value_or(0);
    balance.linksTotal = r.optionalInteger(u"links_total").value_or(0);
    balance.unlimited = r.optionalBoolean(u"unlimited").value_or(false);
    balance.paid = r.optionalBoolean(u"paid").value_or(false);
    balance.nextExpiry = lenientExpiry(r);
    balance.heldCount = r.optionalInteger(u"held_count").value_or(0);
    balance.alert = lenientText(r, u"alert");
    balance.itemCount = r.optionalInteger(u"item_count").value_or(0);
    // Left optional, unlike the counts above: a default of 0 would read as a limit of zero links
    // instead of no limit.
    balance.storeLimit = r.optionalInteger(u"store_limit");
    return balance;
}

BillingGrant BillingGrant::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // Initialisers run in the order written, so the earliest bad field is the one reported. C++20
    // also requires them to follow the order of the struct's fields.
    return BillingGrant {
        .id = r.string(u"id"),
        .kind = r.string(u"kind"),
        .linksTotal = r.optionalInteger(u"links_total"),
        .linksUsed = r.integer(u"links_used"),
        .startsAt = r.string(u"starts_at"),
        .expiresAt = r.string(u"expires_at"),
    };
}

BillingSummary BillingSummary::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    BillingSummary summary;
    // A missing balance is passed on as an undefined value under its own path, leaving the verdict
    // to the balance's decode.
    summary.balance = BillingBalance::decode(r.object().value(u"balance"), r.pathOf(u"balance"));
    summary.grants
        = r.optionalList(u"grants", BillingGrant::decode).value_or(QList<BillingGrant> {});
    // Needs the balance decoded above. With item_count 12 and no stored the result is 12, while a
    // stored of 0 that was sent stays 0.
    summary.stored = r.optionalInteger(u"stored").value_or(summary.balance.itemCount);
    // Read from the summary's own key, with no fallback to the limit inside the balance; the two
    // may differ.
    summary.storeLimit = r.optionalInteger(u"store_limit");
    summary.renews = r.optionalBoolean(u"renews");
    return summary;
}

BillingPurchase BillingPurchase::decode(const QJsonValue &value, const QString &path)
{
    // Amount and currency are read independently, so one can be present without the other;
    // formatAmount() gives an empty text then.
    const JsonReader r(value, path);
    return BillingPurchase {
        .kind = r.string(u"kind"),
        .linksTotal = r.optionalInteger(u"links_total"),
        .linksUsed = r.integer(u"links_used"),
        .startsAt = r.string(u"starts_at"),
        .expiresAt = r.string(u"expires_at"),
        .status = r.string(u"status"),
        .source = r.optionalString(u"source"),
        .amount = r.optionalInteger(u"amount"),
        .currency = r.optionalString(u"currency"),
        .at = r.string(u"at"),
    };
}

BillingHistory BillingHistory::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // The list is const in the record, so it has to be set in this initialiser and cannot be
    // filled in afterwards.
    return BillingHistory {.purchases = r.list(u"purchases", BillingPurchase::decode)};
}

UsageDay UsageDay::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return UsageDay {
        .day = r.string(u"day"),
        .drebed = r.integer(u"drebed"),
        .rereads = r.integer(u"rereads"),
        .reads = r.integer(u"reads"),
        .searches = r.integer(u"searches"),
    };
}

UsageTotals UsageTotals::decode(const QJsonValue &value, const QString &path)
{
    // The totals are taken as sent and not checked against the sum of the days.
    const JsonReader r(value, path);
    return UsageTotals {
        .drebed = r.integer(u"drebed"),
        .rereads = r.integer(u"rereads"),
        .reads = r.integer(u"reads"),
        .searches = r.integer(u"searches"),
    };
}

UsageAllTime UsageAllTime::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return UsageAllTime {.saved = r.integer(u"saved"), .drebed = r.integer(u"drebed")};
}

UsageCost UsageCost::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    return UsageCost {
        .drebing = r.number(u"drebing"),
        .reading = r.number(u"reading"),
        .search = r.number(u"search"),
        .other = r.number(u"other"),
        .total = r.number(u"total"),
    };
}

BillingUsage BillingUsage::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    BillingUsage usage;
    usage.days = r.list(u"days", UsageDay::decode);
    usage.totals = UsageTotals::decode(r.object().value(u"totals"), r.pathOf(u"totals"));
    usage.allTime = UsageAllTime::decode(r.object().value(u"all_time"), r.pathOf(u"all_time"));
    // Tested first because the decode of a cost is strict. Missing or null leaves the cost empty;
    // a cost that is present but malformed still throws.
    if (!r.isNullOrMissing(u"cost"))
        usage.cost = UsageCost::decode(r.object().value(u"cost"), r.pathOf(u"cost"));
    return usage;
}

QList<BillingGrant> inGrantOrder(QList<BillingGrant> grants)
{
    // The sort must be stable, as equal ranks keep the service's order, including different kinds
    // that share rank 0. Welcome, pack, founder, year (ranks 3, 2, 0, 1) becomes founder, year,
    // pack, welcome. The list came by value, so the caller's own is not reordered.
    std::stable_sort(grants.begin(), grants.end(),
                     [](const BillingGrant &a, const BillingGrant &b) {
                         return grantRank(a.kind) < grantRank(b.kind);
                     });
    return grants;
}

} // namespace mavix
