// The real program started twice in a private runtime, config and cache folder: a later start
// never runs beside a running instance that does not answer (stopped with SIGSTOP), and takes
// over from one that has ended (killed), whose lock and socket are left behind.

#include "core/mavixconfig.h"
#include "instance/instanceforwarder.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace mavix;

namespace {

// Starting under the sanitizers takes a while on a busy machine.
constexpr int startTimeoutMs = 60'000;

// The application in its own home; stopped or not, it is ended when the test leaves.
class AppRun
{
public:
    explicit AppRun(const QProcessEnvironment &environment, const QStringList &arguments = {})
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(MAVIX_BINARY), arguments);
    }
    ~AppRun()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        signal(SIGCONT);
        m_process.kill();
        m_process.waitForFinished();
    }
    QProcess &process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }
    bool signal(int number) const { return ::kill(pid_t(m_process.processId()), number) == 0; }

private:
    QProcess m_process;
};

} // namespace

class TestOneInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QString m_socketPath;

    // The process that holds the instance lock; 0 when none does.
    qint64 lockHolder() const
    {
        qint64 pid = 0;
        QString host;
        QString application;
        QLockFile lock(m_socketPath + QStringLiteral(".lock"));
        return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
    }
    bool answers() const
    {
        return InstanceForwarder::send(QString(), m_socketPath,
                                       std::chrono::milliseconds(startTimeoutMs));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString runtime = m_home.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        for (const char *name : {"config", "cache", "data"})
            m_environment.insert(QStringLiteral("XDG_%1_HOME").arg(QString(name).toUpper()),
                                 m_home.filePath(QString::fromLatin1(name)));
        m_socketPath
            = runtime + QLatin1Char('/') + MavixConfig::appGroup() + QStringLiteral(".instance");
    }

    void laterStartMeetsAnInstanceThatDoesNotAnswer_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("laterRuns"); // whether the later start becomes the instance
        QTest::newRow("stopped: the later start says so and exits") << int(SIGSTOP) << false;
        QTest::newRow("killed: the later start takes over") << int(SIGKILL) << true;
    }
    void laterStartMeetsAnInstanceThatDoesNotAnswer()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, laterRuns);
        AppRun first(m_environment);
        QVERIFY(first.process().waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(answers(), startTimeoutMs);

        QVERIFY(first.signal(signalNumber));
        if (signalNumber == SIGKILL)
            QVERIFY(first.process().waitForFinished(startTimeoutMs));

        AppRun later(m_environment, {QStringLiteral("mavix://item/abc")});
        QVERIFY(later.process().waitForStarted());
        if (laterRuns) {
            // The killed instance's socket is there until the later start replaces it.
            QTRY_VERIFY_WITH_TIMEOUT(answers(), startTimeoutMs);
            QCOMPARE(lockHolder(), later.pid());
            QCOMPARE(later.process().state(), QProcess::Running);
            QVERIFY(later.signal(SIGTERM));
            QVERIFY(later.process().waitForFinished(startTimeoutMs));
            QCOMPARE(later.process().exitCode(), 0);
            QVERIFY(!QFile::exists(m_socketPath));
            QCOMPARE(lockHolder(), 0);
            return;
        }
        QVERIFY(later.process().waitForFinished(startTimeoutMs));
        QCOMPARE(later.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.process().exitCode(), 1);
        QVERIFY(later.process().readAllStandardError().contains(
            "mavix: Mavix is running but did not answer within 3 s."));
        // The running instance kept its lock and its socket, and answers once it runs again.
        QCOMPARE(lockHolder(), first.pid());
        QVERIFY(first.signal(SIGCONT));
        QVERIFY(answers());
        QVERIFY(first.signal(SIGTERM));
        QVERIFY(first.process().waitForFinished(startTimeoutMs));
        QCOMPARE(first.process().exitCode(), 0);
        QCOMPARE(lockHolder(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOneInstance)
#include "tst_oneinstance.moc"
