/*
 * Decodes the top-level insights answer part by part and writes it back. Each part goes through
 * InsightsReader, so a malformed one becomes empty and adds an issue while its siblings still
 * decode. The issues met on the way are counted into decodeIssues, which describes one decoding
 * run and is left out of the JSON.
 */
#include "insightsresponse.h"

#include "records/insightsreader.h"

namespace mavix {

InsightsResponse::Live InsightsResponse::Live::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    Live live;
    live.newSince = reader.count(u"newSince");
    live.capped = reader.optionalFlag(u"capped");
    return live;
}

QJsonObject InsightsResponse::Live::toJson() const
{
    // newSince is written even when it is 0, so an answer that lacked it gains the key on a round
    // trip; capped appears only when it was set.
    QJsonObject object {{QStringLiteral("newSince"), newSince}};
    InsightsJson::insertIfPresent(object, QStringLiteral("capped"), capped);
    return object;
}

InsightsResponse::RefreshInfo InsightsResponse::RefreshInfo::decode(const QJsonValue &value,
                                                                    const QString &path)
{
    const InsightsReader reader(value, path);
    RefreshInfo info;
    info.computedAt = reader.text(u"computedAt");
    info.refreshing = reader.flag(u"refreshing");
    info.nextCheck = reader.text(u"nextCheck");
    info.changedSince = reader.optionalFlag(u"changedSince");
    return info;
}

QJsonObject InsightsResponse::RefreshInfo::toJson() const
{
    QJsonObject object {{QStringLiteral("computedAt"), computedAt},
                        {QStringLiteral("refreshing"), refreshing},
                        {QStringLiteral("nextCheck"), nextCheck}};
    InsightsJson::insertIfPresent(object, QStringLiteral("changedSince"), changedSince);
    return object;
}

InsightsResponse InsightsResponse::decode(const QJsonValue &value)
{
    // Stands before the counted block: a value that is no object throws here and no response is
    // returned. The empty path makes nested paths start at the wire key, as in "live.newSince".
    const InsightsReader reader(value, QString());
    InsightsResponse response;
    // Every part must be read inside this block for its issues to be counted. With "live" as
    // {"newSince": "x"}, live is kept with newSince at 0 and the count rises by one; with "live"
    // as 5, live stays empty, also for one issue.
    response.decodeIssues = InsightsIssues::withIssueCount([&] {
        response.pending = reader.optionalFlag(u"pending");
        response.main = reader.optionalRecord<InsightsMain>(u"main");
        response.today = reader.optionalRecord<InsightsDay>(u"today");
        response.live = reader.optionalRecord<Live>(u"live");
        response.refresh = reader.optionalRecord<RefreshInfo>(u"refresh");
    });
    return response;
}

QJsonObject InsightsResponse::toJson() const
{
    QJsonObject object;
    InsightsJson::insertIfPresent(object, QStringLiteral("pending"), pending);
    if (main)
        object.insert(QStringLiteral("main"), main->toJson());
    if (today)
        object.insert(QStringLiteral("today"), today->toJson());
    if (live)
        object.insert(QStringLiteral("live"), live->toJson());
    if (refresh)
        object.insert(QStringLiteral("refresh"), refresh->toJson());
    return object;
}

} // namespace mavix
