/*
 * Builds the plan service's JSON answers for tests and serves them to an app model. SummaryJSON
 * and the free functions produce bodies or whole ScriptedResponses; PlanFixture routes them to the
 * summary, history and usage paths and then makes the model. A test that needs another state
 * serves a new answer and loads again, since the load is what brings it into the model. The
 * builders write what they are given and do not check that the figures agree.
 */
#pragma once

#include "appmodelfixture.h"
#include "awaittask.h"
#include "planservice.h"

#include "appcore/planmodel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <optional>

namespace mavix::test {

// The plan's answers as the service writes them, for the plan page and billing card tests.
class SummaryJSON
{
public:
    // The setters return the builder so that calls chain. A key is written only when its setter
    // runs, so a field that was not set is absent from the JSON, not zero.
    SummaryJSON &left(qint64 n) { return balance("links_left", n); }
    SummaryJSON &total(qint64 n) { return balance("links_total", n); }
    SummaryJSON &held(qint64 n) { return balance("held_count", n); }
    // This flag and paid can be set but not cleared; a test for the false case leaves the call
    // out.
    SummaryJSON &unlimited() { return balance("unlimited", true); }
    SummaryJSON &paid() { return balance("paid", true); }
    SummaryJSON &alert(const QString &a) { return balance("alert", a); }
    SummaryJSON &items(qint64 n) { return balance("item_count", n); }
    SummaryJSON &expiry(const QString &t) { return balance("next_expiry", t); }
    SummaryJSON &limit(qint64 n)
    {
        // The limit stands in two places, at the top of the summary and inside the balance, and
        // both get the same value.
        m_summary.insert("store_limit", n);
        return balance("store_limit", n);
    }
    SummaryJSON &renews(bool r)
    {
        m_summary.insert("renews", r);
        return *this;
    }
    SummaryJSON &grant(const QString &kind, std::optional<qint64> total, qint64 used,
                       const QString &expires = QStringLiteral("2026-12-01T00:00:00Z"))
    {
        // The number of grants so far gives grants of one kind distinct ids: two welcome grants in
        // a row become welcome0 and welcome1.
        QJsonObject grant {{"id", kind + QString::number(m_grants.size())},
                           {"kind", kind},
                           {"links_used", used},
                           {"starts_at", "2026-01-01T00:00:00Z"},
                           {"expires_at", expires}};
        // Without a total the key is left out, not written as null.
        if (total)
            grant.insert("links_total", *total);
        m_grants.append(grant);
        return *this;
    }

    QJsonObject json() const
    {
        // Works on a copy, so the builder can be extended and read again. The balance and grants
        // keys are present even when they are empty.
        QJsonObject summary = m_summary;
        summary.insert("balance", m_balance);
        summary.insert("grants", m_grants);
        return summary;
    }
    ScriptedResponse answer() const { return ScriptedResponse::json(200, QJsonValue(json())); }

private:
    SummaryJSON &balance(const char *key, const QJsonValue &value)
    {
        m_balance.insert(QLatin1String(key), value);
        return *this;
    }

    QJsonObject m_balance;
    QJsonArray m_grants;
    QJsonObject m_summary;
};

inline QJsonObject purchaseJSON(const QString &kind, const QString &status,
                                std::optional<QString> source = QStringLiteral("dodo"),
                                std::optional<qint64> amount = 500,
                                std::optional<QString> currency = QStringLiteral("usd"),
                                const QString &at = QStringLiteral("2026-03-01T10:00:00Z"),
                                const QString &expires = QStringLiteral("2026-06-01T00:00:00Z"))
{
    // The one time in at fills both starts_at and at.
    QJsonObject purchase {{"kind", kind},          {"links_used", 0},  {"starts_at", at},
                          {"expires_at", expires}, {"status", status}, {"at", at}};
    // An empty optional leaves its key out, so a test can serve a purchase that lacks a source, an
    // amount or a currency.
    if (source)
        purchase.insert("source", *source);
    if (amount)
        purchase.insert("amount", *amount);
    if (currency)
        purchase.insert("currency", *currency);
    return purchase;
}

inline ScriptedResponse historyAnswer(const QJsonArray &purchases)
{
    return ScriptedResponse::json(200, QJsonObject {{"purchases", purchases}});
}

// Days as (day, drebed) pairs; totals of drebed, rereads, reads and searches.
inline QJsonObject usageJSON(const QList<QPair<QString, qint64>> &days,
                             std::array<qint64, 4> totals, std::array<qint64, 2> allTime = {0, 0},
                             bool withCost = false)
{
    // Only the day and its drebed count vary, and the other counts of a day are 0. The totals come
    // from the caller and are not summed from the days.
    QJsonArray dayList;
    for (const auto &[day, drebed] : days)
        dayList.append(QJsonObject {
            {"day", day}, {"drebed", drebed}, {"rereads", 0}, {"reads", 0}, {"searches", 0}});
    QJsonObject usage {{"days", dayList},
                       {"totals",
                        QJsonObject {{"drebed", totals[0]},
                                     {"rereads", totals[1]},
                                     {"reads", totals[2]},
                                     {"searches", totals[3]}}},
                       {"all_time", QJsonObject {{"saved", allTime[0]}, {"drebed", allTime[1]}}}};
    // The parts add up to the total: 0.12 + 0.03 + 0.001 + 0 = 0.151.
    if (withCost)
        usage.insert("cost",
                     QJsonObject {{"drebing", 0.12},
                                  {"reading", 0.03},
                                  {"search", 0.001},
                                  {"other", 0},
                                  {"total", 0.151}});
    return usage;
}

inline ScriptedResponse usageAnswer(const QJsonObject &usage)
{
    return ScriptedResponse::json(200, QJsonValue(usage));
}

inline ScriptedResponse failure()
{
    // A server error with a JSON body, for tests of a load that fails.
    return ScriptedResponse::json(500, QByteArray(R"({"error":"down"})"));
}

// An app model at the stand-in service (memory settings, 15 March 2026) with the plan's three
// endpoints answered: 50 of 100 drebs, nothing waiting, no purchases, a few days of usage.
struct PlanFixture
{
    PlanFixture()
    {
        // The figures agree: a welcome grant of 100 with 50 used leaves 50 of 100.
        serveSummary(SummaryJSON().left(50).total(100).grant("welcome", 100, 50).answer());
        serveHistory(historyAnswer({}));
        // The days add up to the first total: 4 + 0 + 2 = 6.
        serveUsage(usageAnswer(usageJSON({{"2026-03-13", 4}, {"2026-03-14", 0}, {"2026-03-15", 2}},
                                         {6, 0, 3, 1}, {40, 30}, true)));
        // Made last, so the three routes are in place before the model can ask for anything.
        model = &fixture.make();
    }

    void serveSummary(const ScriptedResponse &answer)
    {
        // Tests call this again once the model exists and count on the new answer at the next
        // load.
        fixture.service.route("GET", plan::summaryPath, answer);
    }
    void serveHistory(const ScriptedResponse &answer)
    {
        fixture.service.route("GET", plan::historyPath, answer);
    }
    void serveUsage(const ScriptedResponse &answer)
    {
        fixture.service.route("GET", plan::usagePath, answer);
    }

    PlanModel &plan() const { return model->plan(); }
    // The three loads, one after another.
    void loadEach() const
    {
        // The results of the loads are dropped here; a test that needs one awaits that load
        // itself, as CardFixture::load() does.
        await(plan().loadSummary());
        await(plan().loadHistory());
        await(plan().loadUsage());
    }
    qsizetype requestsTo(const QByteArray &path) const { return fixture.requestsTo(path); }

    AppModelFixture fixture;
    AppModel *model = nullptr;
};

} // namespace mavix::test
