/*
 * Fills one BillingSummary through chained calls, each of which hands a small change to set() and
 * gets the same builder back. Fields that no call names keep the defaults of BillingSummary.
 * Repeating a call overwrites the earlier value, except for grant(), which appends. Reading the
 * result copies what has been built so far, and makeGrant() makes entries for grant().
 */
#pragma once

#include "records/billingrecords.h"

namespace mavix::test {

// Builds a billing summary for plan-text tests: Plan().left(10).total(100).held(3).
class Plan
{
public:
    Plan &left(qint64 n)
    {
        return set([n](BillingSummary &s) { s.balance.linksLeft = n; });
    }
    Plan &total(qint64 n)
    {
        return set([n](BillingSummary &s) { s.balance.linksTotal = n; });
    }
    Plan &held(qint64 n)
    {
        return set([n](BillingSummary &s) { s.balance.heldCount = n; });
    }
    Plan &items(qint64 n)
    {
        return set([n](BillingSummary &s) { s.balance.itemCount = n; });
    }
    Plan &unlimited()
    {
        return set([](BillingSummary &s) { s.balance.unlimited = true; });
    }
    Plan &paid()
    {
        return set([](BillingSummary &s) { s.balance.paid = true; });
    }
    Plan &alert(const QString &a)
    {
        return set([a](BillingSummary &s) { s.balance.alert = a; });
    }
    Plan &expiry(const QString &t)
    {
        return set([t](BillingSummary &s) { s.balance.nextExpiry = t; });
    }
    // The balance's free saving limit.
    Plan &limit(qint64 n)
    {
        return set([n](BillingSummary &s) { s.balance.storeLimit = n; });
    }
    // The summary's own saving figures.
    Plan &stored(qint64 n, std::optional<qint64> limit)
    {
        // Separate from limit(): after limit(50).stored(3, 20) the balance's storeLimit is 50 and
        // the summary's own is 20.
        return set([=](BillingSummary &s) {
            s.stored = n;
            s.storeLimit = limit;
        });
    }
    Plan &renews(bool r)
    {
        return set([r](BillingSummary &s) { s.renews = r; });
    }
    Plan &grant(const BillingGrant &g)
    {
        return set([g](BillingSummary &s) { s.grants.append(g); });
    }

    // Implicit, so that a chain can be passed where a BillingSummary is expected; summary() serves
    // where no conversion takes place, as with auto.
    operator BillingSummary() const { return m_summary; }
    BillingSummary summary() const { return m_summary; }

private:
    template<typename Change>
    Plan &set(Change change)
    {
        change(m_summary);
        return *this;
    }

    BillingSummary m_summary;
};

// The figures are stored as given, without comparing used with total. Grants made without an id
// all share "g".
inline BillingGrant makeGrant(const QString &kind, std::optional<qint64> total, qint64 used,
                              const QString &expiresAt,
                              const QString &startsAt = QStringLiteral("2025-01-01T00:00:00Z"),
                              const QString &id = QStringLiteral("g"))
{
    return BillingGrant {.id = id,
                         .kind = kind,
                         .linksTotal = total,
                         .linksUsed = used,
                         .startsAt = startsAt,
                         .expiresAt = expiresAt};
}

} // namespace mavix::test
