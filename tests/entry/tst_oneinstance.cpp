// The real program started twice in a private runtime, config and cache folder: a later start
// never runs beside a running instance that does not answer (stopped with SIGSTOP) nor one with
// another runtime folder, takes over from one that has ended (killed), whose lock and socket are
// left behind, hands its request over without a display, and says so when it cannot. What the
// running app takes from later starts is counted in its log.

#include "core/mavixconfig.h"
#include "instance/instanceforwarder.h"
#include "instance/instancelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <unistd.h>

using namespace mavix;

namespace {

// Starting under the sanitizers takes a while on a busy machine.
constexpr int startTimeoutMs = 60'000;

// The running app logs each request it takes from a later start by its kind (in its debug log).
const QByteArray tookALink = "took from a later start: a link";
const QByteArray tookTheWindow = "took from a later start: the window";

// The environment without a display: no X, no Wayland, no platform chosen.
QProcessEnvironment withoutDisplay(QProcessEnvironment environment)
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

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
    // How often the log so far holds the line.
    int logged(const QByteArray &line)
    {
        m_log += m_process.readAllStandardError();
        return int(m_log.count(line));
    }
    // Runs to its end; false when it did not end in time.
    bool finishes() { return m_process.waitForFinished(startTimeoutMs); }

private:
    QProcess m_process;
    QByteArray m_log;
};

} // namespace

class TestOneInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QString m_socketPath;

    QString m_lockPath;

    // The process that holds the instance lock (the first line of its record); 0 when none does.
    qint64 lockHolder() const
    {
        InstanceLock probe({m_lockPath});
        if (probe.tryLock())
            return 0;
        QFile record(m_lockPath);
        if (!record.open(QIODevice::ReadOnly))
            return 0;
        return record.readLine().trimmed().toLongLong();
    }
    bool answers() const
    {
        return InstanceForwarder::deliver(QString(), m_socketPath,
                                          std::chrono::milliseconds(startTimeoutMs))
            == Delivery::acknowledged;
    }
    // A running app in this home, answering.
    std::unique_ptr<AppRun> runningApp() const
    {
        auto app = std::make_unique<AppRun>(m_environment);
        if (!app->process().waitForStarted()
            || !QTest::qWaitFor([this] { return answers(); }, startTimeoutMs))
            return nullptr;
        return app;
    }
    // Asks the running app for its window and waits until it logs that: whatever later starts
    // sent before has been taken or dropped by then.
    bool caughtUp(AppRun &app) const
    {
        const int before = app.logged(tookTheWindow);
        return answers()
            && QTest::qWaitFor([&] { return app.logged(tookTheWindow) > before; }, startTimeoutMs);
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
        m_environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                             QStringLiteral("codes.brenz.mavix.instance.debug=true"));
        m_socketPath
            = runtime + QLatin1Char('/') + MavixConfig::appGroup() + QStringLiteral(".instance");
        m_lockPath = m_home.filePath(QStringLiteral("cache/")) + MavixConfig::appGroup()
            + QStringLiteral("/instance.lock");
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
        // The running instance kept its lock and its socket, and answers once it runs again;
        // the link the later start gave up on never arrives.
        QCOMPARE(lockHolder(), first.pid());
        QVERIFY(first.signal(SIGCONT));
        QVERIFY(caughtUp(first));
        QCOMPARE(first.logged(tookALink), 0);
        QVERIFY(first.signal(SIGTERM));
        QVERIFY(first.process().waitForFinished(startTimeoutMs));
        QCOMPARE(first.process().exitCode(), 0);
        QCOMPARE(lockHolder(), 0);
    }

    void laterStartHandsOver_data()
    {
        QTest::addColumn<QString>("start"); // how the later start differs from the app's
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("taken");
        const QStringList link {QStringLiteral("mavix://item/itm_0007")};
        QTest::newRow("a link, without a display") << "no display" << link << tookALink;
        QTest::newRow("the tray window, without a display")
            << "no display" << QStringList {QStringLiteral("--tray-window")}
            << QByteArray("took from a later start: the tray window");
        QTest::newRow("a link, with another runtime folder")
            << "another runtime folder" << link << tookALink;
        QTest::newRow("an intent's link, with another runtime folder")
            << "another runtime folder"
            << QStringList {"intent", "open-item", "--target", "itm_0007"} << tookALink;
        // As a desktop that restores sessions starts the program, and the values of Qt's other
        // options with one dash or two: none of them is the link.
        QTest::newRow("a link after Qt's options")
            << "no display"
            << QStringList {"-session", "ID",        "-display",  ":1",      "--style",
                            "Fusion",   "-platform", "offscreen", "-reverse"}
                + link
            << tookALink;
    }
    // Only a start that becomes the app needs a display. A start with another runtime folder
    // finds the running app by the lock beside the cache, and makes no socket of its own there.
    void laterStartHandsOver()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, taken);
        const std::unique_ptr<AppRun> first = runningApp();
        QVERIFY(first);
        QProcessEnvironment environment = withoutDisplay(m_environment);
        const QString otherRuntime = m_home.filePath(QStringLiteral("other-runtime"));
        if (start == QLatin1String("another runtime folder")) {
            QVERIFY(QDir().mkpath(otherRuntime));
            QVERIFY(QFile::setPermissions(otherRuntime,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            environment = m_environment;
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
        }
        AppRun later(environment, arguments);
        QVERIFY(later.finishes());
        QCOMPARE(later.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.process().exitCode(), 0);
        QVERIFY(caughtUp(*first));
        QCOMPARE(first->logged(taken), 1);
        QCOMPARE(lockHolder(), first->pid());
        QVERIFY(!QFile::exists(otherRuntime + QLatin1Char('/') + MavixConfig::appGroup()
                               + QStringLiteral(".instance")));
    }

    void startsWhereverItsFoldersAre_data()
    {
        QTest::addColumn<QString>("place"); // what is odd about this home
        QTest::newRow("a cache folder that cannot be written") << "cache";
        QTest::newRow("no runtime folder, and a guessable folder taken") << "runtime";
    }
    // A cache folder that cannot be written (a file here, whoever runs the test) puts the lock
    // in the runtime folder; without a runtime folder, the socket goes to a folder of a random
    // name that no one can take in advance, recorded in the lock. The app runs either way, and
    // a later start hands its link to it.
    void startsWhereverItsFoldersAre()
    {
        QFETCH(QString, place);
        QProcessEnvironment environment = m_environment;
        if (place == QLatin1String("cache")) {
            const QString file = m_home.filePath(QStringLiteral("cache-is-a-file"));
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
            environment.insert(QStringLiteral("XDG_CACHE_HOME"), file);
        } else {
            const QString temp = m_home.filePath(QStringLiteral("tmp"));
            const QString guessable
                = temp + QStringLiteral("/mavix-") + QString::number(::geteuid());
            QVERIFY(QDir().mkpath(guessable));
            QVERIFY(QFile::setPermissions(guessable, QFile::Permissions(0x7777)));
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            environment.insert(QStringLiteral("TMPDIR"), temp);
        }
        const QStringList lockPlaces = place == QLatin1String("cache")
            ? QStringList {m_home.filePath(QStringLiteral("runtime/")) + MavixConfig::appGroup()
                           + QStringLiteral(".instance.lock")}
            : QStringList {m_lockPath};
        const auto answersAt = [&lockPlaces] {
            const QString socket = InstanceLock::holderSocket(lockPlaces);
            return !socket.isEmpty()
                && InstanceForwarder::deliver(QString(), socket,
                                              std::chrono::milliseconds(startTimeoutMs))
                == Delivery::acknowledged;
        };
        AppRun first(environment);
        QVERIFY(first.process().waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(answersAt() || first.process().state() == QProcess::NotRunning,
                                 startTimeoutMs);
        QVERIFY2(first.process().state() == QProcess::Running,
                 first.process().readAllStandardError().constData());

        AppRun later(withoutDisplay(environment), {QStringLiteral("mavix://item/itm_0007")});
        QVERIFY(later.finishes());
        QCOMPARE(later.process().exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(first.logged(tookALink), 1, startTimeoutMs);

        const QString socketFolder = QFileInfo(InstanceLock::holderSocket(lockPlaces)).path();
        QVERIFY(first.signal(SIGTERM));
        QVERIFY(first.finishes());
        QCOMPARE(first.process().exitCode(), 0);
        QVERIFY(!QFile::exists(lockPlaces.first()));
        if (place == QLatin1String("runtime"))
            QVERIFY(!QFile::exists(socketFolder));
    }

    void aStartThatWouldBeTheAppSaysItNeedsADisplay()
    {
        AppRun start(withoutDisplay(m_environment), {QStringLiteral("mavix://item/itm_0007")});
        QVERIFY(start.finishes());
        QCOMPARE(start.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(start.process().exitCode(), 1);
        QCOMPARE(start.process().readAllStandardError(),
                 "mavix: Mavix needs a display to start: there is no display (neither DISPLAY "
                 "nor WAYLAND_DISPLAY is set).\n");
        QCOMPARE(lockHolder(), 0);
    }

    void whatNamesNothingIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("error");
        const QByteArray notALink = "mavix: Mavix opens mavix: links and links to "
            + MavixConfig::baseURL().toString().toUtf8() + "; this is neither.\n";
        const auto row
            = [&](const char *name, const QStringList &arguments, const QByteArray &error) {
                  QTest::newRow(name) << arguments << error;
              };
        row("a link to no place", {"mavix://bogus/thing"}, notALink);
        row("plain text", {"not a link at all"}, notALink);
        row("a broken escape", {"mavix://item/%zz"}, notALink);
        row("a file", {"/etc/passwd"}, notALink);
        row("open-item ..", {"intent", "open-item", "--target", ".."},
            "\"..\" is not an item id.\n");
        row("open-item .", {"intent", "open-item", "--target", "."}, "\".\" is not an item id.\n");
    }
    // With the app running or not: the start says so and fails, and no app starts for it.
    void whatNamesNothingIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, error);
        for (const bool running : {false, true}) {
            const std::unique_ptr<AppRun> first = running ? runningApp() : nullptr;
            QVERIFY(!running || first);
            // Without the log, stderr holds only what the program says.
            QProcessEnvironment quiet = m_environment;
            quiet.remove(QStringLiteral("QT_LOGGING_RULES"));
            AppRun start(quiet, arguments);
            QVERIFY(start.finishes());
            QCOMPARE(start.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(start.process().exitCode(), 1);
            QCOMPARE(start.process().readAllStandardError(), error);
            QCOMPARE(lockHolder(), running ? first->pid() : 0);
            if (running) {
                QVERIFY(caughtUp(*first));
                QCOMPARE(first->logged(tookALink), 0);
            }
        }
    }

    void helpAndVersionNeedNoApp_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("help") << QStringLiteral("--help") << QByteArray("Usage: mavix [LINK");
        QTest::newRow("version") << QStringLiteral("--version")
                                 << ("mavix "
                                     + MavixConfig::clientVersion().value_or(QString()).toUtf8()
                                     + '\n');
    }
    void helpAndVersionNeedNoApp()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, output);
        AppRun start(withoutDisplay(m_environment), {option});
        QVERIFY(start.finishes());
        QCOMPARE(start.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(start.process().exitCode(), 0);
        QVERIFY(start.process().readAllStandardOutput().startsWith(output));
        QCOMPARE(start.process().readAllStandardError(), QByteArray());
        QCOMPARE(lockHolder(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOneInstance)
#include "tst_oneinstance.moc"
