// mavix: the application. "mavix intent …" runs an automation intent without a window and exits.
// One running instance per user: a second start hands its link to the first and exits before it
// opens any window. The first builds the one app model of the
// process over the keychain session and the user's settings, the updater, the main window and
// the tray icon, and serves the desktop's search.

#include "appcore/appmodel.h"
#include "appcore/deeplinkinbox.h"
#include "appcore/desktopsearchindexing.h"
#include "automation/intentprogram.h"
#include "client/keychainstore.h"
#include "client/readaheadsessionstore.h"
#include "core/mavixconfig.h"
#include "core/settings.h"
#include "desktopsearch/desktopsearch.h"
#include "desktopsearch/searchindex.h"
#include "instance/quitsignals.h"
#include "instance/singleinstance.h"
#include "records/webaddress.h"
#include "shell/mainwindow.h"
#include "shell/trayicon.h"
#include "shell/traywindow.h"
#include "ui/appicon.h"
#include "ui/clipboard.h"
#include "ui/imagelimits.h"
#include "ui/windowactivation.h"
#include "ui/windowutils.h"
#include "updates/appupdater.h"
#include "updates/widgets/checkforupdatesaction.h"

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QImageReader>
#include <QSystemTrayIcon>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

using namespace mavix;

namespace {

// The desktop action that opens the tray window where the desktop has no tray.
const QString trayWindowOption = QStringLiteral("--tray-window");

// What this start hands to the running instance: the tray-window request, the first argument
// that is not an option (a link), or nothing (bring the window forward).
std::optional<QString> instanceMessage(const QStringList &arguments)
{
    if (arguments.contains(trayWindowOption))
        return SingleInstance::trayWindowRequest;
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.startsWith(QLatin1Char('-')))
            return argument;
    }
    return std::nullopt;
}

// Runs the step when the application is active. Under Wayland only the focused window reads
// the current clipboard, so the step waits (at most a few seconds) for the window to take the
// focus; elsewhere it runs at once.
void whenApplicationActive(std::function<void()> step)
{
    const bool needsFocus = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (!needsFocus || QGuiApplication::applicationState() == Qt::ApplicationActive) {
        step();
        return;
    }
    auto *waiter = new QObject(qApp);
    auto once = std::make_shared<std::function<void()>>(std::move(step));
    auto finish = [waiter, once] {
        if (*once)
            std::exchange(*once, nullptr)();
        waiter->deleteLater();
    };
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, waiter,
                     [finish](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             finish();
                     });
    QTimer::singleShot(std::chrono::seconds(3), waiter, finish);
}

// Asks every image format plug-in whether it reads a PNG image, which loads them all.
void loadImageFormatPlugins()
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader::imageFormat(&buffer);
}

DesktopHooks desktopHooks(std::shared_ptr<SearchIndex> index)
{
    DesktopHooks hooks;
    hooks.showMainWindow = [] {
        showMainWindow();
    };
    hooks.clipboardText = [] {
        return clipboardText();
    };
    hooks.whenWindowForward = [](std::function<void()> step) {
        whenApplicationActive(std::move(step));
    };
    hooks.copyLink = [](const QUrl &url) {
        copyLink(url);
    };
    // Only web pages go to the browser: never a file or another program's scheme.
    hooks.openURL = [](const QUrl &url) {
        const std::optional<QUrl> page = webAddress(url.toString(QUrl::FullyEncoded));
        return page && QDesktopServices::openUrl(*page);
    };
    hooks.hasTray = [] {
        return QSystemTrayIcon::isSystemTrayAvailable();
    };
    useSearchIndex(hooks, std::move(index));
    return hooks;
}

// How long a start that leaves early (it handed its request over) waits for the session read it
// began: a keyring that hangs must not hold up the hand-over.
constexpr std::chrono::seconds sessionReadSettleLimit(1);

AppModelSetup modelSetup(std::shared_ptr<SessionStoring> sessionStore,
                         std::shared_ptr<SearchIndex> index)
{
    AppModelSetup setup;
    setup.origin = MavixConfig::baseURL();
    setup.sessionStore = std::move(sessionStore);
    setup.deviceStore
        = std::make_shared<KeychainDeviceIDStore>(KeychainSessionStore::defaultGroup());
    setup.desktop = desktopHooks(std::move(index));
    return setup;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any window system or instance check: an intent never becomes the running instance.
    if (isIntentCommandLine(argc, argv))
        return runIntentProgram(argc, argv);

    // Fontconfig reads its configuration and font caches on a thread of its own while the
    // window system is set up (the most of a first window's cost); Qt's font database, filled
    // below, then finds it ready.
    const std::jthread fontconfig([] { FcInit(); });
    // The session's first read starts now, on the keyring thread, and runs while the window
    // system is set up; the app model takes its answer.
    const auto sessionStore = std::make_shared<ReadAheadSessionStore>(
        std::make_shared<KeychainSessionStore>(KeychainSessionStore::defaultGroup()),
        sessionReadSettleLimit);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mavix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mavix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("mavix"));
    limitImageAllocations();

    // Links reach the app model through the inbox, which keeps one until the model exists;
    // a link from a later start (an intent, a widget) brings the window forward first. The
    // other requests wait for the windows below.
    SingleInstance instance(MavixConfig::baseURL());
    // A later start's token raises the window its request brings forward.
    QObject::connect(&instance, &SingleInstance::activationTokenReceived, &app,
                     [](const ActivationToken &token) { setNextActivation(token); });
    QObject::connect(&instance, &SingleInstance::linkReceived, &app, [](const DeepLink &link) {
        showMainWindow();
        DeepLinkInbox::shared().deliver(link);
    });
    const SingleInstance::Role role = instance.start(instanceMessage(QApplication::arguments()));
    if (role == SingleInstance::Role::forwarded)
        return 0;
    // Two full instances would share the settings, the cache and the index: never run on.
    if (role == SingleInstance::Role::refused) {
        std::fprintf(stderr, "mavix: %s\n", qUtf8Printable(instance.errorText()));
        return 1;
    }
    // SIGTERM (the session ending, `kill`) and SIGINT (Ctrl+C) leave like a quit: everything
    // below is destroyed in order, settings are written, the instance socket is removed.
    QuitSignals quitSignals;
    // Qt's font database fills on a thread of its own while the window is made; the first text
    // to measure waits for it. Ends before the application.
    const std::jthread fonts([] { QFontDatabase::families(); });
    // The menu bar's own icons are read by content, which loads every image format plug-in
    // before the built-in formats are tried; they load on a thread of their own meanwhile.
    const std::jthread imageFormats([] { loadImageFormatPlugins(); });

    FileSettings settings;
    auto index = std::make_shared<SearchIndex>(SearchIndex::defaultFilePath());
    AppModel model(modelSetup(sessionStore, index), settings);
    AppUpdater &updater = AppUpdater::shared();
    MainWindow window(model, updater);
    // The tray icon comes with the rest after the first window; a request for its window makes
    // it at once.
    std::unique_ptr<TrayIcon> tray;
    const auto trayIcon = [&tray, &model, &window]() -> TrayIcon & {
        if (!tray) {
            tray = std::make_unique<TrayIcon>(model, window.updatesAction());
            // With a tray icon the application lives on without its window; a new start brings
            // the window back.
            QApplication::setQuitOnLastWindowClosed(!tray->isShown());
        }
        return *tray;
    };

    QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                     [] { showMainWindow(); });
    QObject::connect(&instance, &SingleInstance::trayWindowRequested, &window,
                     [&trayIcon] { trayIcon().showWindow(); });

    DesktopSearch search(*index, desktopSearchActions(model));
    search.onActivation([](const ActivationToken &token) { setNextActivation(token); });

    QWidget *first = &window;
    if (QApplication::arguments().contains(trayWindowOption)) {
        trayIcon().showWindow();
        first = trayIcon().window();
    } else {
        window.show();
    }
    // What the first window does not show waits until it is on screen: the themed icon lookup,
    // the tray and the desktop search's name on the session bus.
    afterFirstExposure(first, [&trayIcon, &search] {
        QApplication::setWindowIcon(AppIcon::application());
        trayIcon();
        search.registerOn(QDBusConnection::sessionBus());
    });
    return app.exec();
}
