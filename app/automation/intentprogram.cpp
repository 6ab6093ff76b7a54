/*
 * Runs one intent as a console program: the words after "intent" go to the catalog's runner inside
 * an event loop, and the outcome is printed once that loop has ended.
 */
#include "intentprogram.h"

#include "mavixintents.h"

#include "client/endednetworks.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace mavix {

namespace {

const char intentWord[] = "intent";

QCoro::Task<> runAndQuit(QStringList words, std::shared_ptr<IntentsContext> context, IntentRun *run)
{
    *run
        = co_await runIntentCommand(std::move(words), mavixIntents(context), describeIntentFailure);
    // Called last, so the run is filled in completely before the loop ends and the caller reads
    // it.
    QCoreApplication::exit(run->exitCode);
}

void write(const QByteArray &bytes, std::FILE *stream)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

bool isIntentCommandLine(int argc, char **argv)
{
    return argc > 1 && std::strcmp(argv[1], intentWord) == 0;
}

int runIntentProgram(int argc, char **argv, IntentsSetup setup)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mavix"));
    const QStringList words = QCoreApplication::arguments().mid(2);
    IntentRun run;
    {
        auto context = std::make_shared<IntentsContext>(std::move(setup));
        // Started from inside the loop, because an exit() called before exec() would have no
        // effect and the program would hang.
        QTimer::singleShot(0, &app, [&] { runAndQuit(words, context, &run); });
        app.exec();
    }
    deleteEndedNetworks();
    write(run.output, stdout);
    write(run.error, stderr);
    return run.exitCode;
}

} // namespace mavix
