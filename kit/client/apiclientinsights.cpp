// Insights endpoints of APIClient. Their records read the keys exactly as the service writes
// them (kit/insights), unlike the snake-case records of the other endpoints.

#include "apiclient.h"

namespace mavix {

QCoro::Task<InsightsResponse> APIClient::insights(QString day, QString tz, std::stop_token stop)
{
    QueryItems query {{QStringLiteral("day"), day}, {QStringLiteral("tz"), tz}};
    co_return co_await get(QStringLiteral("/api/insights"), std::move(query),
                           &InsightsResponse::decode, std::move(stop));
}

QCoro::Task<std::optional<YearInsights>> APIClient::insightsYear(QString year, std::stop_token stop)
{
    const QString path = QStringLiteral("/api/insights/year/") + escapeID(year);
    std::optional<APIResponse> answer;
    try {
        answer = co_await request(HttpMethod::get, path, {}, std::nullopt, std::move(stop));
    } catch (const APIError &error) {
        // The service has no data for that year.
        if (error.status() != 404)
            throw;
    }
    if (!answer)
        co_return std::nullopt;
    co_return decodeBody(answer->body, &YearInsights::decode);
}

} // namespace mavix
