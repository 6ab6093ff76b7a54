#include "ui/appicon.h"

namespace mavix {

namespace {

QIcon themedOrBundled(const char *name)
{
    const QString themeName = QString::fromLatin1(name);
    const QIcon bundled(QStringLiteral(":/mavix/icons/") + themeName + QStringLiteral(".svg"));
    // A themed icon keeps its name, which the tray passes on to panels that recolour it.
    return QIcon::hasThemeIcon(themeName) ? QIcon::fromTheme(themeName) : bundled;
}

} // namespace

QIcon AppIcon::application()
{
    return themedOrBundled(name);
}

QIcon AppIcon::symbolic()
{
    return themedOrBundled(symbolicName);
}

} // namespace mavix
