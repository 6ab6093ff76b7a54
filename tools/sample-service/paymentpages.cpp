// The local pages that stand in for the payments provider's checkout and portal.

#include "billingroutes.h"

#include <QJsonArray>

namespace sample {

namespace {

// The texts shown for one product, held unescaped; the pages escape them when they build their
// HTML.
struct Offer
{
    QString name;
    QString price;
    QString amount;
};

// Anything other than "year" is treated as the pack, so a new product needs its own branch here or
// it will be shown with the pack's name and price.
Offer offerOf(const QString &product)
{
    if (product == QLatin1String("year"))
        return {QStringLiteral("Dreb Yearly"), QStringLiteral("$12/yr"),
                QStringLiteral("2,500 drebs every year")};
    return {QStringLiteral("Dreb Pack"), QStringLiteral("$5"), QStringLiteral("1,000 drebs")};
}

// A whole page; title and every text inside body are escaped by the callers or here.
QString page(const QString &title, const QString &body, const QString &returnTo = {})
{
    // With an address to return to, the browser moves on by itself after one second; without one
    // the page stays.
    const QString refresh = returnTo.isEmpty()
        ? QString()
        : QStringLiteral("<meta http-equiv=\"refresh\" content=\"1;url=%1\">")
              .arg(htmlEscaped(returnTo));
    // The three texts go in with one arg() call, which replaces them in a single pass. Chained
    // calls would also replace a "%2" or "%3" that happened to be in an earlier text.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">%1"
               "<title>%2</title><style>"
               "body{font-family:sans-serif;max-width:32rem;margin:4rem auto;padding:0 1rem;"
               "color:#1d1d1f}h1{font-size:1.5rem}.box{border:1px solid #ccc;border-radius:12px;"
               "padding:1.5rem}button,a.button{display:inline-block;font-size:1rem;padding:.6rem "
               "1.2rem;border:0;border-radius:8px;background:#3b5bdb;color:#fff;"
               "text-decoration:none;cursor:pointer}.note{color:#666;font-size:.9rem}"
               "</style></head><body><p class=\"note\">Sample payments: nothing is charged.</p>"
               "<div class=\"box\">%3</div></body></html>")
        .arg(refresh, htmlEscaped(title), body);
}

QString returnLink(const QString &address, const QString &label)
{
    return QStringLiteral("<p><a class=\"button\" href=\"%1\">%2</a></p>")
        .arg(htmlEscaped(address), htmlEscaped(label));
}

const QString checkoutDone = QStringLiteral("mavix://plan?checkout=done");
const QString portalDone = QStringLiteral("mavix://plan?checkout=portal");

} // namespace

// A checkout that is already completed gets a page without the pay button. Otherwise the form
// posts to the address ending in "/complete", with the same page id.
Reply BillingRoutes::checkoutPage(const QString &pageId) const
{
    const auto [product, completedAt] = pageOf(pageId, QStringLiteral("checkout"));
    const Offer offer = offerOf(product);
    if (!completedAt.isEmpty())
        return Reply::html(page(offer.name,
                                QStringLiteral("<h1>Already paid</h1>")
                                    + returnLink(checkoutDone, QStringLiteral("Back to Mavix"))));
    const QString body = QStringLiteral("<h1>%1</h1><p>%2 for %3.</p>"
                                        "<form method=\"post\" action=\"/checkout/%4/complete\">"
                                        "<button type=\"submit\">Pay %3</button></form>")
                             .arg(htmlEscaped(offer.name), htmlEscaped(offer.amount),
                                  htmlEscaped(offer.price), htmlEscaped(pageId));
    return Reply::html(page(QStringLiteral("Checkout: ") + offer.name, body));
}

// May be repeated without harm: the purchase is granted only while completed_at is empty, so
// reloading the page says thank you again but adds no second grant.
Reply BillingRoutes::completeCheckout(const QString &pageId) const
{
    const auto [product, completedAt] = pageOf(pageId, QStringLiteral("checkout"));
    const Offer offer = offerOf(product);
    if (completedAt.isEmpty()) {
        // The grant and the completion mark are saved together. If the grant were kept without the
        // mark, the next post would grant the purchase again.
        m_context.store.transaction([&] {
            grantPurchase(product);
            m_context.store.run(QStringLiteral("UPDATE pages SET completed_at = ? WHERE id = ?"),
                                {m_context.nowText(), pageId});
        });
    }
    const QString body = QStringLiteral("<h1>Thank you</h1><p>%1 is on your plan.</p>")
                             .arg(htmlEscaped(offer.amount))
        + returnLink(checkoutDone, QStringLiteral("Back to Mavix"));
    // Passing the address here as well adds the automatic return; the link in the body serves
    // browsers that ignore the refresh.
    return Reply::html(page(QStringLiteral("Paid"), body, checkoutDone));
}

Reply BillingRoutes::portalPage(const QString &pageId) const
{
    // The result is not used, because the list below shows the account's purchases whatever the
    // page id.
    pageOf(pageId, QStringLiteral("portal"));
    QString rows;
    QSqlQuery purchases
        = m_context.store.run(QStringLiteral("SELECT kind, at FROM purchases ORDER BY at DESC"));
    // Ten characters are the date of an ISO time: "2025-03-09T10:15:00Z" becomes "2025-03-09".
    // Without purchases the list is simply empty.
    while (purchases.next())
        rows += QStringLiteral("<li>%1, %2</li>")
                    .arg(htmlEscaped(offerOf(purchases.value(0).toString()).name),
                         htmlEscaped(purchases.value(1).toString().left(10)));
    const QString body = QStringLiteral("<h1>Your payments</h1><ul>%1</ul>").arg(rows)
        + returnLink(portalDone, QStringLiteral("Back to Mavix"));
    return Reply::html(page(QStringLiteral("Payments portal"), body));
}

} // namespace sample
