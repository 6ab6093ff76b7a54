/*
 * Runs the opener program as a child process and turns the way it ends into one yes or no. The
 * process belongs to the application object and the callback is held by the signal handlers, so
 * the WebPageOpener may be gone before the answer comes.
 */
#include "sharing/webpageopener.h"

#include <QCoreApplication>
#include <QProcess>

#include <memory>
#include <utility>

namespace mavix {

WebPageOpener::WebPageOpener(QString program)
    : m_program(std::move(program))
{
}

void WebPageOpener::open(const QUrl &page, std::function<void(bool opened)> opened) const
{
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(m_program);
    process->setArguments({page.toString(QUrl::FullyEncoded)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // One answer, whichever of the two signals ends the opener.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(opened));
    const auto finish = [process, answer](bool handedOn) {
        process->deleteLater();
        // exchange() empties the shared callback before it runs, so a second signal finds nothing
        // to call. A callback that was never set is skipped by the same test.
        if (*answer)
            std::exchange(*answer, {})(handedOn);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [finish](int code, QProcess::ExitStatus status) {
                         finish(status == QProcess::NormalExit && code == 0);
                     });
    // An opener that never started sends no finished().
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [finish](QProcess::ProcessError error) {
                         // A crash raises errorOccurred too, but finished() follows it with
                         // CrashExit and gives the answer there.
                         if (error == QProcess::FailedToStart)
                             finish(false);
                     });
    process->start();
}

} // namespace mavix
