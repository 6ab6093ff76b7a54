#pragma once

#include <QList>
#include <QString>

namespace mavix {

// The devices the home page's tips are written for. This build shows the desktop ones (mac);
// the others are kept so that tips dismissed on any device keep the same ids.
enum class FeaturePlatform { mac, pad, phone };

// One tip on where else the library can be reached from. id is a stable key: the home card
// remembers dismissed tips by it.
struct FeatureEntry
{
    QString id;
    QString title;
    QString how; // one sentence on how to use it
    QString symbol; // the symbol name shown beside it (mapped to an icon by the interface kit)

    bool operator==(const FeatureEntry &) const = default;
};

class FeatureCatalog
{
public:
    FeatureCatalog() = delete;

    // The desktop tip on the tray icon, which only a desktop with a system tray can follow.
    static inline const QString trayEntryID = QStringLiteral("menubar");

    // The tips for a platform, in the order the card lists them.
    static QList<FeatureEntry> entries(FeaturePlatform platform);
};

} // namespace mavix
