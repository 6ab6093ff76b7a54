#pragma once

#include "client/cache.h"
#include "records/browserow.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace mavix {

// The recent rows, read again whenever the widget file changes. An atomic replace (how Cache
// writes) drops the file from QFileSystemWatcher's list and clearing the cache removes its
// folder, so the file, the cache folder and the app-group folder above it are all watched and
// added again after every event; a burst of events is read once. Every 30 minutes the file is
// read anyway.
class CacheWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds refreshInterval {1800};

    explicit CacheWatcher(Cache cache, QObject *parent = nullptr);

    const QList<BrowseRow> &rows() const { return m_rows; }
    const Cache &cache() const { return m_cache; }
    // Reads the file now.
    void reload();

signals:
    void rowsChanged();

private:
    void watch();
    void scheduleReload();

    Cache m_cache;
    QList<BrowseRow> m_rows;
    QFileSystemWatcher m_watcher;
    QTimer m_burst;
    QTimer m_refresh;
};

} // namespace mavix
