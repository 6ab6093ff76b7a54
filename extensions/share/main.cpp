// mavix-share: saves a link or a piece of text that another program hands over (Open With, a
// launcher drop, a pipe or the command line) to the library, with the session the application
// keeps in the keyring. A small window shows what will be saved and takes a note.
// Exit status: 0 when saved (a cancel after the service took the save included) and for --help,
// 1 when cancelled before that, 2 for a command line it cannot read.

#include "share/sharedinput.h"
#include "share/sharemodel.h"
#include "share/shareview.h"

#include "client/endednetworks.h"
#include "client/makeapiclient.h"
#include "ui/appicon.h"
#include "ui/imagelimits.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

#ifdef MAVIX_SHARE_TEST_BUILD
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QTimer>
#endif

using namespace mavix;

namespace {

std::shared_ptr<APIClient> makeClient()
{
#ifdef MAVIX_SHARE_TEST_BUILD
    // The test build may be pointed at a local service.
    if (const QByteArray base = qgetenv("MAVIX_SHARE_TEST_BASE_URL"); !base.isEmpty())
        return makeAPIClient(QUrl(QString::fromUtf8(base)));
#endif
    return makeAPIClient();
}

ShareModel::Timing timing()
{
    ShareModel::Timing timing;
#ifdef MAVIX_SHARE_TEST_BUILD
    bool ok = false;
    const double seconds = qEnvironmentVariable("MAVIX_SHARE_TEST_READ_SECONDS").toDouble(&ok);
    if (ok)
        timing.readSeconds = seconds;
#endif
    return timing;
}

#ifdef MAVIX_SHARE_TEST_BUILD
// The test build reports every phase on stdout as one line of JSON (never the session), and
// with MAVIX_SHARE_TEST_ACTION set acts as a person would: "save" presses Save once there is
// something to save, "cancel" cancels then; "save-then-close" saves and closes the window as
// soon as it is saved; a failure or sign-out is cancelled either way.
void driveForTests(ShareModel &model, ShareView &view)
{
    const QString action = qEnvironmentVariable("MAVIX_SHARE_TEST_ACTION");
    QObject::connect(&model, &ShareModel::phaseChanged, &model, [&model, &view, action] {
        const auto optional = [](const std::optional<QString> &text) {
            return text ? QJsonValue(*text) : QJsonValue();
        };
        const QJsonObject state {
            {"phase", QMetaEnum::fromType<ShareModel::Phase>().valueToKey(int(model.phase()))},
            {"message", model.message()},
            {"title", optional(model.title())},
            {"url", optional(model.url())},
            {"text", optional(model.text())},
            {"leftOut", model.leftOut()}};
        std::fputs(QJsonDocument(state).toJson(QJsonDocument::Compact).append('\n').constData(),
                   stdout);
        std::fflush(stdout);
        if (action.isEmpty())
            return;
        const ShareModel::Phase phase = model.phase();
        const bool saves = action == QLatin1String("save") || action == "save-then-close";
        if (phase == ShareModel::Phase::ready && saves)
            QTimer::singleShot(0, &model, &ShareModel::save);
        else if (phase == ShareModel::Phase::done && action == "save-then-close")
            QTimer::singleShot(0, &view, &QWidget::close);
        else if (phase == ShareModel::Phase::ready || phase == ShareModel::Phase::failed
                 || phase == ShareModel::Phase::signedOut)
            QTimer::singleShot(0, &model, [&model] { model.finish(true); });
    });
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    // Everything on the command line is shared content: Qt is given none of it, so no shared
    // text can act as one of its options (its X11 platform would take "--title" and more).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const ShareCommandLine commandLine
        = ShareCommandLine::parse(arguments, ::isatty(STDIN_FILENO) == 1);
    if (commandLine.error) {
        std::fprintf(stderr, "mavix-share: %s\n%s\n", qPrintable(*commandLine.error),
                     qPrintable(ShareCommandLine::usage));
        return 2;
    }
    if (commandLine.help) {
        std::fputs(qPrintable(ShareCommandLine::helpText()), stdout);
        return 0;
    }

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("mavix-share"));
    QApplication::setApplicationDisplayName(ShareView::windowTitleText);
    QGuiApplication::setDesktopFileName(QStringLiteral("mavix-share"));
    QApplication::setWindowIcon(AppIcon::application());
    // Only finish() ends the program, with the status of how it ended.
    QApplication::setQuitOnLastWindowClosed(false);
    limitImageAllocations();

    int exitCode = 0;
    {
        ShareModel model(makeClient(), Clock::steady(), timing());
        model.setFinishHandler([](bool cancelled) { QCoreApplication::exit(cancelled ? 1 : 0); });
        ShareView view(model);
#ifdef MAVIX_SHARE_TEST_BUILD
        driveForTests(model, view);
#endif
        view.show();
        view.raise();
        view.activateWindow();
        (void)model.load(commandLine.input, STDIN_FILENO);
        exitCode = app.exec();
    }
    deleteEndedNetworks();
    return exitCode;
}
