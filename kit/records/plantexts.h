#pragma once

#include "billingrecords.h"
#include "planstates.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mavix {

// What the plan page, the Home billing card and the settings say about the plan, computed from
// the billing summary. English only; pure functions that may run on any thread. "now" is the
// current time; days are written by formatDay() and numbers by formatCount() (billingformat.h).

inline const QString FREE_TIER_LINE
    = QStringLiteral("Saving is free up to 1,000 links.\n"
                     "Drebs: 100 free to start, then a Dreb Pack or Dreb Yearly.");
inline const QString DREB_TIP = QStringLiteral(
    "Drebs are what the AI librarian uses: one dreb reads, drebs and files one link.");
inline const QString LINK_TIP
    = QStringLiteral("Links are the bookmarks you save. Saving is free up to 1,000 links; "
                     "unlimited while a plan is active.");
inline const QString GET_MORE_LINE
    = QStringLiteral("Most people only need Dreb Yearly. Bringing in a big import? Add a Dreb "
                     "Pack to get it all drebed.");
inline const QString FINE_PRINT
    = QStringLiteral("Prices exclude tax, which is added at checkout. Full refund within 14 days "
                     "if you've used under 100 drebs; pro-rated after that.");

// Drebs left in the grant; none for a grant without a count.
std::optional<qint64> grantLeft(const BillingGrant &grant);

// The grants that still count, in order: those without a count and those with drebs left.
QList<BillingGrant> visibleGrants(const QList<BillingGrant> &grants);

// The Home billing card. dismissedHeld is the held count the person last dismissed, if any.
HomeState homeState(const BillingSummary &summary, const QDateTime &now,
                    std::optional<qint64> dismissedHeld);

// The plan page's "what to do next" block.
NextStep nextStep(const BillingSummary &summary, const QDateTime &now);

// The plan page's card of the current plan, with one line per active grant.
PlanCard planCard(const BillingSummary &summary, const QDateTime &now);

} // namespace mavix
