#pragma once

// Rows, pages and a list model on a fake service, shared by the list model tests.

#include "client/cache.h"
#include "core/settings.h"
#include "state/listmodel.h"

#include "fakelibraryapi.h"
#include "manualclock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace mavix::test {

inline BrowseRow row(const QString &id, const QString &savedAt = "2024-05-01T10:00:00Z")
{
    BrowseRow row;
    row.id = id;
    row.kind = "article";
    row.state = "active";
    row.firstSavedAt = savedAt;
    row.lastSavedAt = savedAt;
    row.contentRating = "safe";
    row.status = "ok";
    row.title = id.toUpper();
    return row;
}

inline QList<BrowseRow> rows(const QStringList &ids)
{
    QList<BrowseRow> rows;
    for (const QString &id : ids)
        rows.append(row(id));
    return rows;
}

inline BrowseResponse page(const QStringList &ids, std::optional<qint64> total = std::nullopt)
{
    BrowseResponse page;
    page.items = rows(ids);
    page.total = total;
    page.limit = 50;
    return page;
}

inline QStringList ids(const QList<BrowseRow> &rows)
{
    QStringList ids;
    for (const BrowseRow &row : rows)
        ids.append(row.id);
    return ids;
}

// Lets tasks that start without a pause take their first step.
inline void nextTurn()
{
    QCoreApplication::processEvents();
}

// A list model on a fake service, a hand-moved clock, a settable date, memory settings and a
// cache in a temporary folder.
struct ListFixture
{
    ListFixture() = default;
    explicit ListFixture(ViewID view)
        : view(std::move(view))
    {
    }

    ListModel &make(bool withCache = true)
    {
        std::optional<Cache> listCache;
        if (withCache)
            listCache = cache;
        model = std::make_unique<ListModel>(
            view, api, listCache, &settings, filterDelay, [this] { return now; }, clock);
        return *model;
    }

    // Starts a load and answers it with a page.
    void load(const BrowseResponse &answer)
    {
        model->reload();
        nextTurn();
        api.browseCalls.last()->answer(answer);
    }

    ViewID view = ViewID::everything();
    FakeLibraryAPI api;
    MemorySettings settings;
    QTemporaryDir folder;
    Cache cache {folder.path()};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QDateTime now = QDateTime(QDate(2024, 5, 20), QTime(12, 0), QTimeZone::utc());
    Clock::Duration filterDelay = std::chrono::milliseconds(250);
    std::unique_ptr<ListModel> model;
};

} // namespace mavix::test
