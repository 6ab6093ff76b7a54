/*
 * Answers questions about the build from two sources: the base URL is compiled in, while team id
 * and versions pass through bundleInfo(), which asks the replaceable lookup or falls back to the
 * compiled-in map. The team id decides the group name, and that names the cache folder, so a
 * different lookup can move the folder.
 */
#include "mavixconfig.h"

#include "core/pathescaping.h"

#include <QMutex>
#include <QStandardPaths>

namespace mavix {

namespace {

QMutex lookupLock;
// Callers hold lookupLock while they use the reference.
MavixConfig::InfoLookup &currentLookup()
{
    static MavixConfig::InfoLookup lookup;
    return lookup;
}

QVariantMap compiledInInfo()
{
    QVariantMap info;
    // An empty team id is left out, as a bundle without the key would be.
    if (const QString team = QStringLiteral(MAVIX_TEAM_ID); !team.isEmpty())
        info.insert(MavixConfig::teamIDKey, team);
    info.insert(MavixConfig::shortVersionKey, QStringLiteral(MAVIX_SHORT_VERSION));
    info.insert(MavixConfig::buildVersionKey, QStringLiteral(MAVIX_BUILD_NUMBER));
    return info;
}

std::optional<QString> textValue(const QVariantMap &info, const QString &key)
{
    const auto found = info.constFind(key);
    // A value of another type, such as a number, counts as missing and is not converted.
    if (found == info.constEnd() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

} // namespace

QString MavixConfig::baseURLText()
{
    return QStringLiteral(MAVIX_BASE_URL);
}

QUrl MavixConfig::baseURL()
{
    return QUrl(baseURLText());
}

QVariantMap MavixConfig::bundleInfo()
{
    InfoLookup lookup;
    {
        // The lookup is copied under the lock and called after its release; one that calls back
        // into this class would otherwise deadlock on the mutex.
        QMutexLocker locker(&lookupLock);
        lookup = currentLookup();
    }
    return lookup ? lookup() : compiledInInfo();
}

void MavixConfig::setInfoLookup(InfoLookup lookup)
{
    QMutexLocker locker(&lookupLock);
    currentLookup() = std::move(lookup);
}

std::optional<QString> MavixConfig::teamID()
{
    const std::optional<QString> team = textValue(bundleInfo(), teamIDKey);
    // A value that still begins with "$(" counts as no team, so the group name falls back to the
    // "group." form.
    if (!team || team->isEmpty() || team->startsWith(QLatin1String("$(")))
        return std::nullopt;
    return team;
}

QString MavixConfig::appGroup()
{
    if (const auto team = teamID())
        return *team + QLatin1String(".codes.brenz.mavix");
    return QStringLiteral("group.codes.brenz.mavix");
}

QString MavixConfig::appGroupFolder()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Without this check the path would start at the file system's root.
    if (caches.isEmpty())
        return {};
    return caches + QLatin1Char('/') + appGroup();
}

std::optional<QString> MavixConfig::clientVersion()
{
    // One map serves both keys, so the version and build number come from the same lookup call.
    const QVariantMap info = bundleInfo();
    const auto shortVersion = textValue(info, shortVersionKey);
    if (!shortVersion)
        return std::nullopt;
    if (const auto build = textValue(info, buildVersionKey))
        return *shortVersion + QLatin1String(" (") + *build + QLatin1Char(')');
    return shortVersion;
}

QUrl MavixConfig::webURL(const QString &item)
{
    return webURL(baseURL(), item);
}

QUrl MavixConfig::webURL(const QUrl &origin, const QString &item)
{
    if (isDotSegment(item))
        return {};
    QString text = origin.toString(QUrl::FullyEncoded);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return QUrl(text + QLatin1String("/item/") + escapePathSegment(item), QUrl::StrictMode);
}

} // namespace mavix
