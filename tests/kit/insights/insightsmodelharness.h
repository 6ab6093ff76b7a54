#pragma once

#include "fakeinsightsapi.h"
#include "manualclock.h"

#include "client/recheckgate.h"
#include "insights/insightsmodel.h"

#include <memory>

namespace mavix::test {

// An InsightsModel on a fake service, a hand-moved clock and date, the zone Europe/Berlin and a
// re-ask budget of its own. The date starts at 15 March 2025, 12:00 in that zone.
struct InsightsModelHarness
{
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeInsightsAPI> api = std::make_shared<FakeInsightsAPI>();
    std::shared_ptr<QDateTime> date = std::make_shared<QDateTime>(
        QDate(2025, 3, 15), QTime(12, 0), QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    QTimeZone zone {QByteArrayLiteral("Europe/Berlin")};
    RecheckGate gate {60, std::chrono::seconds(600), [] {
                          return std::chrono::system_clock::time_point(std::chrono::hours(1000));
                      }};
    std::unique_ptr<InsightsModel> model;

    explicit InsightsModelHarness(InsightsModelOptions options = {})
    {
        options.clock = clock;
        options.now = [date = date] {
            return *date;
        };
        options.timeZone = [zone = zone] {
            return zone;
        };
        options.gate = &gate;
        model = std::make_unique<InsightsModel>(api, options);
    }

    ~InsightsModelHarness()
    {
        model.reset();
        api->failOpenCalls();
    }
    InsightsModelHarness(const InsightsModelHarness &) = delete;
    InsightsModelHarness &operator=(const InsightsModelHarness &) = delete;

    // Moves both the date and the sleeping clock; due sleeps wake before this returns.
    void advance(std::chrono::milliseconds by)
    {
        *date = date->addMSecs(by.count());
        clock->advance(by);
    }

    // Starts a load with refreshIfStale() and answers it with main insights.
    void loadMain(const QString &computedAt = QStringLiteral("c1"))
    {
        model->refreshIfStale();
        api->answerLast(FakeInsightsAPI::mainAnswer(computedAt));
    }
};

} // namespace mavix::test
