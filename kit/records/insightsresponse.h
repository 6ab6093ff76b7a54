#pragma once

#include "records/insightsday.h"
#include "records/insightsmain.h"

namespace mavix {

// The answer of GET "/api/insights". Every part is optional and decoded tolerantly; only a
// top-level value that is no JSON object fails. Wire keys are taken exactly as written.
struct InsightsResponse
{
    // What was added since the insights were computed.
    struct Live
    {
        qint64 newSince = 0;
        std::optional<bool> capped; // newSince is the service's capped count ("500+")

        static Live decode(const QJsonValue &value, const QString &path = {});
        QJsonObject toJson() const;
        friend bool operator==(const Live &, const Live &) = default;
    };

    // The service's rebuild state.
    struct RefreshInfo
    {
        QString computedAt;
        bool refreshing = false;
        QString nextCheck;
        std::optional<bool> changedSince;

        static RefreshInfo decode(const QJsonValue &value, const QString &path = {});
        QJsonObject toJson() const;
        friend bool operator==(const RefreshInfo &, const RefreshInfo &) = default;
    };

    std::optional<bool> pending; // the service is still preparing the insights
    std::optional<InsightsMain> main;
    std::optional<InsightsDay> today;
    std::optional<Live> live;
    std::optional<RefreshInfo> refresh;
    // Issues met while this answer was decoded, nested records included. Not a wire key.
    qint64 decodeIssues = 0;

    // Throws DecodingError when value is no JSON object.
    static InsightsResponse decode(const QJsonValue &value);
    // Never writes decodeIssues.
    QJsonObject toJson() const;
};

} // namespace mavix
