#pragma once

#include "servicecontext.h"

#include <optional>

namespace sample {

// The account's drebs and free saving, computed from the grants and purchases in the store.
// Shared by the billing routes and the item routes that spend drebs.
class Plan
{
public:
    explicit Plan(const ServiceContext &context)
        : m_context(context)
    {
    }

    static constexpr qint64 freeStoreLimit = 1000;

    qint64 linksLeft() const;
    qint64 linksTotal() const;
    bool isPaid() const;
    bool hasYear() const;
    // The founder plan: no limits (a plan state of --plan).
    bool isUnlimited() const;
    // "payment_failed", "refunded", "disputed" when a plan state set one.
    std::optional<QString> alert() const;
    // The saving limit while nothing is paid for (1,000 unless a plan state lowered it); none
    // once something is paid for, and on the founder plan.
    std::optional<qint64> storeLimit() const;
    // Items stored: everything not in the trash.
    qint64 itemCount() const;
    qint64 heldCount() const;
    std::optional<QString> nextExpiry() const;

    // Takes one dreb from the grant that runs out first (none on the founder plan); false when
    // none is left.
    bool spendOne() const;
    // Counts one event of the day's usage: "drebed", "rereads", "reads" or "searches".
    void countUsage(const char *column) const;

private:
    const ServiceContext &m_context;
};

} // namespace sample
