// The message handling of mavix-web-host in-process, against the stand-in service; the program
// itself is tested through pipes in tst_webhostprocess.

#include "web/webextensionhandler.h"
#include "web/webextensionreply.h"

#include "awaittask.h"
#include "clientfixture.h"
#include "gatedsessionstore.h"

#include "client/keyringtimeout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

// Lets these types be columns of test data. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(mavix::test::ScriptedResponse)

namespace {

// The callers differ in browser family, which decides the context and client names sent with a
// save. Chromium extension IDs are 32 letters from a to p.
const BrowserCaller chromium {BrowserFamily::chromium, "abcdefghijklmnopabcdefghijklmnop"};
const BrowserCaller firefox {BrowserFamily::firefox, "addon@example.org"};

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The payload is any JSON value, not just an object, so that rows can also send a bare string.
QJsonObject saveMessage(const QJsonValue &payload)
{
    return {{"type", "save"}, {"payload", payload}};
}

// The fixture's client, shared with the handler for one call.
std::shared_ptr<APIClient> borrow(ClientFixture &fixture)
{
    // The empty deleter leaves ownership with the fixture; a normal one would delete a member of
    // it. The pointer must therefore not be used after the fixture is gone.
    return std::shared_ptr<APIClient>(&fixture.client, [](APIClient *) {});
}

// Runs one message through a new handler and blocks until the reply is there. The handler and the
// borrowed client both outlive the task, because await() returns only with its result.
QJsonObject answer(ClientFixture &fixture, const QJsonObject &message,
                   const BrowserCaller &caller = chromium)
{
    const WebExtensionHandler handler(caller);
    return await(handler.handle(message, borrow(fixture)));
}

// The handler's answer over a client whose keyring is gated.
QCoro::Task<QJsonObject> answerGated(GatedKeyringFixture &fixture, QJsonObject message)
{
    // The handler lives in this coroutine's frame, so it is still there when handle() resumes
    // after waiting for the keyring. The message is taken by value for the same reason. The
    // fixture is only referred to, so callers must declare it before the task and keep it until
    // the task is done.
    const WebExtensionHandler handler(chromium);
    co_return co_await handler.handle(
        std::move(message), std::shared_ptr<APIClient>(&fixture.client, [](APIClient *) {}));
}

} // namespace

// Tests that need a client build their own fixture, so session, cache and request count start
// afresh for each data row. Most go through answer(); the keyring tests use answerGated() and hold
// the task themselves, so that they can act while it is waiting.
class TestWebExtensionHandler : public QObject
{
    Q_OBJECT

private slots:
    void messageIsFoundInTheFrame_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QJsonObject>("message");
        const QJsonObject status {{"type", "status"}};
        QTest::newRow("plain") << json(status) << status;
        QTest::newRow("wrapped") << json({{"message", status}}) << status;
        // A "type" key in the outer object makes that object the message, even when its value is
        // null as in the next row. The inner object is looked at only when the key is absent.
        const QJsonObject both {{"type", "save"}, {"message", status}};
        QTest::newRow("outer type wins") << json(both) << both;
        const QJsonObject nullType {{"type", QJsonValue::Null}, {"message", status}};
        QTest::newRow("outer null type wins") << json(nullType) << nullType;
        // Only an object under "message" is unwrapped; with a string there, the frame itself is
        // the message.
        const QJsonObject stringMessage {{"message", "status"}};
        QTest::newRow("message that is a string") << json(stringMessage) << stringMessage;
        // The result has no type of its own, but it is not unwrapped a second time.
        QTest::newRow("only one level") << json({{"message", QJsonObject {{"message", status}}}})
                                        << QJsonObject {{"message", status}};
        // From here on the frame is not a JSON object, or not JSON at all. That gives an empty
        // object, which handle() answers with "Unknown message", as the row "no message" below
        // shows.
        QTest::newRow("not JSON") << QByteArray("{\"type\":") << QJsonObject();
        QTest::newRow("a list") << QByteArray("[{\"type\":\"status\"}]") << QJsonObject();
        QTest::newRow("a string") << QByteArray("\"status\"") << QJsonObject();
        QTest::newRow("empty") << QByteArray() << QJsonObject();
        QTest::newRow("not UTF-8") << QByteArray("{\"type\":\"\xff\xfe\"}") << QJsonObject();
    }
    void messageIsFoundInTheFrame()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QJsonObject, message);
        QCOMPARE(WebExtensionHandler::findMessage(frame), message);
    }

    // Replies that need no answer from the service: nothing reaches it.
    void repliesWithoutTheService_data()
    {
        // No value means no stored session, which is not the same as a stored empty token.
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QJsonObject>("reply");
        const std::optional<QString> tok("tok"), none;
        const QJsonObject unknown = WebExtensionReply::error("Unknown message");
        const QJsonObject nothing = WebExtensionReply::error("Nothing to save on this page.");
        // Written out instead of calling WebExtensionReply::signedOut(), so this also pins the
        // text and the flag the browser receives.
        const QJsonObject signedOut {{"error", "Sign in in the Mavix app first."},
                                     {"signedOut", true}};

        QTest::newRow("status, signed in")
            << tok << QJsonObject {{"type", "status"}} << QJsonObject {{"signedIn", true}};
        // Being signed in depends on whether a token is stored, not on what it contains.
        QTest::newRow("status, empty token counts")
            << std::optional<QString>("") << QJsonObject {{"type", "status"}}
            << QJsonObject {{"signedIn", true}};
        QTest::newRow("status, signed out")
            << none << QJsonObject {{"type", "status"}} << QJsonObject {{"signedIn", false}};
        // Types are compared exactly, capitals included.
        QTest::newRow("type with a capital") << tok << QJsonObject {{"type", "Status"}} << unknown;
        QTest::newRow("type not a string") << tok << QJsonObject {{"type", 1}} << unknown;
        QTest::newRow("other type") << tok << QJsonObject {{"type", "delete"}} << unknown;
        QTest::newRow("no message") << tok << QJsonObject() << unknown;
        // The session is checked before the payload: this message has nothing to save, yet the
        // reply is about signing in.
        QTest::newRow("save signed out, no payload")
            << none << QJsonObject {{"type", "save"}} << signedOut;
        QTest::newRow("save signed out, good payload")
            << none << saveMessage(QJsonObject {{"url", "https://example.com"}}) << signedOut;
        QTest::newRow("save without payload") << tok << QJsonObject {{"type", "save"}} << nothing;
        QTest::newRow("payload not an object")
            << tok << saveMessage("https://example.com") << nothing;
        // The url is trimmed first, so one made of whitespace counts as missing.
        QTest::newRow("url of spaces")
            << tok << saveMessage(QJsonObject {{"url", " \n\t "}}) << nothing;
        QTest::newRow("url a number") << tok << saveMessage(QJsonObject {{"url", 42}}) << nothing;
        QTest::newRow("no url") << tok << saveMessage(QJsonObject {{"title", "T"}}) << nothing;
    }
    void repliesWithoutTheService()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(QJsonObject, message);
        QFETCH(QJsonObject, reply);
        ClientFixture fixture(token);
        QCOMPARE(answer(fixture, message), reply);
        // This holds for the signed-in status too: it is answered from the stored session without
        // asking the service.
        QCOMPARE(fixture.service.requestCount(), 0);
    }

    // What the service receives for a payload, as the request body.
    void payloadBecomesTheSaveBody_data()
    {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<bool>("fromFirefox");
        QTest::addColumn<QJsonObject>("body");
        const QString ownVersion = "1.4 (7)"; // ClientFixture's build
        // The body for a Chromium payload with nothing but a url. The surface falls back to
        // "popup", and the client version to the app's own when the extension gives none.
        const QJsonObject base {
            {"source", "app"},    {"context", "chrome"},    {"url", "https://example.com/a"},
            {"surface", "popup"}, {"client", "chrome-ext"}, {"client_version", ownVersion}};
        // Inserting replaces a key that exists and adds one that does not, so {"surface",
        // "share-sheet"} takes the place of "popup" while "note" comes on top. A key of the base
        // cannot be removed this way.
        const auto with = [&](const QJsonObject &changes) {
            QJsonObject body = base;
            for (auto it = changes.begin(); it != changes.end(); ++it)
                body.insert(it.key(), it.value());
            return body;
        };

        QTest::newRow("url alone")
            << QJsonObject {{"url", "https://example.com/a"}} << false << base;
        QTest::newRow("texts trimmed") << QJsonObject {{"url", "\n https://example.com/a\t"},
                                                       {"title", "  Title "},
                                                       {"description", "\tAbout\n"},
                                                       {"selected_text", " picked "},
                                                       {"note", " later "}}
                                       << false
                                       << with({{"title", "Title"},
                                                {"description", "About"},
                                                {"selected_text", "picked"},
                                                {"note", "later"}});
        // A text that is empty after trimming is dropped, not sent as "". The whole body is
        // compared, so a stray key would fail the row.
        QTest::newRow("note of spaces is left out")
            << QJsonObject {{"url", "https://example.com/a"}, {"note", "   "}} << false << base;
        // Numbers and booleans are not turned into text here, unlike the values inside "meta".
        QTest::newRow("texts of other types are absent")
            << QJsonObject {{"url", "https://example.com/a"}, {"note", 5}, {"title", true}} << false
            << base;
        // Trimming comes before the check against the known surfaces; otherwise " context-menu "
        // would end up as "popup", as "toolbar" does below.
        QTest::newRow("surface trimmed")
            << QJsonObject {{"url", "https://example.com/a"}, {"surface", " context-menu "}}
            << false << with({{"surface", "context-menu"}});
        QTest::newRow("surface share-sheet")
            << QJsonObject {{"url", "https://example.com/a"}, {"surface", "share-sheet"}} << false
            << with({{"surface", "share-sheet"}});
        QTest::newRow("unknown surface is popup")
            << QJsonObject {{"url", "https://example.com/a"}, {"surface", "toolbar"}} << false
            << base;
        // The version is passed on with its spaces, unlike the texts above.
        QTest::newRow("extension version untrimmed")
            << QJsonObject {{"url", "https://example.com/a"},
                            {"client", QJsonObject {{"version", " 3.1 "}}}}
            << false << with({{"client_version", " 3.1 "}});
        // A version that is a number is ignored, which leaves the app's own version in the body.
        QTest::newRow("client without a text version")
            << QJsonObject {{"url", "https://example.com/a"},
                            {"client", QJsonObject {{"version", 3}}}}
            << false << base;
        // Each value becomes a string, while null and empty ones are dropped. Strings keep their
        // spaces, a whole number has no decimal point (3 gives "3"), a very large one uses an
        // exponent (1e21 gives "1e+21"), and lists and objects become compact JSON text.
        QTest::newRow("meta as texts")
            << QJsonObject {{"url", "https://example.com/a"},
                            {"meta",
                             QJsonObject {{"og:title", " spaced "},
                                          {"gone", QJsonValue::Null},
                                          {"empty", ""},
                                          {"count", 3},
                                          {"ratio", 1.5},
                                          {"big", 1e21},
                                          {"flag", false},
                                          {"tags", QJsonArray {"a", 1}},
                                          {"nested", QJsonObject {{"k", "v"}}}}}}
            << false
            << with({{"meta",
                      QJsonObject {{"og:title", " spaced "},
                                   {"count", "3"},
                                   {"ratio", "1.5"},
                                   {"big", "1e+21"},
                                   {"flag", "false"},
                                   {"tags", "[\"a\",1]"},
                                   {"nested", "{\"k\":\"v\"}"}}}});
        QTest::newRow("meta not an object")
            << QJsonObject {{"url", "https://example.com/a"}, {"meta", "x"}} << false << base;
        // Context and client follow from the caller given to the handler; the payload is the same
        // as in "url alone".
        QTest::newRow("from firefox") << QJsonObject {{"url", "https://example.com/a"}} << true
                                      << with({{"context", "firefox"}, {"client", "firefox-ext"}});
    }
    void payloadBecomesTheSaveBody()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(bool, fromFirefox);
        QFETCH(QJsonObject, body);
        // Without a token argument the fixture is signed in, which the save needs to get as far as
        // the service.
        ClientFixture fixture;
        fixture.service.route(
            "POST", "/v1/saves",
            ScriptedResponse::json(200, QJsonObject {{"item_id", "i1"}, {"new", true}}));
        // The reply is not looked at here, only the request that was made for it.
        answer(fixture, saveMessage(payload), fromFirefox ? firefox : chromium);
        // A failed QCOMPARE leaves the test function, so lastRequest() is read only when there has
        // been exactly one request.
        QCOMPARE(fixture.service.requestCount(), 1);
        QCOMPARE(fixture.service.lastRequest().json().toObject(), body);
    }

    void serviceAnswersBecomeReplies_data()
    {
        QTest::addColumn<ScriptedResponse>("response");
        QTest::addColumn<QJsonObject>("reply");
        QTest::newRow("new item") << ScriptedResponse::json(
            200, QJsonObject {{"item_id", "i1"}, {"new", true}})
                                  << QJsonObject {{"ok", true}, {"item_id", "i1"}, {"new", true}};
        // Status 201 is a success just like 200, and "new" is taken from the body, not worked out
        // from the status.
        QTest::newRow("already saved")
            << ScriptedResponse::json(201, QJsonObject {{"item_id", "i2"}, {"new", false}})
            << QJsonObject {{"ok", true}, {"item_id", "i2"}, {"new", false}};
        QTest::newRow("service error text")
            << ScriptedResponse::json(422, QJsonObject {{"error", "That link is blocked"}})
            << WebExtensionReply::error("That link is blocked");
        // With no "error" in the body, the reply falls back to the standard phrase for status 503.
        QTest::newRow("error without text") << ScriptedResponse::json(503, QJsonObject {})
                                            << WebExtensionReply::error("Service Unavailable");
    }
    void serviceAnswersBecomeReplies()
    {
        QFETCH(ScriptedResponse, response);
        QFETCH(QJsonObject, reply);
        ClientFixture fixture;
        fixture.service.route("POST", "/v1/saves", response);
        QCOMPARE(answer(fixture, saveMessage(QJsonObject {{"url", "https://example.com"}})), reply);
    }

    void unreadableAnswersBecomeErrors_data()
    {
        // Both answers have status 200, so it is the body alone that must turn them into errors.
        QTest::addColumn<ScriptedResponse>("response");
        QTest::newRow("not JSON") << ScriptedResponse::json(200, QByteArray("<html>"));
        QTest::newRow("no item id") << ScriptedResponse::json(200, QJsonObject {{"new", true}});
    }
    void unreadableAnswersBecomeErrors()
    {
        QFETCH(ScriptedResponse, response);
        ClientFixture fixture;
        fixture.service.route("POST", "/v1/saves", response);
        const QJsonObject reply
            = answer(fixture, saveMessage(QJsonObject {{"url", "https://example.com"}}));
        // "error" has to be the only key: an "ok" would claim a save, and a "signedOut" would
        // blame the session. The wording is left open, as long as there is some.
        QCOMPARE(reply.keys(), QStringList {"error"});
        QVERIFY(!reply.value("error").toString().isEmpty());
    }

    void unreachableServiceIsAnError()
    {
        ClientFixture fixture;
        // This client uses the fixture's session but an address where nothing listens. The save
        // therefore passes the session check and fails only on connecting.
        APIClient gone(closedServiceURL(), fixture.store, std::nullopt, fixture.deviceStore);
        const WebExtensionHandler handler(chromium);
        const QJsonObject reply
            = await(handler.handle(saveMessage(QJsonObject {{"url", "https://example.com"}}),
                                   std::shared_ptr<APIClient>(&gone, [](APIClient *) {})));
        QCOMPARE(reply.keys(), QStringList {"error"});
        QVERIFY(!reply.value("error").toString().isEmpty());
    }

    // The session is read off the host's thread: its event loop keeps turning while the keyring
    // is slow, and the answer is the keyring's once it comes.
    void aSlowKeyringKeepsTheHostTurning_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QJsonObject>("reply");
        // Requests expected once the keyring has answered: only a save with a session gets as far
        // as the service.
        QTest::addColumn<int>("requests");
        const QJsonObject status {{"type", "status"}};
        const QJsonObject save = saveMessage(QJsonObject {{"url", "https://example.com"}});
        QTest::newRow("status, signed in")
            << std::optional<QString>("tok") << status << QJsonObject {{"signedIn", true}} << 0;
        QTest::newRow("status, signed out")
            << std::optional<QString>() << status << QJsonObject {{"signedIn", false}} << 0;
        QTest::newRow("save, signed out")
            << std::optional<QString>() << save << WebExtensionReply::signedOut() << 0;
        QTest::newRow("save, signed in")
            << std::optional<QString>("tok") << save
            << QJsonObject {{"ok", true}, {"item_id", "it_1"}, {"new", true}} << 1;
    }
    void aSlowKeyringKeepsTheHostTurning()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(QJsonObject, message);
        QFETCH(QJsonObject, reply);
        QFETCH(int, requests);
        GatedKeyringFixture fixture(token);
        fixture.service.route(
            "POST", "/v1/saves",
            ScriptedResponse::json(200, QJsonObject {{"item_id", "it_1"}, {"new", true}}));
        // The task starts running at once and stops at the keyring. QTRY_COMPARE turns the event
        // loop until that call has begun, so the checks below really run during the wait.
        QCoro::Task<QJsonObject> answering = answerGated(fixture, message);
        QTRY_COMPARE(fixture.store->callsStarted(), 1);

        QVERIFY(eventLoopKeepsTurning());
        // Nothing may be sent before the session is known.
        QCOMPARE(fixture.service.requestCount(), 0);

        // Lets the held call through. This has to come before await(), which would otherwise wait
        // for a reply that depends on it.
        fixture.store->open();
        QCOMPARE(await(std::move(answering)), reply);
        QCOMPARE(fixture.service.requestCount(), requests);
    }

    // A keyring that never answers is reported as such once its time limit passes: the browser
    // is not told it is signed out, nothing reaches the service and the session stands.
    void aSilentKeyringIsAnErrorNotASignOut_data()
    {
        QTest::addColumn<QJsonObject>("message");
        // Keyring calls that answer before the one that hangs.
        QTest::addColumn<int>("answered");
        const QJsonObject save = saveMessage(QJsonObject {{"url", "https://example.com"}});
        QTest::newRow("status") << QJsonObject {{"type", "status"}} << 0;
        QTest::newRow("save") << save << 0;
        QTest::newRow("wrapped status")
            << QJsonObject {{"message", QJsonObject {{"type", "status"}}}} << 0;
        // A save goes to the keyring more than once. Here the first call answers and the next one
        // hangs, so the time limit has to cover later calls as well.
        QTest::newRow("save, hanging after the session check") << save << 1;
    }
    void aSilentKeyringIsAnErrorNotASignOut()
    {
        QFETCH(QJsonObject, message);
        QFETCH(int, answered);
        GatedKeyringFixture fixture;
        // Set before the task starts, since the first keyring call may follow at once.
        fixture.store->allow(answered);
        // Goes through findMessage() as a frame would, which unwraps the wrapped row and leaves
        // the others as they are.
        QCoro::Task<QJsonObject> answering
            = answerGated(fixture, WebExtensionHandler::findMessage(json(message)));
        // Waits for the call that hangs: the first when none are answered, the second when one is.
        QTRY_COMPARE(fixture.store->callsStarted(), answered + 1);
        // The time limit must be running before the clock is moved, or the step forward could come
        // too early to end it.
        QTRY_VERIFY(fixture.clock->sleeping() > 0);
        fixture.clock->advance(GatedKeyringFixture::keyringLimit);

        const QJsonObject reply = await(std::move(answering));
        QCOMPARE(reply, WebExtensionReply::error(KeyringTimeout::message));
        QVERIFY(!reply.contains("signedIn"));
        QVERIFY(!reply.contains("signedOut"));
        QCOMPARE(fixture.service.requestCount(), 0);

        // The hanging call is now allowed to finish, and the test waits for it. Only then can the
        // checks below tell that a late answer did not change the session either.
        fixture.store->open();
        QTRY_COMPARE(fixture.store->callsDone(), fixture.store->callsStarted());
        QCOMPARE(fixture.store->load(), std::optional<QString>("tok"));
        QCOMPARE(fixture.store->writes(), 0);
    }

    // Status 401 is treated apart from other errors: the service's own text "expired" is not
    // passed on, and the stored token and the cache are both cleared. The status asked for
    // afterwards sees the same store and so reports signed out.
    void unauthorizedSaveSignsOut()
    {
        ClientFixture fixture;
        fixture.fillCache();
        fixture.service.route("POST", "/v1/saves",
                              ScriptedResponse::json(401, QJsonObject {{"error", "expired"}}));
        QCOMPARE(answer(fixture, saveMessage(QJsonObject {{"url", "https://example.com"}})),
                 WebExtensionReply::signedOut());
        QVERIFY(!fixture.store->load());
        QVERIFY(fixture.cacheIsEmpty());
        QCOMPARE(answer(fixture, {{"type", "status"}}), QJsonObject({{"signedIn", false}}));
    }
};

QTEST_GUILESS_MAIN(TestWebExtensionHandler)
#include "tst_webextensionhandler.moc"
