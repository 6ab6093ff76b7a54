// The per-user install script of mavix-web-host, run in a temporary home.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString script = QStringLiteral(MAVIX_WEB_HOST_INSTALL_SCRIPT);
const QString host = QStringLiteral(MAVIX_WEB_HOST_BINARY);
const QString manifestName = QStringLiteral("codes.brenz.mavix.json");

// Empty parts are dropped, so "a,b," gives two ids and an empty definition gives an empty list
// rather than one blank id.
QStringList ids(const char *commaSeparated)
{
    return QString::fromUtf8(commaSeparated).split(',', Qt::SkipEmptyParts);
}

QJsonArray texts(const QStringList &list)
{
    QJsonArray array;
    for (const QString &text : list)
        array.append(text);
    return array;
}

} // namespace

// Each test begins with an empty home, makes the browser folders it wants there, and then judges
// the script by its exit code and by the files it leaves behind.
class TestWebHostInstall : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    // Gives -1 for a script that hangs past 20 seconds or crashes, which cannot be mistaken for
    // the exit codes 0 and 2 that the tests expect.
    int run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        // A value inherited from the session could lead the script to a configuration folder
        // outside the temporary home.
        environment.remove("XDG_CONFIG_HOME");
        process.setProcessEnvironment(environment);
        process.start("sh", QStringList {script} + arguments);
        if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }
    QString inHome(const QString &path) const { return m_home.filePath(path); }

private slots:
    void init()
    {
        // The removal takes the home folder itself too, so it has to be made again at the same
        // path.
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
    }

    void installsWhereBrowsersAreAndUninstalls()
    {
        QVERIFY(QDir().mkpath(inHome(".config/chromium")));
        QVERIFY(QDir().mkpath(inHome(".mozilla")));
        QCOMPARE(run({}), 0);

        QStringList origins;
        for (const QString &id : ids(MAVIX_CHROMIUM_EXTENSION_IDS))
            origins.append("chrome-extension://" + id + "/");
        // Pairs each manifest folder with the one key that names its callers. The loop below takes
        // the first key, so an entry here must hold exactly one.
        const QList<std::pair<QString, QJsonObject>> installed {
            {".config/chromium/NativeMessagingHosts/", {{"allowed_origins", texts(origins)}}},
            {".mozilla/native-messaging-hosts/",
             {{"allowed_extensions", texts(ids(MAVIX_FIREFOX_EXTENSION_IDS))}}},
        };
        for (const auto &[folder, callers] : installed) {
            QFile file(inHome(folder + manifestName));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            QJsonParseError error;
            const QJsonObject manifest = QJsonDocument::fromJson(file.readAll(), &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            QCOMPARE(manifest.value("name").toString(), QString("codes.brenz.mavix"));
            QCOMPARE(manifest.value("path").toString(), host);
            QVERIFY(QDir::isAbsolutePath(host));
            QCOMPARE(manifest.value("type").toString(), QString("stdio"));
            const QString callerKey = callers.keys().first();
            // Arrays compare by order as well as content, so the ids must be written in the order
            // in which they are defined.
            QCOMPARE(manifest.value(callerKey), callers.value(callerKey));
        }
        // A browser that is not there is left alone.
        QVERIFY(!QFileInfo::exists(inHome(".config/google-chrome")));

        QCOMPARE(run({"--uninstall"}), 0);
        for (const auto &[folder, callers] : installed)
            QVERIFY(!QFileInfo::exists(inHome(folder + manifestName)));
        // Uninstalling takes away the manifest but not the browser's own folder.
        QVERIFY(QFileInfo::exists(inHome(".mozilla")));
    }

    void unknownOptionIsRefused()
    {
        QVERIFY(QDir().mkpath(inHome(".config/chromium")));
        QCOMPARE(run({"--remove"}), 2);
        // No manifest folder was made, so the script turned the option down before it installed
        // anything.
        QVERIFY(!QFileInfo::exists(inHome(".config/chromium/NativeMessagingHosts")));
    }
};

QTEST_GUILESS_MAIN(TestWebHostInstall)
#include "tst_webhostinstall.moc"
