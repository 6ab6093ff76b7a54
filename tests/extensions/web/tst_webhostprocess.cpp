// mavix-web-host as browsers run it: the real program, talked to through its pipes, in a private
// keyring (with-keyring.sh), with its cache in a temporary folder, against the stand-in service.

#include "web/nativemessagereader.h"
#include "web/webextensionreply.h"

#include "client/keychainstore.h"
#include "client/keyringtext.h"
#include "core/mavixconfig.h"
#include "standinservice.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <cstring>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

const QString testingHost = QStringLiteral(MAVIX_WEB_HOST_TESTING_BINARY);
// Used in the refusal test, to show that this program does not accept the test ids that the
// testing one accepts.
const QString shippedHost = QStringLiteral(MAVIX_WEB_HOST_BINARY);
const QString chromiumOrigin
    = QStringLiteral("chrome-extension://" MAVIX_WEB_HOST_TEST_CHROMIUM_ID "/");
const QStringList chromiumArguments {chromiumOrigin};
// Firefox starts a host with the manifest's path and the add-on's id, where Chromium gives the
// extension's origin first.
const QStringList firefoxArguments {
    "/home/u/.mozilla/native-messaging-hosts/codes.brenz.mavix.json",
    MAVIX_WEB_HOST_TEST_FIREFOX_ID};
const QString token = QStringLiteral("tok-secret-7f3a");

QByteArray frame(const QJsonObject &message)
{
    return encodeNativeMessage(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// A bare length prefix in the machine's own byte order, as native messaging has it. With no body
// attached, it lets a test announce more bytes than it sends: header(100) promises 100 of them.
QByteArray header(std::uint32_t length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    std::memcpy(bytes.data(), &length, 4);
    return bytes;
}

QJsonObject saveMessage(const QJsonObject &payload)
{
    return {{"type", "save"}, {"payload", payload}};
}

// One run of the host: bytes in on stdin, whole messages out of stdout.
class HostRun
{
public:
    HostRun(const QString &program, const QStringList &arguments, QProcessEnvironment environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(program, arguments);
        // A constructor cannot fail a test through QVERIFY in a way its caller would notice, so a
        // host that does not start ends the whole program.
        if (!m_process.waitForStarted())
            qFatal("the host did not start");
    }
    ~HostRun()
    {
        // A failed check returns from the test at once, with the host perhaps still waiting for
        // input. It is killed here so that it does not outlive its test.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The bytes are only queued here. They go out while one of the waiting methods runs, so a test
    // may send several messages before it reads a reply.
    void send(const QByteArray &bytes) { m_process.write(bytes); }
    void send(const QJsonObject &message) { send(frame(message)); }

    // Waits until count more replies have come; fewer when the host stops answering.
    QList<QByteArray> replies(int count)
    {
        QList<QByteArray> taken;
        // Messages already gathered are taken before the pipe is waited on, because one read can
        // bring several. Waiting first would stall for 20 seconds on a reply that had already
        // arrived. The time limit is for each wait, not for the whole call.
        while (taken.size() < count) {
            const auto next = m_reader.next();
            if (next.status == NativeMessageReader::Status::message) {
                taken.append(next.message);
                continue;
            }
            if (!m_process.waitForReadyRead(20000))
                break;
            readOutput();
        }
        return taken;
    }
    // A missing reply and one that is not a JSON object both come back as an empty object, so
    // comparing with the expected object fails instead of crashing.
    QJsonObject reply()
    {
        const QList<QByteArray> one = replies(1);
        return one.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(one.first()).object();
    }

    // Ends the input and waits for the exit status; -1 when the host crashed or hung.
    int finish()
    {
        // The channel closes once the queued bytes are written, so the host reads everything that
        // was sent and then meets the end of its input.
        m_process.closeWriteChannel();
        return waitForExit();
    }
    // Waits without closing the input, for the tests where the host must stop by itself. A crash
    // gives -1, which is why tests of a refusal ask for a code above 0 and not merely for one
    // other than 0.
    int waitForExit()
    {
        if (!m_process.waitForFinished(20000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        // The last output is moved into the reader before returning, so replies() and
        // hasStrayOutput() still work on what the host wrote just before it ended.
        readOutput();
        m_error += m_process.readAllStandardError();
        return m_process.exitCode();
    }
    // Bytes written to stdout that did not make a whole message.
    bool hasStrayOutput() const { return m_reader.hasPartialMessage(); }
    // Stays empty until waitForExit() or finish() has collected the log, so check it after one of
    // them.
    QByteArray errorOutput() const { return m_error; }
    QProcess &process() { return m_process; }

private:
    void readOutput() { m_reader.append(m_process.readAllStandardOutput()); }

    QProcess m_process;
    NativeMessageReader m_reader;
    QByteArray m_error;
};

} // namespace

class TestWebHostProcess : public QObject
{
    Q_OBJECT

private:
    StandInService m_service;
    std::unique_ptr<QTemporaryDir> m_cacheHome;
    KeychainSessionStore m_session {KeychainSessionStore::defaultGroup()};

    // Built anew for each start, since init() replaces the cache folder for every test and the
    // address has to be that of the running service.
    QProcessEnvironment hostEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MAVIX_WEB_HOST_TEST_BASE_URL", m_service.baseURL().toString());
        environment.insert("XDG_CACHE_HOME", m_cacheHome->path());
        return environment;
    }
    // Starts the testing host as Chromium would unless told otherwise. The run is held by pointer
    // because a QProcess can be neither copied nor moved.
    std::unique_ptr<HostRun> start(const QStringList &arguments = chromiumArguments,
                                   const QString &program = testingHost)
    {
        return std::make_unique<HostRun>(program, arguments, hostEnvironment());
    }
    // The folder inside this test's XDG_CACHE_HOME where the sign-out test plants a file and later
    // looks for what remains.
    QString cacheFolder() const
    {
        return m_cacheHome->filePath(MavixConfig::appGroup() + "/" + "MavixCache");
    }
    // The token must never reach the browser or the log.
    void checkNoTokenIn(HostRun &run) { QVERIFY(!run.errorOutput().contains(token.toUtf8())); }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() keeps the other tests from running, so nobody's own keyring
        // entry is overwritten by the save in init().
        QVERIFY2(qgetenv("MAVIX_PRIVATE_KEYRING") == "1",
                 "run through with-keyring.sh: this test writes to the keyring");
        QVERIFY(QFileInfo(testingHost).isExecutable());
    }
    // Signed in, with an empty cache and no scripted routes, is where every test starts. A test
    // that needs to be signed out clears the session itself.
    void init()
    {
        m_service.reset();
        m_cacheHome = std::make_unique<QTemporaryDir>();
        m_session.save(token);
    }

    void statusReadsTheKeyringForEveryMessage()
    {
        // The session changes between two messages to the same process. A host that remembered its
        // first answer would say false again.
        m_session.clear();
        auto host = start();
        host->send(QJsonObject {{"type", "status"}});
        QCOMPARE(host->reply(), QJsonObject({{"signedIn", false}}));
        m_session.save(token);
        // The same request inside a "message" object must be understood like the bare one above.
        host->send(QJsonObject {{"message", QJsonObject {{"type", "status"}}}});
        QCOMPARE(host->reply(), QJsonObject({{"signedIn", true}}));
        QCOMPARE(host->finish(), 0);
        // The status comes from the keyring alone, without asking the service.
        QCOMPARE(m_service.requestCount(), 0);
    }

    // No bus, no keyring: the save says so rather than asking to sign in.
    void withoutSessionBusNobodyIsSignedIn()
    {
        QProcessEnvironment environment = hostEnvironment();
        // A socket path where nothing listens. The token saved by init() is still in the keyring,
        // so the answers below come from the keyring being out of reach and not from its being
        // empty.
        environment.insert("DBUS_SESSION_BUS_ADDRESS",
                           "unix:path=" + m_cacheHome->filePath("none"));
        // The runtime folder is the other usual place of a session bus socket, so it is moved to a
        // folder that has none.
        environment.insert("XDG_RUNTIME_DIR", m_cacheHome->path());
        HostRun host(testingHost, chromiumArguments, environment);
        host.send(QJsonObject {{"type", "status"}});
        QCOMPARE(host.reply(), QJsonObject({{"signedIn", false}}));
        host.send(saveMessage({{"url", "https://example.com"}}));
        QCOMPARE(
            host.reply(),
            WebExtensionReply::signedOut(*KeyringText::forOtherPrograms(StoreOutcome::noKeyring)));
        QCOMPARE(host.finish(), 0);
        QCOMPARE(m_service.requestCount(), 0);
    }

    // Each row pairs the arguments a browser starts the host with and the two names that the saved
    // record must then carry.
    void saveReachesTheService_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("client");
        QTest::newRow("chromium") << chromiumArguments << "chrome"
                                  << "chrome-ext";
        QTest::newRow("firefox") << firefoxArguments << "firefox"
                                 << "firefox-ext";
    }
    void saveReachesTheService()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, context);
        QFETCH(QString, client);
        m_service.route(
            "POST", "/v1/saves",
            ScriptedResponse::json(200, QJsonObject {{"item_id", "i9"}, {"new", true}}));
        auto host = start(arguments);
        // Several values go in differently from how they must come out: the address has spaces
        // around it, "n" is a number, and the context names a browser that did not start the host.
        host->send(saveMessage({{"url", " https://example.com/page "},
                                {"title", "Page"},
                                {"meta", QJsonObject {{"og:type", "article"}, {"n", 2}}},
                                {"surface", "context-menu"},
                                // A save names its browser from the caller, never from here.
                                {"context", "safari"}}));
        QCOMPARE(host->reply(), QJsonObject({{"ok", true}, {"item_id", "i9"}, {"new", true}}));
        QCOMPARE(host->finish(), 0);
        // This comes after finish(), because the log is collected when the host exits.
        checkNoTokenIn(*host);

        QCOMPARE(m_service.requestCount(), 1);
        const RecordedRequest sent = m_service.lastRequest();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.target, QByteArray("/v1/saves"));
        // The whole list is compared, so a second Cookie header would fail as well as a wrong one.
        QVERIFY2(sent.headerValues("Cookie")
                     == QList<QByteArray> {"mavix_session=" + token.toUtf8()},
                 "the session cookie");
        QCOMPARE(sent.header("User-Agent"), QByteArray("Mavix-Apple/1"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        // The address is trimmed, the number 2 becomes the text "2", and the context comes from
        // the caller. The source, client and client version are added by the host. Objects are
        // compared whole, so one key too many fails just as a missing one does.
        const QJsonObject body {{"source", "app"},
                                {"context", context},
                                {"url", "https://example.com/page"},
                                {"title", "Page"},
                                {"meta", QJsonObject {{"og:type", "article"}, {"n", "2"}}},
                                {"surface", "context-menu"},
                                {"client", client},
                                {"client_version", *MavixConfig::clientVersion()}};
        QCOMPARE(sent.json().toObject(), body);
    }

    void savesThatSendNothing_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QJsonObject>("reply");
        QTest::newRow("signed out") << false << saveMessage({{"url", "https://example.com"}})
                                    << WebExtensionReply::signedOut();
        // Without a token the answer is about signing in even though the message has no payload
        // either, so the session is checked before the payload.
        QTest::newRow("signed out, no payload")
            << false << QJsonObject {{"type", "save"}} << WebExtensionReply::signedOut();
        QTest::newRow("no url") << true << saveMessage({{"title", "T"}})
                                << WebExtensionReply::error("Nothing to save on this page.");
        // A payload of the wrong JSON type is answered like a page without an address, not as an
        // unknown message.
        QTest::newRow("payload a list")
            << true << QJsonObject {{"type", "save"}, {"payload", QJsonArray {"https://a.b"}}}
            << WebExtensionReply::error("Nothing to save on this page.");
    }
    void savesThatSendNothing()
    {
        QFETCH(bool, signedIn);
        QFETCH(QJsonObject, message);
        QFETCH(QJsonObject, reply);
        if (!signedIn)
            m_session.clear();
        auto host = start();
        host->send(message);
        QCOMPARE(host->reply(), reply);
        QCOMPARE(host->finish(), 0);
        // Each of these replies is made by the host itself, before it contacts the service.
        QCOMPARE(m_service.requestCount(), 0);
    }

    void unauthorizedSaveSignsEveryProgramOut()
    {
        QDir().mkpath(cacheFolder());
        // Stands for a list cached while signed in, which must not survive the end of the session.
        QFile cached(cacheFolder() + "/view-recent.json");
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write("{}");
        cached.close();
        m_service.route("POST", "/v1/saves",
                        ScriptedResponse::json(401, QJsonObject {{"error", "expired"}}));

        auto host = start();
        host->send(saveMessage({{"url", "https://example.com"}}));
        QCOMPARE(host->reply(), WebExtensionReply::signedOut());
        // The host goes on answering after the refused save, and this answer already reflects the
        // cleared keyring.
        host->send(QJsonObject {{"type", "status"}});
        QCOMPARE(host->reply(), QJsonObject({{"signedIn", false}}));
        QCOMPARE(host->finish(), 0);

        // Read through the test's own store: the token is gone from the shared keyring, not just
        // from the host's memory.
        QVERIFY(!m_session.load());
        // The list is also empty when the folder itself was removed, so either way of clearing
        // passes. Hidden files are included so that a leftover one would be seen.
        QVERIFY(QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void messagesAreAnsweredInOrder()
    {
        // The first answer takes 300 ms. If the host handled messages side by side, the status
        // reply would overtake it.
        m_service.route(
            "POST", "/v1/saves",
            ScriptedResponse::json(200, QJsonObject {{"item_id", "slow"}, {"new", false}})
                .withDelay(300ms));
        auto host = start();
        // Five frames in one write: a save, a frame with broken JSON, a status, an empty frame and
        // an unknown type. The broken one has a correct length, so the host can still find where
        // the next begins and owes an answer to every frame.
        host->send(frame(saveMessage({{"url", "https://example.com"}}))
                   + encodeNativeMessage("{\"type\": \"sta") + frame({{"type", "status"}})
                   + encodeNativeMessage("") + frame({{"type", "other"}}));
        const QList<QByteArray> replies = host->replies(5);
        QCOMPARE(host->finish(), 0);
        const QList<QJsonObject> expected {
            {{"ok", true}, {"item_id", "slow"}, {"new", false}},
            WebExtensionReply::error("Unknown message"),
            {{"signedIn", true}},
            WebExtensionReply::error("Unknown message"),
            WebExtensionReply::error("Unknown message"),
        };
        // The sizes are compared first, which keeps the index into the expected list within range.
        QCOMPARE(replies.size(), expected.size());
        for (qsizetype i = 0; i < replies.size(); ++i)
            QCOMPARE(QJsonDocument::fromJson(replies[i]).object(), expected[i]);
        QVERIFY(!host->hasStrayOutput());
    }

    void callersNotAllowedAreRefused_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no arguments") << testingHost << QStringList();
        QTest::newRow("another extension")
            << testingHost << QStringList {"chrome-extension://ponmlkjihgfedcbaponmlkjihgfedcba/"};
        // The origin has to match to the letter. This row and the next two each change it
        // slightly: in upper case, without the last slash, and with "x/" added.
        QTest::newRow("id in another letter case")
            << testingHost << QStringList {chromiumOrigin.toUpper()};
        QTest::newRow("origin without its slash")
            << testingHost << QStringList {chromiumOrigin.chopped(1)};
        QTest::newRow("origin with a path") << testingHost << QStringList {chromiumOrigin + "x/"};
        QTest::newRow("another add-on")
            << testingHost << QStringList {firefoxArguments.first(), "evil@example.org"};
        // The id is the right one, but it comes first instead of after the manifest's path.
        QTest::newRow("add-on id alone") << testingHost << QStringList {firefoxArguments.last()};
        QTest::newRow("shipped host, test extension") << shippedHost << chromiumArguments;
        QTest::newRow("shipped host, test add-on") << shippedHost << firefoxArguments;
    }
    void callersNotAllowedAreRefused()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        // The service would accept a save. A host that let the caller in would therefore leave a
        // recorded request, which the last check would find.
        m_service.route(
            "POST", "/v1/saves",
            ScriptedResponse::json(200, QJsonObject {{"item_id", "i1"}, {"new", true}}));
        auto host = start(arguments, program);
        host->send(frame({{"type", "status"}}) + frame(saveMessage({{"url", "https://a.b"}})));
        const int exitCode = host->finish();
        QVERIFY(exitCode > 0);
        QVERIFY(host->process().readAllStandardOutput().isEmpty());
        // The host has ended, so this does not wait the full 20 seconds. It shows that no whole
        // message was gathered during the run.
        QCOMPARE(host->replies(1), QList<QByteArray>());
        // Exactly one line in the log: the refusal is reported, and only once.
        QCOMPARE(host->errorOutput().count('\n'), 1);
        QCOMPARE(m_service.requestCount(), 0);
    }

    void oversizedMessageIsRefusedAtOnce()
    {
        auto host = start();
        // One byte over the limit is the smallest length that must be refused. The status ahead of
        // it is still answered first.
        host->send(frame({{"type", "status"}}) + header(NativeMessageReader::maxMessageSize + 1));
        // The body is never sent: the host answers from the length alone and stops.
        QCOMPARE(host->reply(), QJsonObject({{"signedIn", true}}));
        QCOMPARE(host->reply(), WebExtensionReply::error(WebExtensionReply::messageTooLargeText));
        // The input stays open here, so the exit has to be the host's own decision and not a
        // response to the end of its input.
        const int exitCode = host->waitForExit();
        QVERIFY(exitCode > 0);
    }

    void messageCutShortEndsWithFailure()
    {
        auto host = start();
        // The header promises 100 bytes and 8 follow, so the input ends with 92 of them missing.
        host->send(frame({{"type", "status"}}) + header(100) + "{\"type\":");
        QCOMPARE(host->reply(), QJsonObject({{"signedIn", true}}));
        const int exitCode = host->finish();
        QVERIFY(exitCode > 0);
        // The cut message gets no reply. The status answered before it has already been taken.
        QCOMPARE(host->replies(1), QList<QByteArray>());
    }

    void longServiceErrorFitsTheBrowsersLimit()
    {
        // Ten characters 150000 times make 1500000, well over the 1048576 bytes allowed for a
        // reply.
        const QString text = QString("Too long. ").repeated(150000);
        m_service.route("POST", "/v1/saves",
                        ScriptedResponse::json(500, QJsonObject {{"error", text}}));
        auto host = start();
        host->send(saveMessage({{"url", "https://example.com"}}));
        const QList<QByteArray> replies = host->replies(1);
        QCOMPARE(host->finish(), 0);
        QCOMPARE(replies.size(), 1);
        // The limit covers the whole JSON text and not only the error inside it.
        QVERIFY(replies.first().size() <= 1048576);
        const QString sent
            = QJsonDocument::fromJson(replies.first()).object().value("error").toString();
        // Together with the limit above, this leaves a narrow range: the text is cut close to what
        // fits, not dropped or shortened to a summary.
        QVERIFY(sent.size() > 1000000);
        // The last character is left out of the comparison and may differ. Everything before it
        // must be the exact start of the service's text.
        QVERIFY(text.startsWith(sent.chopped(1)));
    }

    void terminationEndsQuietly()
    {
        auto host = start();
        host->send(QJsonObject {{"type", "status"}});
        // The reply shows that the host is up and handling messages. A signal sent right after the
        // start could reach it before it was ready.
        QCOMPARE(host->reply(), QJsonObject({{"signedIn", true}}));
        host->process().terminate();
        // A process ended by an unhandled signal counts as crashed and would give -1, so 0 means
        // that the host caught the signal and left by itself.
        QCOMPARE(host->waitForExit(), 0);
        QVERIFY(host->errorOutput().isEmpty());
        QVERIFY(!host->hasStrayOutput());
    }
};

QTEST_GUILESS_MAIN(TestWebHostProcess)
#include "tst_webhostprocess.moc"
