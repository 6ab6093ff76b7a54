/*
 * Keeps a copy of the recent rows in step with the disk. File and folder events renew the watches
 * and start a short timer; that timer and the long periodic one both end in reload(), which
 * signals only when the rows differ.
 */
#include "widgets/cachewatcher.h"

#include "client/widgetrows.h"

#include <QDir>
#include <QFileInfo>

namespace mavix {

namespace {

// Events of one write or clear arrive within a few milliseconds of each other.
constexpr std::chrono::milliseconds cacheBurstWindow {50};

} // namespace

CacheWatcher::CacheWatcher(Cache cache, QObject *parent)
    : QObject(parent)
    , m_cache(std::move(cache))
{
    m_burst.setSingleShot(true);
    m_burst.setInterval(cacheBurstWindow);
    connect(&m_burst, &QTimer::timeout, this, &CacheWatcher::reload);
    m_refresh.setInterval(refreshInterval);
    connect(&m_refresh, &QTimer::timeout, this, &CacheWatcher::reload);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CacheWatcher::scheduleReload);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CacheWatcher::scheduleReload);
    m_refresh.start();
    // The first read emits nothing: the owner takes the starting rows from rows().
    m_rows = readWidgetRows(m_cache);
    watch();
}

void CacheWatcher::reload()
{
    // Watching before reading means that a change made during the read still raises an event.
    watch();
    QList<BrowseRow> rows = readWidgetRows(m_cache);
    m_refresh.start();
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    emit rowsChanged();
}

void CacheWatcher::scheduleReload()
{
    watch();
    // Starting a running timer restarts it: events at 0, 30 and 60 ms give one read at 110 ms.
    m_burst.start();
}

void CacheWatcher::watch()
{
    const QString folder = m_cache.dir();
    if (folder.isEmpty())
        return;
    const QStringList paths {m_cache.filePath(Cache::widgetKey).value_or(QString()), folder,
                             QFileInfo(folder).absolutePath()};
    QStringList missing;
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    for (const QString &path : paths) {
        // A path that does not exist yet is left out; a later call adds it once it is there.
        if (!path.isEmpty() && !watched.contains(path) && QFileInfo::exists(path))
            missing.append(path);
    }
    if (!missing.isEmpty())
        m_watcher.addPaths(missing);
}

} // namespace mavix
