#pragma once

#include "standinservice.h"

#include <QJsonArray>
#include <QJsonObject>

namespace mavix::test {

// The plan's endpoints at the stand-in service, for the plan model's tests.
namespace plan {

inline const QByteArray summaryPath = "/api/billing/summary";
inline const QByteArray historyPath = "/api/billing/history";
inline const QByteArray usagePath = "/api/billing/usage";
inline const QByteArray checkoutPath = "/api/billing/checkout";
inline const QByteArray portalPath = "/api/billing/portal";
inline const QByteArray drebPath = "/api/billing/dreb-all";

inline QJsonObject grantJSON(const QString &id, const QString &kind, qint64 total,
                             const QString &start)
{
    return QJsonObject {{"id", id},        {"kind", kind},       {"links_total", total},
                        {"links_used", 0}, {"starts_at", start}, {"expires_at", "2027-01-01"}};
}

// A summary with a welcome grant of 100, and a pack grant of 1,000 on top when `withPack`;
// 7 saves are held.
inline ScriptedResponse summaryAnswer(bool withPack = false)
{
    QJsonArray grants {grantJSON("w", "welcome", 100, "2026-01-01")};
    if (withPack)
        grants.append(grantJSON("p", "pack", 1000, "2026-03-01"));
    const QJsonObject balance {
        {"links_left", 50}, {"links_total", withPack ? 1100 : 100}, {"held_count", 7}};
    return ScriptedResponse::json(200, QJsonObject {{"balance", balance}, {"grants", grants}});
}

inline ScriptedResponse addressAnswer(const QString &url)
{
    return ScriptedResponse::json(200, QJsonObject {{"url", url}});
}

// Standing answers for the three loads: the summary above, no purchases, no usage.
inline void serve(StandInService &service, bool withPack = false)
{
    const QJsonObject usage {
        {"days", QJsonArray {}},
        {"totals", QJsonObject {{"drebed", 0}, {"rereads", 0}, {"reads", 0}, {"searches", 0}}},
        {"all_time", QJsonObject {{"saved", 0}, {"drebed", 0}}}};
    service.route("GET", summaryPath, summaryAnswer(withPack));
    service.route("GET", historyPath,
                  ScriptedResponse::json(200, QJsonObject {{"purchases", QJsonArray {}}}));
    service.route("GET", usagePath, ScriptedResponse::json(200, usage));
}

inline qsizetype requestsTo(const StandInService &service, const QByteArray &path)
{
    qsizetype n = 0;
    for (const RecordedRequest &request : service.requests())
        n += request.path == path;
    return n;
}

} // namespace plan

} // namespace mavix::test
