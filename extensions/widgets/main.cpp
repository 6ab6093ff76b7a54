// mavix-widgets: the desktop widgets, small frameless windows drawn from the recent rows the
// application keeps in the cache. No client, no network, no keychain: a click hands a "mavix"
// link to the running application, or starts it with the link. One instance per user.

#include "widgets/openinapplication.h"
#include "widgets/widgetscontroller.h"

#include "core/mavixconfig.h"
#include "core/settings.h"
#include "instance/instancelock.h"
#include "ui/displaycheck.h"
#include "ui/imagelimits.h"

#include <QApplication>

#include <cstdio>

using namespace mavix;

int main(int argc, char *argv[])
{
    // The lock comes before the window system: a start while the widgets run needs no display.
    // A lock that no place can hold is no running program.
    InstanceLock lock(InstanceLock::places(QStringLiteral("widgets.lock")));
    if (!lock.tryLock() && !lock.problem().isEmpty()) {
        std::fprintf(stderr, "mavix-widgets: cannot make its lock: %s.\n",
                     qUtf8Printable(lock.problem()));
        return 1;
    }
    if (!lock.isLocked()) {
        std::fputs("mavix-widgets: already running\n", stderr);
        return 0;
    }
    // Its process id, for whoever looks; the widgets listen on no socket.
    lock.record(QString());
    if (const QString missing = missingDisplay(); !missing.isEmpty()) {
        std::fprintf(stderr, "mavix-widgets: the widgets need a display: %s\n",
                     qUtf8Printable(missing));
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mavix-widgets"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mavix Widgets"));
    QGuiApplication::setDesktopFileName(QStringLiteral("mavix-widgets"));
    QApplication::setQuitOnLastWindowClosed(false);
    limitImageAllocations();

    FileSettings settings;
    WidgetsController widgets(settings, Cache(), openInApplication,
                              AutostartEntry(QApplication::applicationFilePath()));
    QObject::connect(&widgets, &WidgetsController::quitRequested, &app, &QApplication::quit);
    widgets.show();
    return app.exec();
}
