// mavix: the application. One running instance per user: a second start hands its link to the
// first and exits before it opens any window. The first builds the one app model of the
// process over the keychain session and the user's settings, and shows the main window.

#include "client/keychainstore.h"
#include "core/appmodel.h"
#include "core/deeplinkinbox.h"
#include "core/mavixconfig.h"
#include "core/settings.h"
#include "instance/singleinstance.h"
#include "records/webaddress.h"
#include "shell/mainwindow.h"
#include "ui/imagelimits.h"
#include "ui/pasteboard.h"
#include "ui/windowutils.h"

#include <QApplication>
#include <QDesktopServices>

#include <memory>
#include <optional>

using namespace mavix;

namespace {

// The link this start was given: the first argument that is not an option.
std::optional<QString> linkArgument(const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.startsWith(QLatin1Char('-')))
            return argument;
    }
    return std::nullopt;
}

DesktopHooks desktopHooks()
{
    DesktopHooks hooks;
    hooks.showMainWindow = [] {
        showMainWindow();
    };
    hooks.pasteboardString = [] {
        return pasteboardString();
    };
    // Only web pages go to the browser: never a file or another program's scheme.
    hooks.openURL = [](const QUrl &url) {
        if (const std::optional<QUrl> page = webAddress(url.toString(QUrl::FullyEncoded)))
            QDesktopServices::openUrl(*page);
    };
    return hooks;
}

AppModelSetup modelSetup()
{
    AppModelSetup setup;
    setup.origin = MavixConfig::baseURL();
    setup.sessionStore
        = std::make_shared<KeychainSessionStore>(KeychainSessionStore::defaultGroup());
    setup.deviceStore
        = std::make_shared<KeychainDeviceIDStore>(KeychainSessionStore::defaultGroup());
    setup.desktop = desktopHooks();
    return setup;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mavix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mavix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("mavix"));
    limitImageAllocations();

    // Links reach the app model through the inbox, which keeps one until the model exists.
    SingleInstance instance(MavixConfig::baseURL());
    QObject::connect(&instance, &SingleInstance::linkReceived, &app,
                     [](const DeepLink &link) { DeepLinkInbox::shared().deliver(link); });
    QObject::connect(&instance, &SingleInstance::activationRequested, &app,
                     [] { showMainWindow(); });
    if (instance.start(linkArgument(QApplication::arguments())) == SingleInstance::Role::forwarded)
        return 0;

    FileSettings settings;
    AppModel model(modelSetup(), settings);
    MainWindow window(model);
    window.show();
    return app.exec();
}
