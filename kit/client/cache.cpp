/*
 * Keeps JSON values as one file per key in a folder fixed at construction. Reads and writes get
 * their file through filePath(), which yields nothing when there is no folder or the key can't
 * name a file; the operation then does nothing. The noexcept methods catch everything themselves,
 * since an exception leaving them would end the program.
 */
#include "cache.h"

#include "core/mavixconfig.h"
#include "core/wholefile.h"
#include "records/jsonreader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace mavix {

namespace {

// The cache holds the user's library: only the user may enter the folder or read a file.
constexpr QFileDevice::Permissions cacheFolderMode
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions cacheFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Made when missing; a folder an older build left open to others is closed.
void makeCacheFolder(const QString &dir)
{
    QDir().mkpath(dir);
    QFile::setPermissions(dir, cacheFolderMode);
}

} // namespace

QString Cache::viewKey(QStringView viewRaw)
{
    return QLatin1String("view-") + viewRaw.toString();
}

// A base that is given but empty does not fall back to the app-group folder: it leaves m_dir
// empty, which turns the cache off.
Cache::Cache(std::optional<QString> base)
{
    const QString root = base ? *base : MavixConfig::appGroupFolder();
    if (root.isEmpty())
        return;
    m_dir = QDir::cleanPath(root + QLatin1Char('/') + folderName);
    makeCacheFolder(m_dir);
}

std::optional<QString> Cache::fileName(const QString &key)
{
    if (key.contains(QChar(u'\0')))
        return std::nullopt;
    QString name = key;
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    if (name.contains(QLatin1Char('/'))) {
        // "%" must be replaced before "/", or the "%" of each new "%2F" would be escaped again.
        // "view-a/5%" becomes "view-a%2F5%25.json".
        name.replace(QLatin1Char('%'), QLatin1String("%25"));
        name.replace(QLatin1Char('/'), QLatin1String("%2F"));
    }
    return name + QLatin1String(".json");
}

std::optional<QString> Cache::filePath(const QString &key) const
{
    const std::optional<QString> name = fileName(key);
    if (m_dir.isEmpty() || !name)
        return std::nullopt;
    return m_dir + QLatin1Char('/') + *name;
}

void Cache::write(const QJsonValue &value, const QString &key) const noexcept
{
    try {
        const std::optional<QString> path = filePath(key);
        // Values other than an object or array are ignored, and the earlier entry stays.
        if (!path || !(value.isObject() || value.isArray()))
            return;
        const QJsonDocument document
            = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
        // The mode is set before any content is written, so no library data goes into a file with
        // a wider one. Returning early destroys the QSaveFile uncommitted, which leaves the old
        // entry in place.
        QSaveFile file(*path);
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(cacheFileMode))
            return;
        commitWhole(file, document.toJson(QJsonDocument::Compact));
    } catch (...) {
    }
}

std::optional<QJsonValue> Cache::read(const QString &key) const noexcept
{
    try {
        const std::optional<QByteArray> bytes = readBytes(key);
        if (!bytes)
            return std::nullopt;
        return parseJson(*bytes);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QByteArray> Cache::readBytes(const QString &key) const noexcept
{
    try {
        const std::optional<QString> path = filePath(key);
        if (!path)
            return std::nullopt;
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    } catch (...) {
        return std::nullopt;
    }
}

void Cache::clearAll() const noexcept
{
    try {
        if (m_dir.isEmpty())
            return;
        // The folder is made again at once because write() does not create it.
        QDir(m_dir).removeRecursively();
        makeCacheFolder(m_dir);
    } catch (...) {
    }
}

} // namespace mavix
