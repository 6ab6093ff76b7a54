/*
 * Works out what the account may still spend and store, from the grants, purchases, items and
 * settings in the store. Each answer is queried afresh, so a dreb taken by spendOne shows in the
 * next linksLeft. Most grant queries share one condition for grants that are running now.
 */
#include "plan.h"

namespace sample {

namespace {

// Has two question marks, so callers bind the current time twice. A grant counts from starts_at up
// to, but not including, expires_at.
const QString liveGrants = QStringLiteral("FROM grants WHERE starts_at <= ? AND expires_at > ?");

} // namespace

// Each grant is floored at 0 before the sum, so an overdrawn one does not eat into another: 120
// used of 100 and 10 used of 50 leave 40, not 20.
qint64 Plan::linksLeft() const
{
    return m_context.store.count(
        QStringLiteral("SELECT coalesce(sum(max(0, links_total - links_used)), 0) ") + liveGrants,
        {m_context.nowText(), m_context.nowText()});
}

qint64 Plan::linksTotal() const
{
    return m_context.store.count(QStringLiteral("SELECT coalesce(sum(links_total), 0) ")
                                     + liveGrants,
                                 {m_context.nowText(), m_context.nowText()});
}

// Does not look at starts_at, so an active purchase counts even before its grant begins.
bool Plan::isPaid() const
{
    return m_context.store.count(QStringLiteral("SELECT count(*) FROM purchases p JOIN grants g"
                                                " ON g.id = p.grant_id WHERE p.status = 'active'"
                                                " AND g.expires_at > ?"),
                                 {m_context.nowText()})
        > 0;
}

bool Plan::hasYear() const
{
    return m_context.store.count(QStringLiteral("SELECT count(*) ") + liveGrants
                                     + QStringLiteral(" AND kind = 'year'"),
                                 {m_context.nowText(), m_context.nowText()})
        > 0;
}

bool Plan::isUnlimited() const
{
    return m_context.store.meta(QStringLiteral("unlimited")) == QLatin1String("1");
}

std::optional<QString> Plan::alert() const
{
    const QString alert = m_context.store.meta(QStringLiteral("alert"));
    return alert.isEmpty() ? std::nullopt : std::optional<QString>(alert);
}

std::optional<qint64> Plan::storeLimit() const
{
    if (isPaid() || isUnlimited())
        return std::nullopt;
    // Set by toLongLong: true when the setting holds a number, such as "200". Missing or other
    // text leaves it false, and the free limit of 1000 applies.
    bool lowered = false;
    const qint64 limit = m_context.store.meta(QStringLiteral("storeLimit")).toLongLong(&lowered);
    return lowered ? limit : freeStoreLimit;
}

qint64 Plan::itemCount() const
{
    return m_context.store.count(
        QStringLiteral("SELECT count(*) FROM items WHERE state <> 'trashed'"));
}

qint64 Plan::heldCount() const
{
    return m_context.store.count(QStringLiteral("SELECT count(*) FROM items WHERE held = 1"));
}

std::optional<QString> Plan::nextExpiry() const
{
    const QVariant expiry
        = m_context.store.value(QStringLiteral("SELECT min(expires_at) ") + liveGrants
                                    + QStringLiteral(" AND links_total > links_used"),
                                {m_context.nowText(), m_context.nowText()});
    // min() over no rows still returns one row holding NULL, so the null check is what catches an
    // account with no usable grant.
    if (expiry.isNull() || !expiry.isValid())
        return std::nullopt;
    return expiry.toString();
}

bool Plan::spendOne() const
{
    if (isUnlimited()) {
        countUsage("drebed");
        return true;
    }
    // The grant that expires soonest is spent first, the same one nextExpiry reports, so less is
    // lost to expiry.
    const QVariant grant = m_context.store.value(
        QStringLiteral("SELECT id ") + liveGrants
            + QStringLiteral(" AND links_total > links_used ORDER BY expires_at LIMIT 1"),
        {m_context.nowText(), m_context.nowText()});
    if (!grant.isValid())
        return false;
    m_context.store.run(
        QStringLiteral("UPDATE grants SET links_used = links_used + 1 WHERE id = ?"), {grant});
    countUsage("drebed");
    return true;
}

void Plan::countUsage(const char *column) const
{
    // The column comes from the callers in this program, never from a request.
    const QString name = QString::fromLatin1(column);
    // The day's first event inserts a row with 1 and later ones add 1 to it. A column name cannot
    // be bound, hence the text replacement.
    m_context.store.run(QStringLiteral("INSERT INTO usage (day, %1) VALUES (?, 1)"
                                       " ON CONFLICT (day) DO UPDATE SET %1 = %1 + 1")
                            .arg(name),
                        {m_context.now().date().toString(Qt::ISODate)});
}

} // namespace sample
