// `cmake --install` of this build as a user (--prefix) and a packager (DESTDIR) run it, read
// back: the browsers' manifests name the host where it was installed, the installed script
// registers only a host that is there, a staged install writes no system caches, and the
// desktop's own lookups (xdg-mime, gio) never pick "Save to Mavix" to open files or links.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString libexecFolder = QStringLiteral(MAVIX_INSTALL_LIBEXECDIR);
const QString manifestName = QStringLiteral("codes.brenz.mavix.json");

struct Outcome
{
    int status = -1; // -1: it crashed or did not end in time
    QByteArray output;
    QByteArray errors;
};

Outcome run(const QString &program, const QStringList &arguments,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome outcome;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        outcome.status = process.exitCode();
    outcome.output = process.readAllStandardOutput();
    outcome.errors = process.readAllStandardError();
    return outcome;
}

// Installs the desktop files and the browser host under prefix; with a staging folder, as
// DESTDIR. Returns what went wrong, or nothing.
QString install(const QString &prefix, const QString &staging = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!staging.isEmpty())
        environment.insert("DESTDIR", staging);
    for (const char *component : {"desktop", "webhost"}) {
        const Outcome outcome = run(QStringLiteral(MAVIX_CMAKE_COMMAND),
                                    {"--install", QStringLiteral(MAVIX_BUILD_DIR), "--prefix",
                                     prefix, "--component", component},
                                    environment);
        if (outcome.status != 0)
            return QString::fromUtf8(outcome.errors);
    }
    return {};
}

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// An executable that does nothing, so the desktop's lookups count the entry that names it.
void writeStandIn(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}

} // namespace

class TestInstallTree : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_work;

    // A home with the folder of a Chromium profile, for the install script.
    QProcessEnvironment homeWithBrowser(const QString &name) const
    {
        const QString home = m_work.filePath(name);
        QDir().mkpath(home + "/.config/chromium");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.remove("XDG_CONFIG_HOME");
        return environment;
    }

private slots:
    void manifestsNameTheInstalledHost_data()
    {
        QTest::addColumn<bool>("staged");
        QTest::newRow("prefix") << false;
        QTest::newRow("DESTDIR") << true;
    }
    void manifestsNameTheInstalledHost()
    {
        QFETCH(bool, staged);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QString staging = staged ? m_work.filePath("stage-" + tag) : QString();
        // Staged, the prefix is where the package will put the files.
        const QString prefix
            = staged ? QStringLiteral("/opt/mavix-packaged") : m_work.filePath("prefix-" + tag);
        QCOMPARE(install(prefix, staging), QString());

        const QString host = prefix + "/" + libexecFolder + "/mavix/mavix-web-host";
        QVERIFY2(QFileInfo(staging + host).isExecutable(), qPrintable(staging + host));
        for (const QString browser : {"chromium", "firefox"}) {
            const QString manifest
                = staging + prefix + "/share/mavix/web-host/" + browser + "/" + manifestName;
            QCOMPARE(readJson(manifest).value("path").toString(), host);
        }
    }

    void installScriptRegistersOnlyAHostThatIsThere()
    {
        const QString prefix = m_work.filePath("script-prefix");
        QCOMPARE(install(prefix), QString());
        const QString script = prefix + "/share/mavix/web-host/install-web-host.sh";
        const QString host = prefix + "/" + libexecFolder + "/mavix/mavix-web-host";

        QProcessEnvironment environment = homeWithBrowser("home-with-host");
        Outcome outcome = run("sh", {script}, environment);
        QVERIFY2(outcome.status == 0, outcome.errors.constData());
        const QString registered
            = environment.value("HOME") + "/.config/chromium/NativeMessagingHosts/" + manifestName;
        QCOMPARE(readJson(registered).value("path").toString(), host);

        QVERIFY(QFile::remove(host));
        environment = homeWithBrowser("home-without-host");
        outcome = run("sh", {script}, environment);
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.errors.contains(host.toUtf8() + "\" is not there"),
                 outcome.errors.constData());
        QVERIFY(!QFileInfo::exists(environment.value("HOME")
                                   + "/.config/chromium/NativeMessagingHosts"));
    }

    // The caches of a staged install would belong to the system the package goes to.
    void onlyAnInstallInPlaceRefreshesTheCaches()
    {
        if (QStandardPaths::findExecutable("update-desktop-database").isEmpty())
            QSKIP("update-desktop-database is not installed (desktop-file-utils)");
        const QString staging = m_work.filePath("cache-stage");
        QCOMPARE(install("/usr", staging), QString());
        QStringList caches;
        QDirIterator files(staging, {"mimeinfo.cache", "icon-theme.cache"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            caches.append(files.next());
        QCOMPARE(caches, QStringList());
        QVERIFY(QFileInfo::exists(staging + "/usr/share/applications/mavix-share.desktop"));

        const QString prefix = m_work.filePath("cache-prefix");
        QCOMPARE(install(prefix), QString());
        QVERIFY(QFileInfo::exists(prefix + "/share/applications/mimeinfo.cache"));
    }

    // With the prefix first among the data folders and no default set by the user, as on a desktop
    // that sets none of its own.
    void shareNeverOpensFilesOrLinks_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("ours"); // the entry of this install that opens it, or ""
        for (const QString tool : {"xdg-mime", "gio"}) {
            for (const QString type : {"text/plain", "text/uri-list", "x-scheme-handler/https"})
                QTest::addRow("%s %s", qPrintable(tool), qPrintable(type)) << tool << type << "";
            // Shows that the lookup sees this install.
            QTest::addRow("%s mavix links", qPrintable(tool)) << tool << "x-scheme-handler/mavix"
                                                              << "mavix.desktop";
        }
    }
    void shareNeverOpensFilesOrLinks()
    {
        QFETCH(QString, tool);
        QFETCH(QString, type);
        QFETCH(QString, ours);
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty())
            QSKIP("the desktop's lookup tools are not installed (xdg-utils, libglib2.0-bin)");
        const QString prefix = m_work.filePath("lookup-prefix");
        if (!QFileInfo::exists(prefix))
            QCOMPARE(install(prefix), QString());
        QDir().mkpath(prefix + "/bin");
        writeStandIn(prefix + "/bin/mavix");
        writeStandIn(prefix + "/bin/mavix-share");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = m_work.filePath("lookup-home");
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_CONFIG_DIRS", home + "/etc-xdg");
        environment.insert("XDG_DATA_HOME", home + "/.local/share");
        environment.insert("XDG_DATA_DIRS", prefix + "/share:/usr/share");
        environment.insert("PATH", prefix + "/bin:" + environment.value("PATH"));
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX"})
            environment.remove(name);

        QString given;
        if (tool == "xdg-mime") {
            given = QString::fromUtf8(run(program, {"query", "default", type}, environment).output)
                        .trimmed();
        } else {
            const Outcome outcome = run(program, {"mime", type}, environment);
            const QString firstLine = QString::fromUtf8(outcome.output).section('\n', 0, 0);
            if (firstLine.startsWith("Default application"))
                given = firstLine.section(':', 1).trimmed();
        }
        if (ours.isEmpty())
            QVERIFY2(!given.startsWith("mavix"), qPrintable(given));
        else
            QCOMPARE(given, ours);
    }
};

QTEST_GUILESS_MAIN(TestInstallTree)
#include "tst_installtree.moc"
