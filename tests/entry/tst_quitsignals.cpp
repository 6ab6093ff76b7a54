// The real program, in a private runtime, config and cache folder: SIGTERM and SIGINT end it
// like a quit from its menu, with status 0 and its instance socket removed.

#include "core/mavixconfig.h"
#include "instance/singleinstance.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace mavix;

namespace {

// Starting under the sanitizers takes a while on a busy machine.
constexpr int startTimeoutMs = 60'000;

} // namespace

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void endsCleanly_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void endsCleanly()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(MAVIX_BINARY), {});
        QVERIFY(app.waitForStarted());

        // A later start that the app acknowledges proves its event loop runs (the handlers are
        // in place before it).
        const QString socketPath
            = runtime + QLatin1Char('/') + MavixConfig::appGroup() + QStringLiteral(".instance");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socketPath), startTimeoutMs);
        SingleInstance later(MavixConfig::baseURL(), socketPath,
                             {home.filePath(QStringLiteral("cache/")) + MavixConfig::appGroup()
                              + QStringLiteral("/instance.lock")});
        QCOMPARE(later.start(std::nullopt, std::chrono::milliseconds(startTimeoutMs)),
                 SingleInstance::Role::forwarded);

        QCOMPARE(::kill(pid_t(app.processId()), signalNumber), 0);
        QVERIFY(app.waitForFinished(startTimeoutMs));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(!QFile::exists(socketPath));
    }
};

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
