// A sample service ends with the test process that started it: a test killed mid-run (a crash,
// a time-out at CTest) leaves no service running. The test starts this program again as a
// holder of a service, kills the holder and waits for the service to end. This process takes in
// the orphaned service (a child subreaper), so it sees the service end and reaps it.

#include "eventlimit.h"
#include "sampleservice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace mavix::test;

namespace {

const char holdWord[] = "--hold-a-sample-service";

// The holder: starts a service, prints its process id and runs until it is killed.
int holdAService(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SampleService service;
    if (!service.isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(service.failure()));
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(service.processId()));
    std::fflush(stdout);
    return app.exec();
}

// True once the process has ended; reaps it.
bool reaped(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

class TestSampleServiceLifetime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }

    void aKilledTestProcessTakesItsServiceWithIt()
    {
        // The holder's service keeps its data folder under this one, which goes with the test.
        const QTemporaryDir temporary;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        QProcess holder;
        holder.setProcessEnvironment(environment);
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(holdWord)});
        QVERIFY(holder.waitForStarted());
        // Seeding the service's library takes a while under the sanitizers.
        const QDeadlineTimer started(std::chrono::seconds(60));
        while (!holder.canReadLine() && holder.state() == QProcess::Running
               && !started.hasExpired())
            holder.waitForReadyRead(100);
        const pid_t service = pid_t(holder.readLine().trimmed().toLongLong());
        QVERIFY2(service > 0, "the holder started no service");

        ::kill(pid_t(holder.processId()), SIGKILL);
        QVERIFY(holder.waitForFinished());
        const bool ended = waitFor([service] { return reaped(service); });
        if (!ended) {
            ::kill(service, SIGKILL);
            ::waitpid(service, nullptr, 0);
        }
        QVERIFY2(ended, "the service outlived the test process that started it");
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], holdWord) == 0)
        return holdAService(argc, argv);
    QCoreApplication app(argc, argv);
    TestSampleServiceLifetime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sampleservicelifetime.moc"
