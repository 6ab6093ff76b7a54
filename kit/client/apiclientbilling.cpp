// Billing endpoints of APIClient: the plan's figures, the payment pages and processing every
// waiting save at once.

#include "apiclient.h"

#include "client/billingerrortext.h"
#include "core/countnoun.h"
#include "records/billingformat.h"
#include "records/webaddress.h"

namespace mavix {

namespace {

// The address answer of checkout and portal: {"url": "..."}.
QString decodeAddress(const QJsonValue &value, const QString &path)
{
    return JsonReader(value, path).string(u"url");
}

// The dreb-all answer: {"nothing": true} when no save was waiting.
bool decodeNothingWaiting(const QJsonValue &value, const QString &path)
{
    return JsonReader(value, path).optionalBoolean(u"nothing").value_or(false);
}

QString drebbingText(qint64 count)
{
    static const CountNoun link {QStringLiteral("link"), QStringLiteral("links")};
    return QStringLiteral("Drebing ") + formatCount(count) + QLatin1Char(' ') + link.of(count)
        + QChar(0x2026);
}

QString drebFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        if (error.status() == 409)
            return QStringLiteral("A dreb is already running");
    } catch (...) {
    }
    return billingText(failure);
}

QList<BillingPurchase> decodePurchases(const QJsonValue &value, const QString &path)
{
    return BillingHistory::decode(value, path).purchases;
}

} // namespace

QCoro::Task<BillingSummary> APIClient::billingSummary(std::stop_token stop)
{
    co_return co_await get(QStringLiteral("/api/billing/summary"), {}, &BillingSummary::decode,
                           std::move(stop));
}

QCoro::Task<BillingUsage> APIClient::billingUsage(std::stop_token stop)
{
    co_return co_await get(QStringLiteral("/api/billing/usage"), {}, &BillingUsage::decode,
                           std::move(stop));
}

QCoro::Task<QList<BillingPurchase>> APIClient::billingHistory(std::stop_token stop)
{
    co_return co_await get(QStringLiteral("/api/billing/history"), {}, &decodePurchases,
                           std::move(stop));
}

QCoro::Task<QUrl> APIClient::billingCheckout(QString product, QString client, std::stop_token stop)
{
    const QJsonObject body {{QStringLiteral("product"), product},
                            {QStringLiteral("client"), client}};
    co_return co_await postForURL(QStringLiteral("/api/billing/checkout"), body, std::move(stop));
}

QCoro::Task<QUrl> APIClient::billingPortal(QString client, std::stop_token stop)
{
    const QJsonObject body {{QStringLiteral("client"), client}};
    co_return co_await postForURL(QStringLiteral("/api/billing/portal"), body, std::move(stop));
}

QCoro::Task<QString> APIClient::drebAll(qint64 count, std::stop_token stop)
{
    // Every failure becomes the text to show; request() has already signed out on a 401.
    std::exception_ptr failure;
    try {
        const APIResponse answer
            = co_await request(HttpMethod::post, QStringLiteral("/api/billing/dreb-all"), {},
                               QJsonObject(), std::move(stop));
        if (decodeBody(answer.body, &decodeNothingWaiting))
            co_return QStringLiteral("Nothing is waiting");
        co_return drebbingText(count);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return drebFailureText(failure);
}

QCoro::Task<QUrl> APIClient::postForURL(QString path, QJsonObject body, std::stop_token stop)
{
    const APIResponse answer
        = co_await request(HttpMethod::post, std::move(path), {}, std::move(body), std::move(stop));
    // The address is opened in the browser: only http and https as written ("HTTPS:" too is
    // refused; QUrl would lower-case it), with a host.
    const std::optional<QUrl> url = webAddress(decodeBody(answer.body, &decodeAddress));
    if (!url)
        throw APIError(502, APIError::dodoFailedMessage);
    co_return *url;
}

} // namespace mavix
