#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace mavix {

// The settings compiled into the library: where the service lives, the names under which the
// programs share the keychain item and the cache container, and the version they report.
// The build's bundle values (team id, version, build number) are read through one lookup that
// tests can replace; nothing here is cached, so every read sees the current lookup.
class MavixConfig
{
public:
    MavixConfig() = delete;

    // The keys of the bundle values, as the build records them.
    static inline const QString teamIDKey = QStringLiteral("MavixTeamID");
    static inline const QString shortVersionKey = QStringLiteral("CFBundleShortVersionString");
    static inline const QString buildVersionKey = QStringLiteral("CFBundleVersion");

    static inline const QString keychainService = QStringLiteral("codes.brenz.mavix.token");
    static inline const QString keychainGroupSuffix = QStringLiteral("codes.brenz.mavix.shared");
    static inline const QString urlScheme = QStringLiteral("mavix");
    static inline const QString itemActivityType = QStringLiteral("codes.brenz.mavix.item");
    static inline const QString desktopSearchDomain = QStringLiteral("codes.brenz.mavix.items");

    // The service's origin: an absolute URL with no path, query or trailing "/".
    static QUrl baseURL();
    // The text baseURL() is made from, exactly as compiled in.
    static QString baseURLText();
    static std::optional<QString> teamID();
    static QString appGroup();
    // The app-group folder, which holds the cache and the instance lock: the user's generic
    // cache folder + "/" + appGroup(); empty when the system names no cache folder.
    static QString appGroupFolder();
    // "1.2 (34)", "1.2" without a build number, none without a short version.
    static std::optional<QString> clientVersion();
    // The item's page on the service's web site: base URL, "/item/", the escaped id. An id of
    // "." or ".." would name another page, so it gives an empty URL.
    static QUrl webURL(const QString &item);
    // The same page on the web site of another origin (a local service, say); a "/" that ends
    // the origin is not doubled.
    static QUrl webURL(const QUrl &origin, const QString &item);

    // The bundle values of this build; the default lookup gives the compiled-in ones.
    using InfoLookup = std::function<QVariantMap()>;
    static QVariantMap bundleInfo();
    // Replaces the lookup (tests); an empty function restores the compiled-in values.
    static void setInfoLookup(InfoLookup lookup);
};

} // namespace mavix
