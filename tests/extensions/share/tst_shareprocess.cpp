// mavix-share as people run it: the real program through QProcess, in a private keyring
// (with-keyring.sh), with its cache in a temporary folder, against the stand-in service. The
// test build reports each phase as a line of JSON and presses Save or Cancel when told to.

#include "sharemodel.h"

#include "client/keychainstore.h"
#include "core/mavixconfig.h"
#include "standinservice.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString shareProgram = QStringLiteral(MAVIX_SHARE_TESTING_BINARY);
const QString shareToken = QStringLiteral("tok-share-5b1e");
const QByteArray shareSavedAnswer = "{\"item_id\":\"i7\",\"new\":true}";

// One run of the program; its phases as reported, its exit status.
struct ShareRun
{
    QProcess process;
    QByteArray output;
    QByteArray errors;

    // The exit status; -1 when it crashed or did not end in time.
    int waitForExit()
    {
        const bool ended = process.waitForFinished(30000);
        output += process.readAllStandardOutput();
        errors += process.readAllStandardError();
        if (!ended || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }
    QList<QJsonObject> phases() const
    {
        QList<QJsonObject> reported;
        for (const QByteArray &line : output.split('\n')) {
            if (!line.isEmpty())
                reported.append(QJsonDocument::fromJson(line).object());
        }
        return reported;
    }
    QString lastPhase() const
    {
        const QList<QJsonObject> reported = phases();
        return reported.isEmpty() ? QString() : reported.last()["phase"].toString();
    }
};

} // namespace

class TestShareProcess : public QObject
{
    Q_OBJECT

private:
    StandInService m_service;
    std::unique_ptr<QTemporaryDir> m_home;
    KeychainSessionStore m_session {KeychainSessionStore::defaultGroup()};

    QProcessEnvironment environment(const QString &action) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MAVIX_SHARE_TEST_BASE_URL", m_service.baseURL().toString());
        environment.insert("MAVIX_SHARE_TEST_ACTION", action);
        environment.insert("XDG_CACHE_HOME", m_home->filePath("cache"));
        return environment;
    }
    // Starts the program; standard input is closed after `input` unless told to stay open.
    std::unique_ptr<ShareRun> start(const QStringList &arguments, const QByteArray &input = {},
                                    const QString &action = "save", bool closeInput = true,
                                    std::optional<QProcessEnvironment> custom = std::nullopt)
    {
        auto run = std::make_unique<ShareRun>();
        run->process.setProcessEnvironment(custom.value_or(environment(action)));
        run->process.start(shareProgram, arguments);
        if (!run->process.waitForStarted())
            qFatal("mavix-share did not start");
        run->process.write(input);
        if (closeInput)
            run->process.closeWriteChannel();
        return run;
    }
    void checkNoTokenIn(const ShareRun &run)
    {
        QVERIFY(!run.output.contains(shareToken.toUtf8()));
        QVERIFY(!run.errors.contains(shareToken.toUtf8()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qgetenv("MAVIX_PRIVATE_KEYRING") == "1",
                 "run through with-keyring.sh: this test writes to the keyring");
        QVERIFY(QFileInfo(shareProgram).isExecutable());
    }
    void init()
    {
        m_service.reset();
        m_service.route("POST", "/v1/saves", ScriptedResponse::json(200, shareSavedAnswer));
        m_home = std::make_unique<QTemporaryDir>();
        m_session.save(shareToken);
    }

    void eachWayInSaves_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QJsonObject>("sent");
        QTest::newRow("argument") << QStringList {"https://example.com/page"} << QByteArray()
                                  << QJsonObject {{"url", "https://example.com/page"}};
        QTest::newRow("standard input") << QStringList {} << QByteArray("piped words\n")
                                        << QJsonObject {{"text", "piped words\n"}};
        QTest::newRow("text file") << QStringList {"{file}"} << QByteArray()
                                   << QJsonObject {{"text", "notes from a file"}};
        QTest::newRow("file address") << QStringList {"file://{file}"} << QByteArray()
                                      << QJsonObject {{"text", "notes from a file"}};
    }
    void eachWayInSaves()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QJsonObject, sent);
        QFile file(m_home->filePath("notes.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("notes from a file");
        file.close();
        for (QString &argument : arguments)
            argument.replace("{file}", file.fileName());

        auto run = start(arguments, input);
        QCOMPARE(run->waitForExit(), 0);
        QCOMPARE(run->lastPhase(), QString("done"));
        QCOMPARE(run->phases().last()["message"].toString(), ShareModel::savedNewText);
        checkNoTokenIn(*run);
        QCOMPARE(m_service.requestCount(), 1);
        const RecordedRequest request = m_service.lastRequest();
        QCOMPARE(request.header("Cookie"), "mavix_session=" + shareToken.toUtf8());
        QJsonObject body {
            {"source", "app"}, {"context", "share"}, {"surface", "share-sheet"}, {"client", "mac"}};
        if (const std::optional<QString> version = MavixConfig::clientVersion())
            body.insert("client_version", *version);
        for (auto it = sent.begin(); it != sent.end(); ++it)
            body.insert(it.key(), it.value());
        QCOMPARE(request.json().toObject(), body);
    }

    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("phase");
        // Undefined: nothing is sent; null: a save without text; else the text saved.
        QTest::addColumn<QJsonValue>("savedText");
        const QJsonValue nothingSent(QJsonValue::Undefined);
        QTest::newRow("cancelled") << QStringList {"https://example.com"} << "cancel" << true << 1
                                   << "ready" << nothingSent;
        QTest::newRow("signed out") << QStringList {"https://example.com"} << "save" << false << 1
                                    << "signedOut" << nothingSent;
        QTest::newRow("nothing to save")
            << QStringList {"  "} << "save" << true << 1 << "failed" << nothingSent;
        QTest::newRow("unreadable command line")
            << QStringList {"--title"} << "save" << true << 2 << "" << nothingSent;
        QTest::newRow("closed in the pause after the save")
            << QStringList {"https://example.com"} << "save-then-close" << true << 0 << "done"
            << QJsonValue();
        QTest::newRow("a blank first text gives way")
            << QStringList {"  ", "real words"} << "save" << true << 0 << "done"
            << QJsonValue("real words");
    }
    void exitStatuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, action);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(QString, phase);
        QFETCH(QJsonValue, savedText);
        if (!signedIn)
            m_session.clear();
        auto run = start(arguments, {}, action);
        QCOMPARE(run->waitForExit(), status);
        QCOMPARE(run->lastPhase(), phase);
        QCOMPARE(m_service.requestCount(), savedText.isUndefined() ? 0 : 1);
        if (!savedText.isUndefined())
            QCOMPARE(m_service.lastRequest().json().toObject().value("text"),
                     savedText.isNull() ? QJsonValue(QJsonValue::Undefined) : savedText);
    }

    void inputThatNeverEndsFailsAndTheProgramStillExits()
    {
        QProcessEnvironment custom = environment("save");
        custom.insert("MAVIX_SHARE_TEST_READ_SECONDS", "1");
        auto run = start({"-"}, "the start of something", "save", false, custom);
        QCOMPARE(run->waitForExit(), 1);
        QCOMPARE(run->lastPhase(), QString("failed"));
        QCOMPARE(run->phases().last()["message"].toString(), ShareModel::readFailedText);
        QCOMPARE(run->process.state(), QProcess::NotRunning);
        QCOMPARE(m_service.requestCount(), 0);
    }

    // Qt's X11 platform takes "--title" out of the arguments as the application starts: the
    // program reads them first.
    void titleArrivesOnARealXServer()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed");
        QProcess server;
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted());
        QByteArray display;
        while (!display.contains('\n') && server.waitForReadyRead(20000))
            display += server.readAllStandardOutput();
        QVERIFY2(!display.trimmed().isEmpty(), "Xvfb gave no display");

        QProcessEnvironment custom = environment("cancel");
        custom.insert("QT_QPA_PLATFORM", "xcb");
        custom.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
        auto run
            = start({"--title", "Page title", "https://example.com/x"}, {}, "cancel", true, custom);
        const int status = run->waitForExit();
        server.terminate();
        server.waitForFinished();
        QCOMPARE(status, 1);
        QCOMPARE(run->lastPhase(), QString("ready"));
        QCOMPARE(run->phases().last()["title"].toString(), QString("Page title"));
        QCOMPARE(run->phases().last()["url"].toString(), QString("https://example.com/x"));
        QVERIFY(run->phases().last()["text"].isNull());
    }
};

QTEST_GUILESS_MAIN(TestShareProcess)
#include "tst_shareprocess.moc"
