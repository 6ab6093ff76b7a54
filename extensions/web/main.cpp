// mavix-web-host: the native-messaging host that Chromium-family browsers and Firefox start for
// the Mavix browser extension. It answers the extension's messages on stdin/stdout and saves
// pages through the service client.

#include "web/browsercaller.h"
#include "web/nativemessaginghost.h"
#include "web/webextensionhandler.h"

#include "client/endednetworks.h"
#include "client/makeapiclient.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace mavix;

namespace {

QStringList idList(const char *commaSeparated)
{
    return QString::fromUtf8(commaSeparated).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The extensions this build answers; the ids are set when the build is configured.
AllowedExtensions allowedExtensions()
{
    AllowedExtensions allowed {idList(MAVIX_CHROMIUM_EXTENSION_IDS),
                               idList(MAVIX_FIREFOX_EXTENSION_IDS)};
#ifdef MAVIX_WEB_HOST_TEST_BUILD
    allowed.chromium.append(QStringLiteral(MAVIX_WEB_HOST_TEST_CHROMIUM_ID));
    allowed.firefox.append(QStringLiteral(MAVIX_WEB_HOST_TEST_FIREFOX_ID));
#endif
    return allowed;
}

std::unique_ptr<APIClient> makeClient()
{
#ifdef MAVIX_WEB_HOST_TEST_BUILD
    // The test build may be pointed at a local service.
    if (const QByteArray base = qgetenv("MAVIX_WEB_HOST_TEST_BASE_URL"); !base.isEmpty())
        return makeAPIClient(QUrl(QString::fromUtf8(base)));
#endif
    return makeAPIClient();
}

// Keeps descriptor 1 for messages alone: messages go to a private copy of it, and 1 itself then
// points at stderr, so a stray print from any library cannot break the stream. The copy, or -1.
int takeMessageOutput()
{
    const int output = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (output < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return -1;
    return output;
}

void exitQuietly(int)
{
    ::_exit(0);
}

void installSignalHandlers()
{
    // A browser that closed the pipe must not kill the host in the middle of a write.
    std::signal(SIGPIPE, SIG_IGN);
    // The browser ends the host with SIGTERM when the extension lets go of it.
    struct sigaction terminate = {};
    terminate.sa_handler = exitQuietly;
    sigemptyset(&terminate.sa_mask);
    ::sigaction(SIGTERM, &terminate, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    const int messageOutput = takeMessageOutput();
    installSignalHandlers();

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const std::optional<BrowserCaller> caller = identifyCaller(arguments, allowedExtensions());
    if (!caller) {
        std::fputs("mavix-web-host: refused: not started by an allowed browser extension\n",
                   stderr);
        return 2;
    }
    if (messageOutput < 0) {
        std::fputs("mavix-web-host: no output to answer on\n", stderr);
        return 1;
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mavix-web-host"));
    int exitCode = 0;
    {
        NativeMessagingHost host(STDIN_FILENO, messageOutput, WebExtensionHandler(*caller),
                                 makeClient);
        QObject::connect(&host, &NativeMessagingHost::finished, &app, &QCoreApplication::exit,
                         Qt::QueuedConnection);
        exitCode = app.exec();
    }
    deleteEndedNetworks();
    return exitCode;
}
