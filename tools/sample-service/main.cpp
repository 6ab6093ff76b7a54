// The Mavix sample service: a local stand-in for the service, for running the programs and for
// end-to-end tests. It listens on 127.0.0.1 only.
//
//   mavix-sample-service [--port N] [--data DIR] [--reading-ms N] [--items N] [--plan NAME]
//                        [--insights STATE]
//
// It prints "Listening on http://127.0.0.1:<port>" once it answers, and every sign-in code it
// would mail ("Sign-in code for <address>: <code> ...").

#include "httpserver.h"
#include "insightsroutes.h"
#include "planstates.h"
#include "router.h"
#include "samplestore.h"
#include "seeding.h"
#include "servicecontext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The handler writes to end 1 and the event loop watches end 0. It is global because a signal
// handler is passed nothing but the signal number.
int signalPipe[2] = {-1, -1};

// A handler may call only async-signal-safe functions. write() is one and QCoreApplication::quit()
// is not, so a single byte wakes the event loop, which then quits in the normal way.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    // When stdout is a pipe it is buffered in blocks, and a test waiting for the "Listening on"
    // line would not see it without this flush.
    std::fflush(stdout);
}

// SIGINT and SIGTERM end the event loop, so the store closes cleanly.
void quitOnSignals(QCoreApplication &app)
{
    // Without a pipe the handlers are not installed, and the signals keep their default action of
    // ending the process.
    if (::pipe(signalPipe) != 0)
        return;
    // The app owns the notifier as its parent. The handlers are installed after it, so a signal
    // cannot reach onSignal while the pipe is still unset.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

QString defaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/mavix-sample-service");
}

// Enough for any measurement; more would only fill the disk.
constexpr qsizetype maxSeededItems = 1'000'000;

} // namespace

// Checks the options, opens and seeds the store, then serves until a signal. It returns the event
// loop's status, 1 for an exception, 2 for a bad option value and 3 when the port cannot be bound.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mavix-sample-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A local sample of the Mavix service."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Folder of the library's database."),
                                        QStringLiteral("dir"), defaultDataDir());
    const QCommandLineOption readingOption(QStringLiteral("reading-ms"),
                                           QStringLiteral("How long reading a save takes."),
                                           QStringLiteral("ms"), QStringLiteral("2000"));
    const QCommandLineOption itemsOption(
        QStringLiteral("items"),
        QStringLiteral("Items a new library is seeded with (the fixtures, then invented ones)."),
        QStringLiteral("n"));
    const QCommandLineOption planOption(
        QStringLiteral("plan"),
        QStringLiteral("Replaces the account's plan with a named one at this start: ")
            + sample::PlanStates::names().join(QStringLiteral(", ")) + u'.',
        QStringLiteral("name"));
    const QCommandLineOption insightsOption(
        QStringLiteral("insights"),
        QStringLiteral("What the insights answer: ")
            + sample::InsightsRoutes::states().join(QStringLiteral(", ")) + u'.',
        QStringLiteral("state"), QStringLiteral("normal"));
    parser.addOptions(
        {portOption, dataOption, readingOption, itemsOption, planOption, insightsOption});
    // Handles --help and unknown options by itself and ends the program there, so the code below
    // sees only known options.
    parser.process(app);

    // itemsOk starts as true because --items has no default and is parsed only when given; the
    // other two numbers always have text to parse.
    bool portOk = false, readingOk = false, itemsOk = true;
    const int port = parser.value(portOption).toInt(&portOk);
    const int readingMs = parser.value(readingOption).toInt(&readingOk);
    // No value means the option was absent, which is not the same as 0, a valid request for zero
    // items.
    std::optional<qsizetype> items;
    if (parser.isSet(itemsOption))
        items = parser.value(itemsOption).toLongLong(&itemsOk);
    const QString insightsState = parser.value(insightsOption);
    const bool insightsOk = sample::InsightsRoutes::states().contains(insightsState);
    if (!portOk || port < 0 || port > 65535 || !readingOk || readingMs < 0 || !itemsOk
        || (items && (*items < 0 || *items > maxSeededItems)) || !insightsOk) {
        std::fprintf(stderr,
                     "mavix-sample-service: --port takes 0 to 65535, --reading-ms a whole number,"
                     " --items 0 to 1000000, --insights one of: %s\n",
                     qPrintable(sample::InsightsRoutes::states().join(QStringLiteral(", "))));
        return 2;
    }
    const QString plan = parser.value(planOption);
    if (parser.isSet(planOption) && !sample::PlanStates::names().contains(plan)) {
        std::fprintf(stderr, "mavix-sample-service: --plan takes one of: %s\n",
                     qPrintable(sample::PlanStates::names().join(QStringLiteral(", "))));
        return 2;
    }

    // The store, context, router and server are declared in the order they depend on each other.
    // Locals are destroyed in reverse, so the store goes last.
    try {
        sample::SampleStore store(parser.value(dataOption));
        sample::ServiceContext context(store);
        // Mail is printed on stdout, which is where a sign-in code can be read.
        context.mail = say;
        context.insightsState = insightsState;
        // The last build of the insights, behind the saves of the last three days.
        context.insightsBuiltAt = context.now().addDays(-3);
        // An existing library is kept as it is, so --items has no effect on it.
        if (store.isEmpty()) {
            sample::seedLibrary(store, context.now(), items);
            say(QStringLiteral("Seeded the sample library in %1").arg(parser.value(dataOption)));
        }
        // Runs after the seeding, so the named plan also replaces the one a new library starts
        // with.
        if (parser.isSet(planOption)) {
            sample::PlanStates::apply(store, context.now(), plan);
            say(QStringLiteral("Plan: ") + plan);
        }

        sample::Router router(context, std::chrono::milliseconds(readingMs));
        sample::HttpServer server(router, &app);
        // Returns the port actually in use, which differs from the one asked for when that is 0. A
        // result of 0 or less means the bind failed.
        const int bound = server.bind(port);
        if (bound <= 0) {
            std::fprintf(stderr, "mavix-sample-service: cannot listen on 127.0.0.1:%d\n", port);
            return 3;
        }
        // Has to wait for the bind, since a free port is not known earlier, and has to come before
        // start(), so that requests are answered with the origin set.
        context.origin = QStringLiteral("http://127.0.0.1:%1").arg(bound);
        quitOnSignals(app);
        server.start();
        say(QStringLiteral("Listening on ") + context.origin);
        // Blocks until quit() is called, by a signal for instance. The server is then stopped
        // while the router, context and store still exist.
        const int status = app.exec();
        server.stop();
        return status;
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "mavix-sample-service: %s\n", failure.what());
        return 1;
    }
}
