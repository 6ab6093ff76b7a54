/*
 * Fills the account's grants, purchases and plan flags with one of a fixed set of plan scenarios.
 * A static table pairs each name with a function that takes a Writer, and the Writer turns day
 * offsets into rows dated around a given moment, so a scenario looks the same whenever it is
 * applied. apply() finds the name, clears the earlier rows and flags, then runs the function, all
 * within one store transaction, so a statement that throws brings the earlier plan back. A new
 * scenario needs just a new table entry, because names() reads the same table.
 */
#include "planstates.h"

#include <QHash>

#include <functional>
#include <optional>

namespace sample {

namespace {

// The plan flags a state may set in the meta table; apply() clears them all first.
const QStringList planFlags {QStringLiteral("unlimited"), QStringLiteral("alert"),
                             QStringLiteral("storeLimit"), QStringLiteral("renews")};

// Keeps a reference to the store, so it must not outlive it; apply() makes one as a temporary for
// a single call. The time is held once, so every row of a scenario counts its days from the same
// moment.
struct Writer
{
    const SampleStore &store;
    const QDateTime now;

    // The insert names no columns, so the values must follow the column order of the grants table.
    // An empty total is stored as a NULL in links_total. The new id is returned so that purchase()
    // can point at the grant.
    QString grant(const QString &kind, std::optional<qint64> total, qint64 used, int startDays,
                  const QDateTime &end) const
    {
        const QString id = newID(QStringLiteral("grt_"));
        store.run(QStringLiteral("INSERT INTO grants VALUES (?, ?, ?, ?, ?, ?)"),
                  {id, kind, total ? QVariant(*total) : QVariant(QMetaType(QMetaType::LongLong)),
                   used, isoText(now.addDays(startDays)), isoText(end)});
        return id;
    }
    // Both offsets count from now and negative ones lie in the past: -60 and 305 give a grant of
    // 365 days with 305 left.
    QString grant(const QString &kind, qint64 total, qint64 used, int startDays, int endDays) const
    {
        // The QDateTime as last argument selects the other overload, so this does not call itself.
        return grant(kind, total, used, startDays, now.addDays(endDays));
    }
    void purchase(const QString &grantId, const QString &kind, const QString &status, qint64 amount,
                  const QString &currency, int atDays) const
    {
        store.run(QStringLiteral("INSERT INTO purchases VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {newID(QStringLiteral("pur_")), grantId, kind, status, amount, currency,
                   isoText(now.addDays(atDays))});
    }
    // The window of 365 days is still open for 65 more, so what is left depends on used alone: 61
    // leaves 39, and 100 leaves none.
    void welcome(qint64 used) const { grant(QStringLiteral("welcome"), 100, used, -300, 65); }

    // Dreb Yearly bought two months ago and a Dreb Pack three weeks ago, over a spent welcome
    // grant; an older pack in euros has run out.
    void paid() const
    {
        welcome(100);
        // Open grants hold 2500 - 420 = 2080 here and 1000 - 200 = 800 in the newer pack, 2880 in
        // all. Each purchase takes the start day of its grant.
        const QString year = grant(QStringLiteral("year"), 2500, 420, -60, 305);
        purchase(year, QStringLiteral("year"), QStringLiteral("active"), 1200,
                 QStringLiteral("USD"), -60);
        const QString pack = grant(QStringLiteral("pack"), 1000, 200, -21, 70);
        purchase(pack, QStringLiteral("pack"), QStringLiteral("active"), 500, QStringLiteral("USD"),
                 -21);
        // Both spent and past its end, which was 110 days ago, so it only adds to the history.
        const QString old = grant(QStringLiteral("pack"), 1000, 1000, -200, -110);
        purchase(old, QStringLiteral("pack"), QStringLiteral("active"), 500, QStringLiteral("eur"),
                 -200);
        store.setMeta(QStringLiteral("renews"), QStringLiteral("1"));
    }
    // A pack bought last week whose payment came back with `status`, under `alert`.
    void troubled(const QString &status, const QString &alert) const
    {
        welcome(61);
        // The end lies one day back, so the 1000 unused links belong to an expired grant and only
        // the 39 of the welcome grant remain.
        const QString pack = grant(QStringLiteral("pack"), 1000, 0, -7, -1);
        purchase(pack, QStringLiteral("pack"), status, 500, QStringLiteral("USD"), -7);
        store.setMeta(QStringLiteral("alert"), alert);
    }
};

using StateWriter = std::function<void(const Writer &)>;

// Built on the first call and shared afterwards. The functions capture nothing and reach the store
// only through the Writer they are given, so the table can outlive any store.
const QList<QPair<QString, StateWriter>> &stateTable()
{
    static const QList<QPair<QString, StateWriter>> table {
        // The seed's plan: welcome drebs only, 39 of 100 left.
        {QStringLiteral("free"),
         [](const Writer &w) {
             w.welcome(61);
         }},
        {QStringLiteral("low"),
         [](const Writer &w) {
             w.welcome(95);
         }},
        {QStringLiteral("out"),
         [](const Writer &w) {
             w.welcome(100);
         }},
        // The free saving limit lowered to the library's size.
        {QStringLiteral("full"),
         [](const Writer &w) {
             w.welcome(61);
             // Counted when the plan is applied, with trashed items left out. The limit stays at
             // that number if items are added or trashed later.
             const qint64 items = w.store.count(
                 QStringLiteral("SELECT count(*) FROM items WHERE state <> 'trashed'"));
             w.store.setMeta(QStringLiteral("storeLimit"), QString::number(items));
         }},
        {QStringLiteral("paid"),
         [](const Writer &w) {
             w.paid();
         }},
        {QStringLiteral("ending"),
         [](const Writer &w) {
             w.paid();
             // Must follow paid(), which writes "1" to the same key; in the other order the plan
             // would end up renewing.
             w.store.setMeta(QStringLiteral("renews"), QStringLiteral("0"));
         }},
        // Granted by the service, not bought through the payment provider.
        {QStringLiteral("founder"),
         [](const Writer &w) {
             // No total is given, so links_total is NULL. The expires_at column refuses NULL,
             // hence an end date far ahead.
             const QString founder = w.grant(QStringLiteral("founder"), std::nullopt, 0, -400,
                                             QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC));
             w.purchase(founder, QStringLiteral("founder"), QStringLiteral("active"), 0,
                        QStringLiteral("USD"), -400);
             w.store.setMeta(QStringLiteral("unlimited"), QStringLiteral("1"));
         }},
        {QStringLiteral("payment-failed"),
         [](const Writer &w) {
             w.paid();
             w.store.setMeta(QStringLiteral("alert"), QStringLiteral("payment_failed"));
         }},
        {QStringLiteral("refunded"),
         [](const Writer &w) {
             // The purchase status and the alert are separate values: here the purchase says
             // "revoked" while the alert says "refunded".
             w.troubled(QStringLiteral("revoked"), QStringLiteral("refunded"));
         }},
        {QStringLiteral("disputed"),
         [](const Writer &w) {
             w.troubled(QStringLiteral("disputed"), QStringLiteral("disputed"));
         }},
    };
    return table;
}

} // namespace

QStringList PlanStates::names()
{
    QStringList all;
    for (const auto &[name, writer] : stateTable())
        all.append(name);
    return all;
}

bool PlanStates::apply(const SampleStore &store, const QDateTime &now, const QString &name)
{
    // The name must match exactly, case included. The loop ends without touching the store when
    // none does.
    for (const auto &[known, writer] : stateTable()) {
        if (known != name)
            continue;
        store.transaction([&] {
            store.run(QStringLiteral("DELETE FROM purchases"));
            store.run(QStringLiteral("DELETE FROM grants"));
            // A scenario sets only the flags it needs, so going from "founder" to "free" without
            // this would leave "unlimited" set. Other meta keys, such as the schema version, are
            // kept.
            for (const QString &flag : planFlags)
                store.run(QStringLiteral("DELETE FROM meta WHERE key = ?"), {flag});
            writer(Writer {store, now});
        });
        return true;
    }
    return false;
}

} // namespace sample
