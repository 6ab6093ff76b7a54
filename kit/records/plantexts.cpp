/*
 * Words a billing summary for the Home card, the plan page's next step and the card of the current
 * plan. homeState() and nextStep() each run through a chain of conditions in which the first match
 * returns, so the order of the tests is their priority: unlimited plan, alerts, the free limit,
 * then the drebs left. planCard() instead fills its parts one by one, taking the lines from the
 * grants still running and the figure from the balance. Nothing here reads the clock; callers pass
 * now.
 */
#include "plantexts.h"

#include "billingformat.h"
#include "core/countnoun.h"

#include <algorithm>

namespace mavix {

namespace {

const QString planMiddleDot = QStringLiteral(" \u00B7 ");

const CountNoun dreb {QStringLiteral("dreb"), QStringLiteral("drebs")};

// "250 drebs left"
QString drebsLeft(qint64 left)
{
    return formatCount(left) + QLatin1Char(' ') + dreb.of(left) + QStringLiteral(" left");
}

QString libraryFullText(qint64 limit)
{
    return QStringLiteral("Your library has reached the ") + formatCount(limit)
        + QStringLiteral("-link free limit. Everything is still here and readable; add a Dreb "
                         "Pack or Dreb Yearly to save more.");
}

// "3 items are waiting", the count written plain.
QString waitingText(qint64 held)
{
    static const CountNoun itemIs {QStringLiteral("item is"), QStringLiteral("items are")};
    return QString::number(held) + QLatin1Char(' ') + itemIs.of(held) + QStringLiteral(" waiting");
}

// False when the balance has no limit, so callers may read storeLimit once this is true. Reaching
// the limit exactly counts: 100 items with a limit of 100 is at it.
bool isAtFreeLimit(const BillingBalance &balance)
{
    return balance.storeLimit && balance.itemCount >= *balance.storeLimit;
}

// Few drebs left: at most a tenth of the balance.
bool isRunningLow(const BillingBalance &balance)
{
    // With a total of 250, 25 left is low and 26 is not. The first test keeps an empty balance, 0
    // of 0, from counting as low. A balance used up entirely does count, so callers deal with 0
    // left themselves.
    return balance.linksTotal > 0 && double(balance.linksTotal) * 0.1 >= double(balance.linksLeft);
}

bool hasAlert(const BillingBalance &balance, QLatin1String alert)
{
    return balance.alert && *balance.alert == alert;
}

// Has no action label; the count in drebAll carries the offer instead.
HomeState heldCard(qint64 held)
{
    static const CountNoun linkIs {QStringLiteral("link is"), QStringLiteral("links are")};
    return HomeState {
        .kind = HomeState::Kind::card,
        .text = formatCount(held) + QLatin1Char(' ') + linkIs.of(held)
            + QStringLiteral(" waiting to be drebed"),
        .tone = HomeState::Tone::info,
        .action = std::nullopt,
        .drebAll = held,
    };
}

HomeState card(HomeState::Tone tone, const QString &text, const QString &action)
{
    return HomeState {.kind = HomeState::Kind::card,
                      .text = text,
                      .tone = tone,
                      .action = action,
                      .drebAll = std::nullopt};
}

HomeState quiet(const QString &text)
{
    return HomeState {.kind = HomeState::Kind::quiet,
                      .text = text,
                      .tone = std::nullopt,
                      .action = std::nullopt,
                      .drebAll = std::nullopt};
}

NextStep step(const QString &title, const QString &body, const QList<ProductKey> &actions,
              bool routine = false)
{
    return NextStep {.title = title, .body = body, .actions = actions, .routine = routine};
}

// Grants that run now: with a count, drebs left, and an end that is readable and after now.
QList<BillingGrant> activeGrants(const QList<BillingGrant> &grants, const QDateTime &now)
{
    // visibleGrants() has already dropped the used-up grants but keeps those without a count, so
    // linksTotal is tested again here. A grant that ends exactly at now has ended.
    QList<BillingGrant> active;
    for (const BillingGrant &grant : visibleGrants(grants)) {
        const std::optional<QDateTime> end = parseBillingTime(grant.expiresAt);
        if (grant.linksTotal && end && *end > now)
            active.append(grant);
    }
    // The order matters beyond display: planCard() names the plan after the first grant.
    return inGrantOrder(active);
}

QString grantLine(const BillingGrant &grant, const QDateTime &now, const BillingSummary &summary)
{
    // activeGrants() lets through only grants with a count, so for planCard() the fallback is
    // never used.
    const qint64 left = grantLeft(grant).value_or(0);
    const QString day = formatDay(grant.expiresAt, now);
    QString tail;
    // Without a day to show, the line ends after the amount and its source.
    if (!day.isEmpty()) {
        // Only a "year" grant speaks of renewal, and a missing renews flag is taken as yes; it
        // must be explicitly false to add "won't renew".
        if (grant.kind != QLatin1String("year"))
            tail = planMiddleDot + QStringLiteral("until ") + day;
        else if (summary.renews.value_or(true))
            tail = planMiddleDot + QStringLiteral("renews ") + day;
        else
            tail = planMiddleDot + QStringLiteral("until ") + day + QStringLiteral(", won't renew");
    }
    if (grant.kind == QLatin1String("welcome"))
        return formatCount(left) + QStringLiteral(" welcome ") + dreb.of(left) + tail;
    return formatCount(left) + QStringLiteral(" from ") + kindLabel(grant.kind) + tail;
}

bool hasKind(const QList<BillingGrant> &grants, QLatin1String kind)
{
    return std::any_of(grants.begin(), grants.end(),
                       [kind](const BillingGrant &grant) { return grant.kind == kind; });
}

} // namespace

// None means the grant has no count, which differs from 0 left. The result goes below zero when
// more was used than granted: 100 with 120 used gives -20.
std::optional<qint64> grantLeft(const BillingGrant &grant)
{
    if (!grant.linksTotal)
        return std::nullopt;
    return *grant.linksTotal - grant.linksUsed;
}

QList<BillingGrant> visibleGrants(const QList<BillingGrant> &grants)
{
    QList<BillingGrant> visible;
    for (const BillingGrant &grant : grants) {
        const std::optional<qint64> left = grantLeft(grant);
        // Keeps a grant without a count, since nothing shows it is used up; one with 0 or fewer
        // left is dropped.
        if (!left || *left > 0)
            visible.append(grant);
    }
    return visible;
}

// Picks the one state to show. dismissedHeld is compared with the current number of waiting links,
// so it hides the offer only while that number stays the same: dismissed at 12, the card is back
// at 13.
HomeState homeState(const BillingSummary &summary, const QDateTime &now,
                    std::optional<qint64> dismissedHeld)
{
    const BillingBalance &b = summary.balance;
    const qint64 held = b.heldCount;
    const qint64 left = b.linksLeft;
    // The offer needs drebs to spend, from the balance or an unlimited plan.
    const bool showHeld
        = held > 0 && (left > 0 || b.unlimited) && (!dismissedHeld || *dismissedHeld != held);

    // Tested first, so an unlimited plan shows no alert, limit or low balance.
    if (b.unlimited)
        return showHeld ? heldCard(held) : quiet(QStringLiteral("Founder plan"));
    // An alert outranks the waiting links, so their offer stays hidden while one of these three is
    // set. This is the only card with the warn tone.
    if (hasAlert(b, QLatin1String("payment_failed")))
        return card(HomeState::Tone::warn,
                    QStringLiteral("Your renewal didn't go through. Your library stays as it is "
                                   "until it's sorted."),
                    QStringLiteral("Fix payment"));
    if (hasAlert(b, QLatin1String("refunded")))
        return card(HomeState::Tone::info, QStringLiteral("Your payment was refunded."),
                    QStringLiteral("See your plan"));
    if (hasAlert(b, QLatin1String("disputed")))
        return card(HomeState::Tone::info, QStringLiteral("A payment of yours is being disputed."),
                    QStringLiteral("See your plan"));
    if (isAtFreeLimit(b))
        return card(HomeState::Tone::info, libraryFullText(*b.storeLimit),
                    QStringLiteral("See your plan"));
    // Ignores dismissedHeld: a dismissed offer does not silence the notice that drebs have run
    // out.
    if (held > 0 && left <= 0)
        return card(HomeState::Tone::info,
                    QStringLiteral("You're out of drebs, and ") + waitingText(held)
                        + QStringLiteral(" to be drebed. Dreb Yearly covers everyday saving; a "
                                         "Dreb Pack catches up big imports."),
                    QStringLiteral("Get more drebs"));
    if (showHeld)
        return heldCard(held);
    // With 0 left and nothing waiting, isRunningLow() may still be true; the extra test sends that
    // case on to the quiet line.
    if (left > 0 && isRunningLow(b))
        return card(HomeState::Tone::info,
                    QStringLiteral("Only ") + formatCount(left) + QLatin1Char(' ') + dreb.of(left)
                        + QStringLiteral(" left."),
                    QStringLiteral("Get more drebs"));

    QString line = drebsLeft(left);
    const QString day = formatDay(b.nextExpiry, now);
    if (!day.isEmpty())
        line += planMiddleDot + QStringLiteral("until ") + day;
    return quiet(line);
}

// Follows the same priorities as homeState(), but always has a step to give and knows no
// dismissal.
NextStep nextStep(const BillingSummary &summary, const QDateTime &now)
{
    const BillingBalance &b = summary.balance;
    const qint64 held = b.heldCount;
    const qint64 left = b.linksLeft;
    const QList<ProductKey> buy {ProductKey::pack, ProductKey::year};
    // The portal is added only for a paid balance. The refund, dispute and free-limit steps use
    // the plain buy list whatever paid says.
    const QList<ProductKey> offered
        = b.paid ? QList<ProductKey> {ProductKey::pack, ProductKey::year, ProductKey::portal} : buy;
    const QString again
        = QStringLiteral("Add a Dreb Pack or Dreb Yearly whenever you want drebs again.");

    if (b.unlimited)
        return step(QStringLiteral("Founder plan, unlimited"),
                    QStringLiteral("Saving and reading have no limit on your library."), {});
    if (hasAlert(b, QLatin1String("payment_failed")))
        return step(QStringLiteral("Your renewal didn't go through"),
                    QStringLiteral("Update your payment details and your plan carries on. Your "
                                   "library stays as it is meanwhile."),
                    {ProductKey::portal});
    if (hasAlert(b, QLatin1String("refunded")))
        return step(QStringLiteral("Your payment was refunded"), again, buy);
    if (hasAlert(b, QLatin1String("disputed")))
        return step(QStringLiteral("A payment is being disputed"), again, buy);
    // Both titles come from one test: with a limit of 100, 100 items is "At" and 105 is "Over".
    if (isAtFreeLimit(b))
        return step(b.itemCount == *b.storeLimit ? QStringLiteral("At the free limit")
                                                 : QStringLiteral("Over the free limit"),
                    libraryFullText(*b.storeLimit), buy);
    // Taken with or without waiting links, which only change the body. Every step below can
    // therefore count on at least one dreb left.
    if (left <= 0) {
        const QString body = held > 0
            ? waitingText(held)
                + QStringLiteral(" to be drebed. Add a Dreb Pack or Dreb Yearly, then choose "
                                 "Dreb all.")
            : QStringLiteral("Add a Dreb Pack or Dreb Yearly when you want the librarian to "
                             "read more.");
        return step(QStringLiteral("You're out of drebs"), body, offered);
    }
    if (isRunningLow(b))
        return step(drebsLeft(left),
                    QStringLiteral("That's nearly all of them. Add a Dreb Pack or Dreb Yearly "
                                   "before you run out."),
                    offered);
    // From here on nothing is pressing, so both remaining steps are marked routine; the offers are
    // still shown.
    if (b.paid) {
        const QString day = formatDay(b.nextExpiry, now);
        return step(drebsLeft(left),
                    day.isEmpty() ? QStringLiteral("Plenty for now.")
                                  : QStringLiteral("They last until ") + day + QLatin1Char('.'),
                    offered, true);
    }
    return step(drebsLeft(left), FREE_TIER_LINE, buy, true);
}

PlanCard planCard(const BillingSummary &summary, const QDateTime &now)
{
    const BillingBalance &b = summary.balance;
    // Returns before the grants are looked at, so an unlimited plan lists no lines even if it has
    // grants.
    if (b.unlimited)
        return PlanCard {
            .kind = QStringLiteral("founder"),
            .name = kindLabel(QStringLiteral("founder")),
            .figure = QStringLiteral("Unlimited drebs"),
            .lines = {},
            .storage = QStringLiteral("Unlimited saved links"),
        };

    const QList<BillingGrant> active = activeGrants(summary.grants, now);
    PlanCard result;
    for (const BillingGrant &grant : active)
        result.lines.append(grantLine(grant, now, summary));

    // The leading grant gives kind and name, and first() needs a non-empty list, so the empty case
    // is settled here.
    if (active.isEmpty()) {
        result.kind = QStringLiteral("none");
        result.name = QStringLiteral("No active plan");
    } else {
        result.kind = active.first().kind;
        result.name = result.kind == QLatin1String("welcome") ? QStringLiteral("Welcome drebs only")
                                                              : kindLabel(result.kind);
    }

    // A paid balance is tested before the free limit, so it never shows the text about a full
    // library. Yearly wins over a pack whichever grant leads. The last wording covers a balance
    // marked paid with neither kind among the active grants, for example when a grant's end cannot
    // be read.
    if (b.paid) {
        if (hasKind(active, QLatin1String("year")))
            result.storage = QStringLiteral("Unlimited saved links while Dreb Yearly is active");
        else if (hasKind(active, QLatin1String("pack")))
            result.storage = QStringLiteral("Unlimited saved links while your Dreb Pack is active");
        else
            result.storage = QStringLiteral("Unlimited saved links while a plan is active");
    } else if (isAtFreeLimit(b)) {
        result.storage = libraryFullText(*b.storeLimit);
    } else {
        result.storage = savedLine(summary.stored, summary.storeLimit);
    }

    // Comes from the balance and not from adding up the lines, so the two are not forced to agree.
    result.figure = drebsLeft(b.linksLeft);
    return result;
}

} // namespace mavix
