/*
 * Answers the billing requests from the grants, purchases and usage tables, with Plan working out
 * what the grants allow. Buying takes two steps: checkout only checks the request and opens a page
 * under a secret id, while pageOf looks such a page up and grantPurchase books the grant and the
 * purchase. The methods are const because the object holds no state of its own to change; what
 * they write goes to the store. Starting a run over the held items is timed by a stored end time,
 * which also blocks a second run.
 */
#include "billingroutes.h"

#include "itemjson.h"
#include "plan.h"

#include <QJsonArray>

namespace sample {

namespace {

// The query must select the four counts side by side in this order. first is where they begin: 1
// in the daily rows, after the day, and 0 in the sums.
QJsonObject usageCounts(const QSqlQuery &query, int first)
{
    return QJsonObject {{QStringLiteral("drebed"), query.value(first).toLongLong()},
                        {QStringLiteral("rereads"), query.value(first + 1).toLongLong()},
                        {QStringLiteral("reads"), query.value(first + 2).toLongLong()},
                        {QStringLiteral("searches"), query.value(first + 3).toLongLong()}};
}

// The callers here drop the returned text; they call this only to refuse a request with an empty
// client.
QString clientOf(const BodyReader &body)
{
    const QString client = body.text(QStringLiteral("client"));
    if (client.isEmpty())
        throw RequestError(400, QStringLiteral("\"client\" cannot be empty."));
    return client;
}

} // namespace

Reply BillingRoutes::summary() const
{
    const Plan plan(m_context);
    QJsonObject balance {{QStringLiteral("links_left"), plan.linksLeft()},
                         {QStringLiteral("links_total"), plan.linksTotal()},
                         {QStringLiteral("unlimited"), plan.isUnlimited()},
                         {QStringLiteral("paid"), plan.isPaid()},
                         {QStringLiteral("held_count"), plan.heldCount()},
                         {QStringLiteral("item_count"), plan.itemCount()}};
    // Expiry, alert and limit are left out when the plan has none, so a reader must test for the
    // member and not for null.
    if (const auto expiry = plan.nextExpiry())
        balance.insert(QStringLiteral("next_expiry"), *expiry);
    if (const auto alert = plan.alert())
        balance.insert(QStringLiteral("alert"), *alert);
    const std::optional<qint64> limit = plan.storeLimit();
    if (limit)
        balance.insert(QStringLiteral("store_limit"), *limit);

    QJsonArray grants;
    // Only grants that have not expired are listed; one that starts later is included. The times
    // are compared as text, so nowText and the stored times must share one format.
    QSqlQuery rows = m_context.store.run(
        QStringLiteral("SELECT id, kind, links_total, links_used, starts_at, expires_at FROM grants"
                       " WHERE expires_at > ? ORDER BY starts_at"),
        {m_context.nowText()});
    while (rows.next()) {
        QJsonObject grant {{QStringLiteral("id"), rows.value(0).toString()},
                           {QStringLiteral("kind"), rows.value(1).toString()},
                           {QStringLiteral("links_used"), rows.value(3).toLongLong()},
                           {QStringLiteral("starts_at"), rows.value(4).toString()},
                           {QStringLiteral("expires_at"), rows.value(5).toString()}};
        // A grant with NULL as its total is sent without links_total, so it cannot be mistaken for
        // a total of 0.
        if (!rows.value(2).isNull())
            grant.insert(QStringLiteral("links_total"), rows.value(2).toLongLong());
        grants.append(grant);
    }

    QJsonObject answer {{QStringLiteral("balance"), balance},
                        {QStringLiteral("grants"), grants},
                        {QStringLiteral("stored"), plan.itemCount()}};
    if (limit)
        answer.insert(QStringLiteral("store_limit"), *limit);
    // Whether the plan renews is told only while there is a year plan; without one the member is
    // absent, which is not the same as false.
    if (plan.hasYear())
        answer.insert(QStringLiteral("renews"),
                      m_context.store.meta(QStringLiteral("renews"), QStringLiteral("1"))
                          == QLatin1String("1"));
    return Reply::json(answer);
}

Reply BillingRoutes::usage() const
{
    const QDate today = m_context.now().date();
    QJsonArray days;
    // The lower bound is excluded and today is included, which gives exactly usageDays days. If
    // that were 7, on the 10th the range would run from the 4th to the 10th. Days without a row
    // are not filled in.
    QSqlQuery rows = m_context.store.run(
        QStringLiteral("SELECT day, drebed, rereads, reads, searches FROM usage"
                       " WHERE day > ? AND day <= ? ORDER BY day"),
        {today.addDays(-usageDays).toString(Qt::ISODate), today.toString(Qt::ISODate)});
    while (rows.next()) {
        QJsonObject day = usageCounts(rows, 1);
        day.insert(QStringLiteral("day"), rows.value(0).toString());
        days.append(day);
    }
    QSqlQuery sums = m_context.store.run(
        QStringLiteral("SELECT coalesce(sum(drebed), 0), coalesce(sum(rereads), 0),"
                       " coalesce(sum(reads), 0), coalesce(sum(searches), 0) FROM usage"
                       " WHERE day > ? AND day <= ?"),
        {today.addDays(-usageDays).toString(Qt::ISODate), today.toString(Qt::ISODate)});
    // A query of sums without GROUP BY gives one row even when nothing matches, and coalesce turns
    // its NULLs into 0.
    sums.next();
    const QJsonObject totals = usageCounts(sums, 0);

    // The all-time figures are a stored starting count plus what was recorded since the sample
    // data was seeded. A missing starting count reads as 0.
    const qint64 savedBefore = m_context.store.meta(QStringLiteral("allTimeSaved")).toLongLong();
    const qint64 drebedBefore = m_context.store.meta(QStringLiteral("allTimeDrebed")).toLongLong();
    const qint64 savedSince = m_context.store.count(
        QStringLiteral("SELECT count(*) FROM received_saves WHERE received_at > ?"),
        {m_context.store.meta(QStringLiteral("seeded"))});
    // Usage is kept per day, so the seeding time is cut to its first ten characters, the date, and
    // that whole day is counted.
    const qint64 drebedSince = m_context.store.count(
        QStringLiteral("SELECT coalesce(sum(drebed), 0) FROM usage WHERE day >= ?"),
        {m_context.store.meta(QStringLiteral("seeded")).left(10)});

    // A made-up tariff, in dollars, so the cost block has figures that move with the usage.
    const double drebing = totals[u"drebed"].toDouble() * 0.004;
    // Reads and rereads cost the same. With 100 drebed, 50 reads, 10 rereads and 20 searches the
    // parts are 0.40, 0.06 and 0.01, and the fixed 0.02 brings the total to 0.49.
    const double reading = (totals[u"reads"].toDouble() + totals[u"rereads"].toDouble()) * 0.001;
    const double search = totals[u"searches"].toDouble() * 0.0005;
    const double other = 0.02;
    return Reply::json(QJsonObject {
        {QStringLiteral("days"), days},
        {QStringLiteral("totals"), totals},
        {QStringLiteral("all_time"),
         QJsonObject {{QStringLiteral("saved"), savedBefore + savedSince},
                      {QStringLiteral("drebed"), drebedBefore + drebedSince}}},
        {QStringLiteral("cost"),
         QJsonObject {{QStringLiteral("drebing"), drebing},
                      {QStringLiteral("reading"), reading},
                      {QStringLiteral("search"), search},
                      {QStringLiteral("other"), other},
                      {QStringLiteral("total"), drebing + reading + search + other}}},
    });
}

Reply BillingRoutes::history() const
{
    QJsonArray purchases;
    // The link counts and dates come from the grant, so links_used shows the use up to now and not
    // at the time of purchase. A purchase whose grant is missing would not appear.
    QSqlQuery rows = m_context.store.run(QStringLiteral(
        "SELECT p.kind, g.links_total, g.links_used, g.starts_at, g.expires_at, p.status,"
        " p.amount, p.currency, p.at FROM purchases p JOIN grants g ON g.id = p.grant_id"
        " ORDER BY p.at DESC"));
    while (rows.next()) {
        QJsonObject purchase {{QStringLiteral("kind"), rows.value(0).toString()},
                              {QStringLiteral("links_used"), rows.value(2).toLongLong()},
                              {QStringLiteral("starts_at"), rows.value(3).toString()},
                              {QStringLiteral("expires_at"), rows.value(4).toString()},
                              {QStringLiteral("status"), rows.value(5).toString()},
                              {QStringLiteral("amount"), rows.value(6).toLongLong()},
                              {QStringLiteral("currency"), rows.value(7).toString()},
                              {QStringLiteral("at"), rows.value(8).toString()}};
        // The founder plan is granted by the service; everything else came through the
        // payment provider.
        if (rows.value(0).toString() != QLatin1String("founder"))
            purchase.insert(QStringLiteral("source"), QStringLiteral("dodo"));
        if (!rows.value(1).isNull())
            purchase.insert(QStringLiteral("links_total"), rows.value(1).toLongLong());
        purchases.append(purchase);
    }
    return Reply::json(QJsonObject {{QStringLiteral("purchases"), purchases}});
}

// Books nothing and charges nothing; it only returns the address of a new page for the product.
Reply BillingRoutes::checkout(const Request &request) const
{
    const BodyReader body(request.body);
    const QString product = body.text(QStringLiteral("product"));
    clientOf(body);
    if (product != QLatin1String("pack") && product != QLatin1String("year"))
        throw RequestError(400, QStringLiteral("The service sells no such product."));
    // Only a second year is refused. A pack can be bought while a year is running.
    if (product == QLatin1String("year") && Plan(m_context).hasYear())
        throw RequestError(409, QStringLiteral("has_year"));
    return Reply::json(
        QJsonObject {{QStringLiteral("url"), openPage(QStringLiteral("checkout"), product)}});
}

Reply BillingRoutes::portal(const Request &request) const
{
    clientOf(BodyReader(request.body));
    // Any purchase row is enough, whatever its status. With none there is nothing to manage, so no
    // page is opened.
    if (m_context.store.count(QStringLiteral("SELECT count(*) FROM purchases")) == 0)
        throw RequestError(400, QStringLiteral("no_customer"));
    return Reply::json(
        QJsonObject {{QStringLiteral("url"), openPage(QStringLiteral("portal"), {})}});
}

// The order of the checks decides the answer: a running dreb is reported first, then that nothing
// is held, and only then that no links are left.
Reply BillingRoutes::drebAll() const
{
    const QDateTime now = m_context.now();
    // Before the first run there is no stored time to parse, and an invalid time counts as not
    // running. A run is over once its end time is reached; nothing has to clear the entry.
    const QDateTime runningUntil = fromIsoText(m_context.store.meta(QStringLiteral("drebUntil")));
    if (runningUntil.isValid() && runningUntil > now)
        throw RequestError(409, QStringLiteral("A dreb is already running"));
    // Counted before the update, which sets held to 0; afterwards the number for the answer would
    // be lost.
    const qint64 held = Plan(m_context).heldCount();
    if (held == 0)
        return Reply::json(QJsonObject {{QStringLiteral("nothing"), true}});
    // One link left is enough to start, even when more items are held than there are links.
    if (Plan(m_context).linksLeft() == 0 && !Plan(m_context).isUnlimited())
        throw RequestError(402, QStringLiteral("no_links"));

    const QDateTime until = now.addSecs(drebSeconds);
    // Both writes share one end time and one transaction. If the items were released without
    // drebUntil being set, a second run could start during the first.
    m_context.store.transaction([&] {
        // The waiting saves are read when the run ends; any that find no dreb wait again.
        m_context.store.run(
            QStringLiteral("UPDATE items SET held = 0, ready_at = ? WHERE held = 1"),
            {isoText(until)});
        m_context.store.setMeta(QStringLiteral("drebUntil"), isoText(until));
    });
    // 202 because the run has only been accepted; the items become ready at the end time.
    return Reply::json(QJsonObject {{QStringLiteral("started"), held}}, 202);
}

QString BillingRoutes::openPage(const QString &kind, const QString &product) const
{
    // The page's id is its only key, so it is a secret nobody can guess.
    const QString id = newSecret();
    // The last column is the completion time, NULL while the page is open. A page without a
    // product, such as the portal, stores NULL there too.
    m_context.store.run(QStringLiteral("INSERT INTO pages VALUES (?, ?, ?, ?, NULL)"),
                        {id, kind, product.isEmpty() ? QVariant() : product, m_context.nowText()});
    return m_context.origin + u'/' + kind + u'/' + id;
}

// Returns the product and the completion time, each empty when its column is NULL, so an empty
// second text means the page is still open. The kind must match as well: a portal id used on a
// checkout page gives 404.
QPair<QString, QString> BillingRoutes::pageOf(const QString &pageId, const QString &kind) const
{
    QSqlQuery page = m_context.store.run(
        QStringLiteral("SELECT product, completed_at FROM pages WHERE id = ? AND kind = ?"),
        {pageId, kind});
    if (!page.next())
        throw RequestError(404, QStringLiteral("No such page."));
    return {page.value(0).toString(), page.value(1).toString()};
}

// Anything other than year is booked as a pack, so the product has to be checked beforehand, as
// checkout does.
void BillingRoutes::grantPurchase(const QString &product) const
{
    const bool year = product == QLatin1String("year");
    const QDateTime now = m_context.now();
    const QString grantId = newID(QStringLiteral("grt_"));
    // A year gives 2500 links for one year and a pack 1000 links for three months, both with 0
    // used so far. addMonths falls back to the last day of a shorter month, so a pack bought on 30
    // November ends on the last day of February.
    m_context.store.run(QStringLiteral("INSERT INTO grants VALUES (?, ?, ?, 0, ?, ?)"),
                        {grantId, product, year ? 2500 : 1000, isoText(now),
                         isoText(year ? now.addYears(1) : now.addMonths(3))});
    // Carries the grant's id, which history needs to join the two rows.
    m_context.store.run(
        QStringLiteral("INSERT INTO purchases VALUES (?, ?, ?, 'active', ?, 'USD', ?)"),
        {newID(QStringLiteral("pur_")), grantId, product, year ? 1200 : 500, isoText(now)});
    // A new year plan turns renewal on again, even if it was off before; a pack leaves the setting
    // alone.
    if (year)
        m_context.store.setMeta(QStringLiteral("renews"), QStringLiteral("1"));
}

} // namespace sample
