#pragma once

#include "clientfixture.h"
#include "listtesting.h"
#include "manualclock.h"

#include "core/settings.h"
#include "state/listmodel.h"

#include <QTest>

namespace mavix::test {

// A browse answer of rows with these ids.
inline ScriptedResponse browseAnswer(const QStringList &ids, qint64 total)
{
    return ScriptedResponse::json(200, QJsonValue(page(ids, total).toJson()));
}

// A list of one view on a client of the stand-in service; the list shares the client's cache.
struct ServiceList
{
    explicit ServiceList(ViewID view = ViewID::everything())
        : list(
            std::move(view), client.client, client.client.cache(), &settings,
            std::chrono::milliseconds(250), [this] { return now; }, clock)
    {
    }

    // Runs the event loop until the list's current load has ended.
    void waitForLoad() { QTRY_VERIFY(!list.loading()); }

    ClientFixture client;
    MemorySettings settings;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QDateTime now = QDateTime(QDate(2024, 5, 20), QTime(12, 0), QTimeZone::utc());
    ListModel list;
};

} // namespace mavix::test
