// scripts/keyring-session.sh, which scripts/run and the keyring tests start programs through:
// the command starts only once the session's own keyring owns the Secret Service's name and
// names a default keyring, even when the daemon is still starting after it has returned (as on
// a loaded machine); and no other keyring daemon can be started on demand in its place.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the command inside the session sees on its bus at once: the default keyring's path and
// whether it is locked, or the bus's refusal.
const QString probe = QStringLiteral(
    "dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets "
    "org.freedesktop.Secret.Service.ReadAlias string:default 2>&1 | tail -n 1; "
    "dbus-send --session --print-reply --dest=org.freedesktop.secrets "
    "/org/freedesktop/secrets/collection/login org.freedesktop.DBus.Properties.Get "
    "string:org.freedesktop.Secret.Collection string:Locked 2>&1 | tail -n 1");

} // namespace

class TestKeyringSession : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A gnome-keyring-daemon that returns at once and leaves the real one starting behind it.
    QString slowDaemonFolder()
    {
        const QString real = QStandardPaths::findExecutable("gnome-keyring-daemon");
        const QString bin = m_dir.filePath("bin");
        QDir().mkpath(bin);
        QFile daemon(bin + "/gnome-keyring-daemon");
        if (real.isEmpty() || !daemon.open(QIODevice::WriteOnly))
            return {};
        // A command started with & reads nothing from stdin, so the password goes on by hand.
        daemon.write("#!/bin/sh\npassword=$(cat)\n(printf '%s\\n' \"$password\" | exec '"
                     + real.toUtf8() + "' --foreground \"$@\" >/dev/null 2>&1) &\nexit 0\n");
        daemon.close();
        daemon.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return bin;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void commandSeesItsKeyring_data()
    {
        QTest::addColumn<QStringList>("mode");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("locked");
        const QString login = "object path \"/org/freedesktop/secrets/collection/login\"";
        QTest::newRow("unlocked") << QStringList() << login << "variant       boolean false";
        QTest::newRow("locked") << QStringList {"--locked"} << login
                                << "variant       boolean true";
        // The system's service file for the Secret Service is not used: nothing answers.
        const QString unknown = "Error org.freedesktop.DBus.Error.ServiceUnknown";
        QTest::newRow("none") << QStringList {"--none"} << unknown << unknown;
    }
    void commandSeesItsKeyring()
    {
        QFETCH(QStringList, mode);
        QFETCH(QString, alias);
        QFETCH(QString, locked);
        const QString bin = slowDaemonFolder();
        if (bin.isEmpty())
            QSKIP("gnome-keyring-daemon is not installed");
        const QString home = m_dir.filePath(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(home + "/runtime"));
        QFile::setPermissions(home + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", bin + ":" + environment.value("PATH"));
        environment.insert("HOME", home);
        environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        QProcess session;
        session.setProcessEnvironment(environment);
        session.start("sh",
                      QStringList {MAVIX_KEYRING_SESSION_SCRIPT} + mode
                          + QStringList {home + "/data", "sh", "-c", probe});
        QVERIFY(session.waitForFinished(60000));
        QCOMPARE(session.exitCode(), 0);
        const QStringList lines
            = QString::fromUtf8(session.readAllStandardOutput()).trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].trimmed().startsWith(alias), qPrintable(lines[0]));
        QVERIFY2(lines[1].trimmed().startsWith(locked), qPrintable(lines[1]));
    }
};

QTEST_GUILESS_MAIN(TestKeyringSession)
#include "tst_keyringsession.moc"
