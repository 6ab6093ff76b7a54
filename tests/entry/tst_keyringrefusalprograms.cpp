// The programs that read the session the app keeps in the keyring (`mavix intent`, mavix-share,
// mavix-web-host), run as processes where the keyring answers, is locked or is not there (a
// private D-Bus session from tests/support/with-keyring.sh; MAVIX_KEYRING_STATE says which).
// Without a usable keyring they say so, naming what to start or unlock, instead of asking to
// sign in; they send nothing either way.

#include "standinservice.h"
#include "testsupport.h"

#include "automation/intenterror.h"
#include "client/keyringtext.h"
#include "web/nativemessagereader.h"
#include "web/webextensionreply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// What a program says instead of its own sign-in text, or that text.
QString expectedText(const QString &signInText)
{
    return KeyringText::forOtherPrograms(keyringState()).value_or(signInText);
}

struct Finished
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

} // namespace

class TestKeyringRefusalPrograms : public QObject
{
    Q_OBJECT

    StandInService m_service;
    QTemporaryDir m_cache;

    // Runs the program to its end with the input, within a minute.
    Finished run(const QString &program, const QStringList &arguments, const QByteArray &input,
                 const QString &baseURLVariable, const QString &shareAction = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(baseURLVariable, m_service.baseURL().toString());
        environment.insert("XDG_CACHE_HOME", m_cache.path());
        if (!shareAction.isEmpty())
            environment.insert("MAVIX_SHARE_TEST_ACTION", shareAction);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForStarted())
            return {};
        process.write(input);
        process.closeWriteChannel();
        Finished finished;
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
            finished.exitCode = process.exitCode();
        finished.output = process.readAllStandardOutput();
        finished.errors = process.readAllStandardError();
        return finished;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qgetenv("MAVIX_PRIVATE_KEYRING") == "1",
                 "run through with-keyring.sh: this test reads the keyring");
        QVERIFY(m_cache.isValid());
    }

    void intents()
    {
        const Finished finished = run(QStringLiteral(MAVIX_INTENT_TESTING_BINARY),
                                      {"intent", "save-link", "--url", "https://example.com"}, {},
                                      "MAVIX_INTENT_TEST_BASE_URL");
        QCOMPARE(finished.exitCode, 1);
        QCOMPARE(QString::fromUtf8(finished.errors),
                 expectedText(IntentError::signedOutMessage) + "\n");
        QCOMPARE(m_service.requestCount(), 0);
    }

    void share()
    {
        const Finished finished
            = run(QStringLiteral(MAVIX_SHARE_TESTING_BINARY), {"https://example.com"}, {},
                  "MAVIX_SHARE_TEST_BASE_URL", "cancel");
        const QList<QByteArray> lines = finished.output.trimmed().split('\n');
        const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
        QCOMPARE(last["phase"].toString(), QString("signedOut"));
        const std::optional<QString> why = KeyringText::forOtherPrograms(keyringState());
        QCOMPARE(last["message"].toString(), why.value_or(QString()));
        QCOMPARE(m_service.requestCount(), 0);
    }

    void browserHost()
    {
        const QJsonObject save {{"type", "save"},
                                {"payload", QJsonObject {{"url", "https://example.com"}}}};
        const Finished finished
            = run(QStringLiteral(MAVIX_WEB_HOST_TESTING_BINARY),
                  {QStringLiteral("chrome-extension://" MAVIX_WEB_HOST_TEST_CHROMIUM_ID "/")},
                  encodeNativeMessage(QJsonDocument(save).toJson(QJsonDocument::Compact)),
                  "MAVIX_WEB_HOST_TEST_BASE_URL");
        NativeMessageReader reader;
        reader.append(finished.output);
        const auto reply = reader.next();
        QCOMPARE(reply.status, NativeMessageReader::Status::message);
        QCOMPARE(QJsonDocument::fromJson(reply.message).object(),
                 WebExtensionReply::signedOut(expectedText(WebExtensionReply::signedOutText)));
        QCOMPARE(m_service.requestCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestKeyringRefusalPrograms)
#include "tst_keyringrefusalprograms.moc"
