// mavix: the application. "mavix intent …" runs an automation intent without a window and exits.
// One running instance per user: a second start hands its link to the first and exits before it
// sets up the window system, so it needs no display. The first builds the one app model of the
// process over the keychain session and the user's settings, the updater, the main window and
// the tray icon, and serves the desktop's search.

#include "appcore/appmodel.h"
#include "appcore/deeplinkinbox.h"
#include "appcore/desktopsearchindexing.h"
#include "automation/intentprogram.h"
#include "client/keychainstore.h"
#include "client/readaheadsessionstore.h"
#include "core/deadline.h"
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
#include "ui/deferrediconstyle.h"
#include "ui/displaycheck.h"
#include "ui/imagelimits.h"
#include "ui/windowactivation.h"
#include "ui/windowutils.h"
#include "updates/appupdater.h"
#include "updates/widgets/checkforupdatesaction.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QImageReader>
#include <QSystemTrayIcon>
#include <QTimer>

#include <QCoroTask>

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

const QString helpOption = QStringLiteral("--help");
const QString versionOption = QStringLiteral("--version");

// The program's own usage; the intents describe themselves ("mavix intent --list").
QString usageText()
{
    return QStringLiteral(
               "Usage: mavix [LINK | --tray-window]\n"
               "       mavix intent NAME [--PARAMETER VALUE]...\n"
               "\n"
               "Opens Mavix. While Mavix runs, a start hands LINK to it (or, without one, brings\n"
               "its window forward) and exits.\n"
               "\n"
               "  LINK           a mavix: link, or a link to %1\n"
               "  --tray-window  open the tray window\n"
               "  --help         show this help and exit\n"
               "  --version      show the version and exit\n"
               "  intent         run an intent without a window (mavix intent --list)\n")
        .arg(MavixConfig::baseURL().toString());
}

QStringList commandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Qt's own options whose value is the next argument (with one dash or two; the window system's
// plug-in reads some of them). A desktop that restores sessions starts the program with
// "-session ID".
const QStringList qtOptionsWithValue {
    QStringLiteral("display"),
    QStringLiteral("geometry"),
    QStringLiteral("icon"),
    QStringLiteral("name"),
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("title"),
};

bool takesAValue(QString option)
{
    option.remove(0, option.startsWith(QLatin1String("--")) ? 2 : 1);
    return qtOptionsWithValue.contains(option);
}

// What this start hands to the running instance: the tray-window request, the first argument
// that is neither an option nor the value of one of Qt's options (a link), or nothing (bring
// the window forward).
std::optional<QString> instanceMessage(const QStringList &arguments)
{
    if (arguments.contains(trayWindowOption))
        return SingleInstance::trayWindowRequest;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1Char('-')))
            return argument;
        if (takesAValue(argument))
            ++i;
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

// How long the program, when it ends before the app model took the session read it began, waits
// for that read: a keyring that hangs must not hold up the end.
constexpr std::chrono::seconds sessionReadSettleLimit(1);
// How long quitting waits for the service to end a session that only this run held.
constexpr double unstoredSessionEndSeconds = 5;

// A session the keyring would not keep cannot be used again after this run: it is ended at the
// service rather than left behind.
void endUnstoredSession(AppModel &model)
{
    try {
        QCoro::waitFor(withDeadline(unstoredSessionEndSeconds, [&model](std::stop_token stop) {
            return model.endUnstoredSession(std::move(stop));
        }));
    } catch (const DeadlineExceeded &) {
        // The service did not answer in time; the session ends there when it expires.
    }
}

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

// Takes the instance lock or hands this start's request to the running instance, before the
// window system is set up (a start that hands over needs no display). The local event loop of
// the wait needs an application object; this one ends before the program's own.
SingleInstance::Role claimInstance(SingleInstance &instance, int argc, char *argv[])
{
    QCoreApplication claiming(argc, argv);
    return instance.claim(instanceMessage(commandLine(argc, argv)));
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any window system or instance check: an intent never becomes the running instance.
    if (isIntentCommandLine(argc, argv))
        return runIntentProgram(argc, argv);
    const QStringList arguments = commandLine(argc, argv);
    if (arguments.contains(helpOption)) {
        std::fputs(qUtf8Printable(usageText()), stdout);
        return 0;
    }
    if (arguments.contains(versionOption)) {
        std::printf("mavix %s\n", qUtf8Printable(MavixConfig::clientVersion().value_or(QString())));
        return 0;
    }

    SingleInstance instance(MavixConfig::baseURL());
    switch (claimInstance(instance, argc, argv)) {
    case SingleInstance::Role::forwarded:
        return 0;
    case SingleInstance::Role::refused:
        // Two full instances would share the settings, the cache and the index: never run on.
        std::fprintf(stderr, "mavix: %s\n", qUtf8Printable(instance.errorText()));
        return 1;
    case SingleInstance::Role::primary:
    case SingleInstance::Role::failed:
        break;
    }
    if (const QString missing = missingDisplay(); !missing.isEmpty()) {
        std::fprintf(stderr, "mavix: Mavix needs a display to start: %s\n",
                     qUtf8Printable(missing));
        return 1;
    }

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
    // The menu bar's overflow icon is read when it is first drawn, so no image format plug-in
    // loads for the first window.
    QApplication::setStyle(new DeferredIconStyle);

    // Links reach the app model through the inbox, which keeps one until the model exists;
    // a link from a later start (an intent, a widget) brings the window forward first. The
    // other requests wait for the windows below. A later start's token raises the window its
    // request brings forward.
    QObject::connect(&instance, &SingleInstance::activationTokenReceived, &app,
                     [](const ActivationToken &token) { setNextActivation(token); });
    QObject::connect(&instance, &SingleInstance::linkReceived, &app, [](const DeepLink &link) {
        showMainWindow();
        DeepLinkInbox::shared().deliver(link);
    });
    instance.serve();
    // SIGTERM (the session ending, `kill`) and SIGINT (Ctrl+C) leave like a quit: everything
    // below is destroyed in order, settings are written, the instance socket is removed.
    QuitSignals quitSignals;
    // Qt's font database fills on a thread of its own while the window is made; the first text
    // to measure waits for it. Ends before the application.
    const std::jthread fonts([] { QFontDatabase::families(); });
    // The first image read by content loads every image format plug-in before the built-in
    // formats are tried; they load on a thread of their own once the first window is on screen.
    std::optional<std::jthread> imageFormats;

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
    afterFirstExposure(first, [&trayIcon, &search, &imageFormats] {
        imageFormats.emplace([] { loadImageFormatPlugins(); });
        QApplication::setWindowIcon(AppIcon::application());
        trayIcon();
        search.registerOn(QDBusConnection::sessionBus());
    });
    const int status = app.exec();
    endUnstoredSession(model);
    return status;
}
