// The request routine at the wire: every case runs over loopback against the stand-in service.

#include "awaittask.h"
#include "clientfixture.h"
#include "heldanswers.h"
#include "standinservice.h"

#include "client/apiclient.h"
#include "client/httpstatus.h"
#include "client/recheckgate.h"
#include "client/sessioncookie.h"

#include <QDir>
#include <QHostAddress>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

// Lets the tables below hold an optional column, so that a row can tell "no token" from "an empty
// token", which the client treats differently. The macro specialises a Qt template and so has to
// stay outside every namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The service comes first: it outlives the client, whose network manager closes its
// connections before the service stops.
struct Fixture
{
    // Without arguments this is a signed-out client with a cache. Passing a token signs it in from
    // the start, and withCache = false gives the client no cache at all. The timeout of 60 s is
    // far above what the scripted answers need, so it can only matter to a case that passes a
    // shorter one.
    explicit Fixture(std::optional<QString> token = std::nullopt, bool withCache = true,
                     std::chrono::milliseconds timeout = 60s)
        : store(std::make_shared<MemorySessionStore>(token))
        , client(service.baseURL(), store,
                 withCache ? std::optional<Cache>(Cache(cacheRoot.path())) : std::nullopt,
                 deviceStore, APIClientOptions {timeout, &gate})
    {
    }

    // Lists what the cache has left on disk, hidden files included, so that a leftover dot file
    // counts too. QDir gives an empty list for a folder that does not exist, so an empty result
    // does not prove that the folder is still there.
    QStringList cachedFiles() const
    {
        return QDir(cacheRoot.path() + "/MavixCache").entryList(QDir::Files | QDir::Hidden);
    }

    StandInService service;
    QTemporaryDir cacheRoot;
    std::shared_ptr<MemorySessionStore> store;
    std::shared_ptr<MemoryDeviceIDStore> deviceStore = std::make_shared<MemoryDeviceIDStore>();
    // The client gets this gate by address through its options, so a test can read here what an
    // answer did to it.
    RecheckGate gate {60, 600s, [] {
                          return std::chrono::system_clock::now();
                      }};
    // Has to stay the last member. Members are built in the order they are declared, whatever the
    // initialiser list says, and the client is built from all the others. It is also destroyed
    // first, while the gate it points to still exists.
    APIClient client;
};

// Runs a request and gives back the exception it threw (rethrown for inspection by the caller).
template<typename Error>
Error failure(QCoro::Task<APIResponse> task)
{
    // Only Error and types derived from it are caught. Any other exception passes through to the
    // test function and fails it there.
    try {
        await(std::move(task));
    } catch (const Error &error) {
        // Returns a copy of the Error part alone. With failure<TransportError>, a more derived
        // exception arrives as a plain TransportError, so ask for the derived type when the type
        // itself is under test.
        return error;
    }
    // There is no Error to return here, and QVERIFY or QFAIL would not compile, since they leave
    // with a plain return. qFatal ends the whole test program, not just this case.
    qFatal("the request did not fail as expected");
}

} // namespace

// Checks what the client puts on the wire and what it makes of the answers. A typical case builds
// a fresh Fixture, scripts the service with route, enqueue or setFallback, awaits a request and
// then reads back the recorded request, the thrown error, or the state of the store, cache and
// gate. The script has to be in place before the request is made. Cases that need another lifetime
// for the client or service build them by hand. The last few call the cookie and status text
// helpers directly, without a service.
class TestAPIClient : public QObject
{
    Q_OBJECT

private slots:
    // The stand-in answers one request per connection and closes it, so a client that keeps
    // its connections never holds up the service's stop at the end of a test.
    void standInClosesEachConnectionAfterItsAnswer()
    {
        StandInService service;
        service.route("GET", "/ping", ScriptedResponse::json(200, QByteArray("{}")));
        // A bare socket, so that no HTTP client decides when the connection closes. Its blocking
        // waits run no event loop on this thread, so the service has to answer without one.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(service.port()));
        QVERIFY(socket.waitForConnected(2000));
        // Asks for keep-alive on purpose: the close that follows is then the service's own doing.
        socket.write("GET /ping HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n");
        QVERIFY(socket.waitForDisconnected(3000));
        // What arrived before the disconnect stays in the socket's buffer, so the whole answer can
        // still be read.
        const QByteArray answer = socket.readAll();
        QVERIFY(answer.startsWith("HTTP/1.1 200"));
        QVERIFY(answer.toLower().contains("connection: close"));
    }

    void queryIsPercentEncoded_data()
    {
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<QByteArray>("target");
        // Traced: the space becomes %20 and not a plus, & becomes %26, = becomes %3D, / becomes
        // %2F, and é goes out as its two UTF-8 bytes, %C3%A9. Left bare, the & would end the value
        // after "a b".
        QTest::newRow("reserved and non-ASCII")
            << QueryItems {{"q", "a b&c=d/é"}}
            << QByteArray("/api/search?q=a%20b%26c%3Dd%2F%C3%A9");
        // Many services read a bare plus in a query as a space, and a bare hash would cut off the
        // rest of the URL, so both have to be escaped.
        QTest::newRow("plus, percent, question mark, hash")
            << QueryItems {{"q", "+%?#"}} << QByteArray("/api/search?q=%2B%25%3F%23");
        QTest::newRow("unreserved stay")
            << QueryItems {{"q", "Az09-._~"}} << QByteArray("/api/search?q=Az09-._~");
        QTest::newRow("names too, order kept")
            << QueryItems {{"view", "list:L1"}, {"known total", "120"}, {"offset", "50"}}
            << QByteArray("/api/search?view=list%3AL1&known%20total=120&offset=50");
        // An empty value keeps its name and equals sign, while an empty list in the next row adds
        // no question mark at all.
        QTest::newRow("empty value") << QueryItems {{"q", ""}} << QByteArray("/api/search?q=");
        QTest::newRow("empty query") << QueryItems {} << QByteArray("/api/search");
    }
    void queryIsPercentEncoded()
    {
        QFETCH(QueryItems, query);
        QFETCH(QByteArray, target);
        Fixture f;
        f.service.route("GET", "/api/search", ScriptedResponse::json(200, QByteArray("{}")));
        await(f.client.request(HttpMethod::get, "/api/search", query));
        QCOMPARE(f.service.lastRequest().target, target);
        // Checked apart from the target: a lone question mark with nothing behind it would count
        // as a query.
        QCOMPARE(f.service.lastRequest().hasQuery, !query.isEmpty());
    }

    void userAgentAndCookie_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("hasCookie");
        QTest::addColumn<QByteArray>("cookie");
        QTest::newRow("signed out") << std::optional<QString>() << false << QByteArray();
        // An empty token is still a token: the client counts as signed in and sends the cookie
        // with an empty value. Only the missing optional means signed out.
        QTest::newRow("empty token")
            << std::optional<QString>("") << true << QByteArray("mavix_session=");
        QTest::newRow("token") << std::optional<QString>("s3cr3t") << true
                               << QByteArray("mavix_session=s3cr3t");
    }
    void userAgentAndCookie()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, hasCookie);
        QFETCH(QByteArray, cookie);
        Fixture f(token);
        QCOMPARE(f.client.isSignedIn(), token.has_value());
        f.service.route("GET", "/api/me", ScriptedResponse::json(200, QByteArray("{}")));
        await(f.client.request(HttpMethod::get, "/api/me"));
        const RecordedRequest request = f.service.lastRequest();
        // Comparing the whole list also proves that the header is sent once and that Qt adds no
        // second one.
        QCOMPARE(request.headerValues("User-Agent"), QList<QByteArray> {"Mavix-Apple/1"});
        QCOMPARE(request.hasHeader("Cookie"), hasCookie);
        // Compared without printing: the token never shows in the test's output.
        QVERIFY2(request.headerValues("Cookie")
                     == (hasCookie ? QList {cookie} : QList<QByteArray>()),
                 "the Cookie header is not the session cookie");
    }

    void cookiesOfAnswersAreNeverSentBack()
    {
        Fixture f;
        // Queued for the first request only. The route added after it answers the later ones
        // without setting cookies, so a Cookie header on those could only come from something the
        // client kept.
        f.service.enqueue(ScriptedResponse::json(200, QByteArray("{}"))
                              .withHeader("Set-Cookie", "mavix_session=fromServer; Path=/")
                              .withHeader("Set-Cookie", "theme=dark; Path=/"));
        await(f.client.request(HttpMethod::get, "/api/me"));
        f.service.route("GET", "/api/me", ScriptedResponse::json(200, QByteArray("{}")));
        await(f.client.request(HttpMethod::get, "/api/me"));
        QVERIFY(!f.service.lastRequest().hasHeader("Cookie"));
        QVERIFY(!f.client.isSignedIn());

        // Saved straight into the shared store, behind the client's back. The next request has to
        // pick it up, so the client may not keep a token of its own from when it was built. The
        // list then holds this one cookie and neither of those the service set.
        f.store->save("mine");
        await(f.client.request(HttpMethod::get, "/api/me"));
        QVERIFY(f.service.lastRequest().headerValues("Cookie")
                == QList<QByteArray> {"mavix_session=mine"});
    }

    void bodies_data()
    {
        QTest::addColumn<std::optional<QJsonObject>>("body");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("contentType");
        // The key stays in the body with the value null, so the service can tell "no parent" from
        // a field that was not mentioned.
        QTest::newRow("absent optional is null")
            << std::optional(QJsonObject {{"name", "n"}, {"parent_id", APIClient::jsonOrNull({})}})
            << QByteArray(R"({"name":"n","parent_id":null})") << QByteArray("application/json");
        QTest::newRow("present optional")
            << std::optional(QJsonObject {{"parent_id", APIClient::jsonOrNull("F1")}})
            << QByteArray(R"({"parent_id":"F1"})") << QByteArray("application/json");
        // QJsonObject keeps its keys sorted, so the expected bytes run client, item_ids, rank,
        // read and not in the order written here.
        QTest::newRow("nested and lists")
            << std::optional(QJsonObject {{"item_ids", QJsonArray {"a", "b"}},
                                          {"read", true},
                                          {"rank", 3},
                                          {"client", QJsonObject {{"name", "x"}}}})
            << QByteArray(R"({"client":{"name":"x"},"item_ids":["a","b"],"rank":3,"read":true})")
            << QByteArray("application/json");
        // An empty object is still a body: it is sent as {} with its content type. Only the
        // missing optional in the next row sends neither.
        QTest::newRow("empty map")
            << std::optional(QJsonObject {}) << QByteArray("{}") << QByteArray("application/json");
        QTest::newRow("no body") << std::optional<QJsonObject>() << QByteArray() << QByteArray();
    }
    void bodies()
    {
        QFETCH(std::optional<QJsonObject>, body);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, contentType);
        Fixture f;
        f.service.route("POST", "/api/folders", ScriptedResponse::empty(204));
        await(f.client.request(HttpMethod::post, "/api/folders", {}, body));
        const RecordedRequest request = f.service.lastRequest();
        QCOMPARE(request.body, sent);
        QCOMPARE(request.header("Content-Type"), contentType);
        QCOMPARE(request.hasHeader("Content-Type"), !contentType.isEmpty());
    }

    void methods_data()
    {
        QTest::addColumn<HttpMethod>("method");
        QTest::addColumn<QByteArray>("verb");
        QTest::newRow("GET") << HttpMethod::get << QByteArray("GET");
        QTest::newRow("POST") << HttpMethod::post << QByteArray("POST");
        QTest::newRow("PATCH") << HttpMethod::patch << QByteArray("PATCH");
        QTest::newRow("DELETE") << HttpMethod::del << QByteArray("DELETE");
    }
    void methods()
    {
        QFETCH(HttpMethod, method);
        QFETCH(QByteArray, verb);
        Fixture f;
        f.service.route(verb, "/api/folders/F1/items", ScriptedResponse::empty(204));
        const QJsonObject body {{"item_ids", QJsonArray {"i1"}}};
        // GET goes out without a body. The other three methods carry one, DELETE included, and the
        // check below compares it as JSON, so spacing and key order play no part.
        await(f.client.request(method, "/api/folders/F1/items", {},
                               method == HttpMethod::get ? std::nullopt : std::optional(body)));
        const RecordedRequest request = f.service.lastRequest();
        QCOMPARE(request.method, verb);
        if (method != HttpMethod::get)
            QCOMPARE(request.json(), QJsonValue(body));
    }

    void successStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("204") << 204;
        QTest::newRow("299") << 299;
    }
    void successStatuses()
    {
        QFETCH(int, status);
        Fixture f;
        // The body looks like an error on purpose: the status alone decides success, and the body
        // has to be handed over untouched.
        f.service.enqueue(ScriptedResponse::json(status, QByteArray(R"({"error":"ignored"})"))
                              .withHeader("X-Extra", "1"));
        const APIResponse response = await(f.client.request(HttpMethod::get, "/api/me"));
        QCOMPARE(response.status, status);
        // Sent as X-Extra and asked for as x-extra, since header names ignore letter case.
        QCOMPARE(response.header("x-extra"), std::optional<QByteArray>("1"));
        // HTTP allows no body with a 204, so there is nothing to compare for that row.
        if (status != 204)
            QCOMPARE(response.body, QByteArray(R"({"error":"ignored"})"));
    }

    void errorMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The first status past the success range, 200 to 299. With no place to go to, it counts
        // as a failure with its standard text.
        QTest::newRow("300") << 300 << QByteArray() << "Multiple Choices";
        QTest::newRow("error text")
            << 400 << QByteArray(R"({"error":"Pick a name"})") << "Pick a name";
        // An empty string is still a string, so it is taken as the message. The fallback to the
        // status text is only for an error value that is missing or not a string, as in the rows
        // that follow.
        QTest::newRow("error empty") << 400 << QByteArray(R"({"error":""})") << "";
        QTest::newRow("error number") << 400 << QByteArray(R"({"error":4})") << "Bad Request";
        QTest::newRow("error null") << 400 << QByteArray(R"({"error":null})") << "Bad Request";
        QTest::newRow("no error key") << 404 << QByteArray(R"({"message":"x"})") << "Not Found";
        QTest::newRow("array") << 409 << QByteArray(R"(["error"])") << "Conflict";
        QTest::newRow("not JSON") << 500 << QByteArray("<html>oops</html>")
                                  << "Internal Server Error";
        QTest::newRow("empty body") << 503 << QByteArray() << "Service Unavailable";
        // 599 has no text of its own, so the one for the whole 5xx range is used.
        QTest::newRow("unlisted status") << 599 << QByteArray() << "Server Error";
    }
    void errorMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // Signed in, so that the last check means something: a failure other than 401 has to leave
        // the session alone.
        Fixture f(QString("tok"));
        ScriptedResponse response = ScriptedResponse::empty(status);
        response.body = body;
        f.service.enqueue(response);
        const APIError error = failure<APIError>(f.client.request(HttpMethod::get, "/api/me"));
        QCOMPARE(error.status(), status);
        QCOMPARE(error.message(), message);
        QCOMPARE(error.errorDescription(), message);
        QCOMPARE(QString::fromStdString(error.what()), message);
        QVERIFY(!error.isSignedOut());
        QVERIFY(f.client.isSignedIn()); // only a 401 signs out
    }

    void unauthorizedClearsSessionAndCacheFirst()
    {
        Fixture f(QString("tok"));
        // Two entries, an ordinary view and the widget's, so that the check below shows the whole
        // cache going and not just one kind of entry.
        f.client.cache()->write(QJsonObject {{"items", QJsonArray {}}}, "view-everything");
        f.client.cache()->write(QJsonObject {}, Cache::widgetKey);
        QCOMPARE(f.cachedFiles().size(), 2);
        f.service.enqueue(ScriptedResponse::json(401, QByteArray(R"({"error":"Signed out"})")));
        // Caught here and not through failure(), so that the checks run at the moment the caller
        // first sees the error. By then the token and the files have to be gone already: a caller
        // that reacts by drawing again must not find old data.
        try {
            await(f.client.request(HttpMethod::get, "/api/sidebar"));
            QFAIL("a 401 answer succeeded");
        } catch (const APIError &error) {
            QVERIFY(error.isSignedOut());
            QCOMPARE(error.message(), "Signed out");
            QVERIFY(!f.client.isSignedIn());
            QVERIFY(f.cachedFiles().isEmpty());
            // The files go but the folder stays. cachedFiles() could not tell the two apart, as it
            // is empty either way.
            QVERIFY(QFileInfo(f.client.cache()->dir()).isDir());
        }
    }

    void unauthorizedWithoutCacheOnlyDropsToken()
    {
        // The client holds no cache here, so handling a 401 has to cope with its absence and still
        // drop the token.
        Fixture f(QString("tok"), false);
        f.service.enqueue(ScriptedResponse::empty(401));
        const APIError error = failure<APIError>(f.client.request(HttpMethod::get, "/api/me"));
        QCOMPARE(error.message(), "Unauthorized");
        QVERIFY(!f.client.isSignedIn());
    }

    // A request out while the session changes: its 401 ends the session it was sent with, and
    // neither a sign-in made since nor its cache.
    void unauthorizedEndsOnlyTheSessionItWasSentWith_data()
    {
        QTest::addColumn<std::optional<QString>>("sent");
        QTest::addColumn<std::optional<QString>>("storedMeanwhile");
        QTest::addColumn<std::optional<QString>>("left");
        const std::optional<QString> none;
        const std::optional<QString> old = QStringLiteral("tok-old");
        const std::optional<QString> fresh = QStringLiteral("tok-new");
        // Traced: sent with tok-old and answered 401 while tok-old is stored, so nothing is left.
        // In the third row tok-new has replaced it by then, so tok-new stays. The second row is
        // the same with no token sent at all.
        QTest::newRow("the session sent, still stored") << old << old << none;
        QTest::newRow("no session sent, a sign-in since") << none << fresh << fresh;
        QTest::newRow("the session before, a sign-in since") << old << fresh << fresh;
    }
    void unauthorizedEndsOnlyTheSessionItWasSentWith()
    {
        QFETCH(std::optional<QString>, sent);
        QFETCH(std::optional<QString>, storedMeanwhile);
        QFETCH(std::optional<QString>, left);
        Fixture f(sent);
        // One entry to watch: it has to go together with the session, or stay together with the
        // newer one.
        f.client.cache()->write(QJsonObject {}, Cache::widgetKey);
        // Keeps the 401 back until release(0), which gives the test time to change the stored
        // session while the request is out.
        HeldAnswers held({ScriptedResponse::json(401, QByteArray(R"({"error":"Signed out"})"))});
        f.service.route("GET", "/api/suggest", held.handler());

        QCoro::Task<APIResponse> out = f.client.request(HttpMethod::get, "/api/suggest");
        // The request has to have arrived, and so carry the old session, before the store changes.
        // Saving earlier could send it with the new token, and the case would then test nothing.
        QVERIFY(f.service.waitForRequests(1));
        // The first row saves the same token over again and the session still ends: what counts is
        // which token is stored, not whether the store was written to.
        if (storedMeanwhile)
            f.store->save(*storedMeanwhile);
        held.release(0);
        QVERIFY(failure<APIError>(std::move(out)).isSignedOut());

        QCOMPARE(f.store->load(), left);
        // The cache follows the session: emptied when no token is left, kept when a newer one is.
        QCOMPARE(f.cachedFiles().isEmpty(), !left.has_value());
    }

    void everyAnswerReachesTheRecheckGate_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("success") << 200;
        QTest::newRow("failure") << 500;
        QTest::newRow("signed out") << 401;
    }
    void everyAnswerReachesTheRecheckGate()
    {
        QFETCH(int, status);
        Fixture f;
        f.service.enqueue(
            ScriptedResponse::json(status, QByteArray("{}")).withHeader("X-Mavix-Recheck", "OFF"));
        // The 500 and 401 rows throw and the 200 row does not. Either is fine here, since only the
        // gate is looked at: the header has to be read before the status turns into an error.
        try {
            await(f.client.request(HttpMethod::get, "/api/insights"));
        } catch (const APIError &) {
        }
        QVERIFY(f.gate.isKilled());
    }

    void recheckHeaderWithSpaceKeepsGateOpen()
    {
        Fixture f;
        f.service.enqueue(
            ScriptedResponse::json(200, QByteArray("{}")).withHeader("X-Mavix-Recheck", "on"));
        await(f.client.request(HttpMethod::get, "/api/insights"));
        QVERIFY(!f.gate.isKilled());
    }

    void escapeID_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("slash and space") << "a/b c"
                                         << "a%2Fb%20c";
        QTest::newRow("query and fragment") << "x?y#z"
                                            << "x%3Fy%23z";
        // A path segment may hold a colon as it is, whereas the query encoding above turns the
        // same text into list%3AL1. The two escapings are not interchangeable.
        QTest::newRow("colon stays") << "list:L1"
                                     << "list:L1";
        QTest::newRow("marks stay") << "a!$&'()*+,;=:@-._~"
                                    << "a!$&'()*+,;=:@-._~";
        // The percent sign itself is escaped, so an ID that already looks escaped comes back from
        // the service as it was: 50% goes out as 50%25.
        QTest::newRow("percent and non-ASCII") << "50%é"
                                               << "50%25%C3%A9";
        // Only a segment that is exactly one or two dots has a meaning in a path, so dots inside
        // an ID and a run of three pass unchanged.
        QTest::newRow("dots inside") << "a..b"
                                     << "a..b";
        QTest::newRow("three dots") << "..."
                                    << "...";
    }
    void escapeID()
    {
        QFETCH(QString, id);
        QFETCH(QString, escaped);
        QCOMPARE(APIClient::escapeID(id), escaped);
        // And so it reaches the service, escapes intact.
        Fixture f;
        // Answers whatever the target, as the path differs from row to row.
        f.service.setFallback(ScriptedResponse::empty(204));
        await(f.client.request(HttpMethod::get, "/api/items/" + APIClient::escapeID(id)));
        // Compares the raw target, which shows that building the URL neither decodes %2F into a
        // slash nor escapes it again into %252F.
        QCOMPARE(f.service.lastRequest().target, "/api/items/" + escaped.toUtf8());
    }

    void idsThatWouldChangeTheEndpointAreRefused_data()
    {
        QTest::addColumn<QString>("id");
        // Escaping cannot help these: a dot stays a dot, and "/api/items/.." means "/api/". An
        // empty ID would likewise leave "/api/items/", which is another endpoint. So escapeID
        // throws instead of returning a text.
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
    }
    void idsThatWouldChangeTheEndpointAreRefused()
    {
        QFETCH(QString, id);
        QVERIFY_THROWS_EXCEPTION(InvalidRequestError, APIClient::escapeID(id));
    }

    void pathsWithDotSegmentsAreNeverSent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("dot dot") << "/api/items/../me";
        QTest::newRow("dot") << "/api/./me";
        // URL parsers take %2E for a dot, in either letter case and also when only one of the two
        // is escaped, so these rows are the same step upwards in disguise.
        QTest::newRow("escaped dot dot") << "/api/items/%2E%2E";
        QTest::newRow("lower-case escapes") << "/api/items/%2e%2e/reread";
        QTest::newRow("half escaped") << "/api/items/.%2E";
        QTest::newRow("escaped dot") << "/api/items/%2E";
        QTest::newRow("trailing dot dot") << "/api/items/..";
        QTest::newRow("relative") << "api/me";
        // A query goes in through its own argument, where it is escaped. A question mark in the
        // path means that some ID was joined in without escapeID.
        QTest::newRow("query inside") << "/api/items/x?view=0";
    }
    void pathsWithDotSegmentsAreNeverSent()
    {
        QFETCH(QString, path);
        Fixture f;
        // The await is inside the macro, so it makes no difference whether the error is thrown
        // when the request is made or when it is awaited.
        QVERIFY_THROWS_EXCEPTION(InvalidRequestError,
                                 await(f.client.request(HttpMethod::get, path)));
        QCOMPARE(targetsBeforeMarker(f.service, f.client), QList<QByteArray> {});
    }

    void sameOriginRedirectKeepsTheCookie()
    {
        Fixture f(QString("tok"));
        f.service.route("GET", "/old", ScriptedResponse::redirect(302, "/new"));
        f.service.route("GET", "/new", ScriptedResponse::json(200, QByteArray(R"({"ok":true})")));
        const APIResponse response = await(f.client.request(HttpMethod::get, "/old"));
        QCOMPARE(response.body, QByteArray(R"({"ok":true})"));
        QCOMPARE(f.service.requestCount(), 2);
        QVERIFY(f.service.lastRequest().headerValues("Cookie")
                == QList<QByteArray> {"mavix_session=tok"});
    }

    void redirectToAnotherOriginIsNotFollowed()
    {
        // Another port on the same host is already another origin. It is declared before the
        // fixture and so outlives the client.
        StandInService elsewhere;
        Fixture f(QString("tok"));
        const QByteArray target = elsewhere.baseURL().toEncoded() + "/steal";
        f.service.route("GET", "/api/me", ScriptedResponse::redirect(302, target));
        const APIError error = failure<APIError>(f.client.request(HttpMethod::get, "/api/me"));
        // The redirect itself is handed to the caller as the failure. Following it would have
        // carried the session cookie to the other origin.
        QCOMPARE(error.status(), 302);
        QCOMPARE(error.message(), "Found");
        // A request to the other origin begun after the failure: once it has arrived, one the
        // client had begun would have arrived too.
        QNetworkAccessManager network;
        // Held after its manager is declared, so the reply is deleted before the manager that is
        // its parent.
        std::unique_ptr<QNetworkReply> probe(
            network.get(QNetworkRequest(elsewhere.baseURL().resolved(QUrl("/probe")))));
        QVERIFY(elsewhere.waitForAnswers(1));
        QTRY_VERIFY(probe->isFinished());
        // One request in all, and the next check shows that it is the probe.
        QCOMPARE(elsewhere.requestCount(), 1);
        QCOMPARE(elsewhere.lastRequest().path, QByteArray("/probe"));
        QVERIFY(f.client.isSignedIn());
    }

    void redirectMethods_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("keepsBody");
        // 307 and 308 repeat the request as it was. 303 asks for a GET, and for a POST answered
        // with 302 the client does the same, as browsers do. With the body gone, its Content-Type
        // has to go too.
        QTest::newRow("307 keeps POST and body") << 307 << QByteArray("POST") << true;
        QTest::newRow("308 keeps POST and body") << 308 << QByteArray("POST") << true;
        QTest::newRow("303 turns to GET") << 303 << QByteArray("GET") << false;
        QTest::newRow("302 turns POST to GET") << 302 << QByteArray("GET") << false;
    }
    void redirectMethods()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, method);
        QFETCH(bool, keepsBody);
        Fixture f(QString("tok"));
        f.service.route("POST", "/v1/saves", ScriptedResponse::redirect(status, "/v2/saves"));
        // Takes any method on the new path, so a wrong one shows up in the comparison below and
        // not as a missing route.
        f.service.setFallback(ScriptedResponse::json(200, QByteArray("{}")));
        await(f.client.request(HttpMethod::post, "/v1/saves", {}, QJsonObject {{"url", "u"}}));
        QCOMPARE(f.service.requestCount(), 2);
        const RecordedRequest followed = f.service.lastRequest();
        QCOMPARE(followed.target, QByteArray("/v2/saves"));
        QCOMPARE(followed.method, method);
        QCOMPARE(followed.body, keepsBody ? QByteArray(R"({"url":"u"})") : QByteArray());
        QCOMPARE(followed.hasHeader("Content-Type"), keepsBody);
        QVERIFY(followed.headerValues("Cookie") == QList<QByteArray> {"mavix_session=tok"});
    }

    void redirectLoopEnds()
    {
        Fixture f;
        f.service.route("GET", "/loop", ScriptedResponse::redirect(302, "/loop"));
        const APIError error = failure<APIError>(f.client.request(HttpMethod::get, "/loop"));
        QCOMPARE(error.status(), 302);
        // The first request and ten followed redirects make 11. The eleventh answer is still a
        // 302, and that one becomes the error.
        QCOMPARE(f.service.requestCount(), 11);
    }

    void transportFailureLeavesEverythingAsItWas()
    {
        QUrl closedBase;
        {
            // Started and stopped again just to get an address on which nothing listens any more,
            // so that the connection fails.
            StandInService gone;
            closedBase = gone.baseURL();
        }
        QTemporaryDir cacheRoot;
        const Cache cache(cacheRoot.path());
        cache.write(QJsonObject {}, "k");
        RecheckGate gate(60, 600s, [] { return std::chrono::system_clock::now(); });
        auto store = std::make_shared<MemorySessionStore>(QString("tok"));
        APIClient client(closedBase, store, cache, std::make_shared<MemoryDeviceIDStore>(),
                         APIClientOptions {60s, &gate});
        const TransportError error
            = failure<TransportError>(client.request(HttpMethod::get, "/api/me"));
        QCOMPARE(error.reason(), TransportError::Reason::network);
        // Messages may end up on screen or in a log, so the token must not be part of one.
        QVERIFY(!error.message().contains("tok"));
        // The opposite of a 401: a network failure says nothing about the session, so the token
        // and the cache both stay.
        QVERIFY(client.isSignedIn());
        QVERIFY(cache.read("k").has_value());
    }

    void timeOut()
    {
        Fixture f(std::nullopt, true, 100ms);
        // The answer is due after 10 s and the client gives up after 100 ms, so the two cannot be
        // confused even on a slow machine.
        f.service.enqueue(ScriptedResponse::json(200, QByteArray("{}")).withDelay(10s));
        const TransportError error
            = failure<TransportError>(f.client.request(HttpMethod::get, "/api/me"));
        QCOMPARE(error.reason(), TransportError::Reason::timedOut);
        QVERIFY(error.isTimedOut());
    }

    void stopTokenCancelsTheTransfer()
    {
        Fixture f;
        f.service.enqueue(ScriptedResponse::json(200, QByteArray("{}")).withDelay(10s));
        std::stop_source stop;
        auto task
            = f.client.request(HttpMethod::get, "/api/me", {}, std::nullopt, stop.get_token());
        // Waits until the request has arrived, so that the stop hits a running transfer. A token
        // stopped beforehand is a case of its own below.
        QVERIFY(f.service.waitForRequests(1));
        stop.request_stop();
        // Asks for the narrower type, so a caller can catch a cancellation apart from other
        // transport failures. The cases below show that catching TransportError works for it as
        // well.
        const OperationCancelled error = failure<OperationCancelled>(std::move(task));
        QVERIFY(error.isCancelled());
        QCOMPARE(error.reason(), TransportError::Reason::cancelled);
    }

    void stopFromAnotherThreadCancelsTheTransfer()
    {
        Fixture f;
        f.service.enqueue(ScriptedResponse::json(200, QByteArray("{}")).withDelay(10s));
        std::stop_source stop;
        auto task
            = f.client.request(HttpMethod::get, "/api/me", {}, std::nullopt, stop.get_token());
        QVERIFY(f.service.waitForRequests(1));
        // Stop callbacks run on the thread that calls request_stop, while a network reply may only
        // be touched on its own thread, so the client has to bring the abort back there. After
        // join() the callbacks have run, and the await below lets the cancellation finish.
        std::thread([&stop] { stop.request_stop(); }).join();
        QVERIFY(failure<TransportError>(std::move(task)).isCancelled());
    }

    void stoppedTokenSendsNothing()
    {
        Fixture f;
        std::stop_source stop;
        stop.request_stop();
        const TransportError error = failure<TransportError>(
            f.client.request(HttpMethod::get, "/api/me", {}, std::nullopt, stop.get_token()));
        QVERIFY(error.isCancelled());
        // The token is looked at before anything is sent: a cancelled request that still reached
        // the service could have had its effect there.
        QCOMPARE(targetsBeforeMarker(f.service, f.client), QList<QByteArray> {});
    }

    void destroyingTheClientCancelsItsRequests()
    {
        StandInService service;
        service.enqueue(ScriptedResponse::json(200, QByteArray("{}")).withDelay(10s));
        // Held by pointer and not in a Fixture, as the client has to go while the service and the
        // task live on.
        auto client
            = std::make_unique<APIClient>(service.baseURL(), std::make_shared<MemorySessionStore>(),
                                          std::nullopt, std::make_shared<MemoryDeviceIDStore>());
        auto task = client->request(HttpMethod::get, "/api/me");
        QVERIFY(service.waitForRequests(1));
        // The request is still out, and its task outlives the client. It has to end with a
        // cancellation, neither waiting for ever nor reaching into the destroyed client.
        client.reset();
        QVERIFY(failure<TransportError>(std::move(task)).isCancelled());
    }

    // A caller that nobody waits for may hold the last share of its client: the client then
    // goes as that caller ends, inside the signal of the reply that resumed it.
    void aCallerMayTakeTheLastShareOfTheClientWithIt_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("answered") << false << "answered";
        QTest::newRow("stopped") << true << "cancelled";
    }
    void aCallerMayTakeTheLastShareOfTheClientWithIt()
    {
        QFETCH(bool, stopped);
        QFETCH(QString, outcome);
        StandInService service;
        // The delay fixes which comes first: at once for the answered row, and 10 s for the
        // stopped row so that the stop wins.
        service.enqueue(
            ScriptedResponse::json(200, QByteArray("{}")).withDelay(stopped ? 10s : 0s));
        auto client
            = std::make_shared<APIClient>(service.baseURL(), std::make_shared<MemorySessionStore>(),
                                          std::nullopt, std::make_shared<MemoryDeviceIDStore>());
        std::stop_source stop;
        // Shared with the coroutine, which may still be running when this function ends early on a
        // failed check.
        const auto seen = std::make_shared<QString>();
        // Everything goes in as a parameter and nothing is captured. Parameters are moved into the
        // coroutine's frame, while captures would stay in the lambda object, which is gone at the
        // end of this statement. Moving the client in leaves the frame with its only share. The
        // returned task is dropped, so nobody waits for it.
        [](std::shared_ptr<APIClient> client, std::stop_token stop,
           std::shared_ptr<QString> seen) -> QCoro::Task<> {
            try {
                co_await client->request(HttpMethod::get, "/api/me", {}, std::nullopt, stop);
                *seen = "answered";
            } catch (const OperationCancelled &) {
                *seen = "cancelled";
            }
        }(std::move(client), stop.get_token(), seen);
        QVERIFY(service.waitForRequests(1));
        if (stopped)
            stop.request_stop();
        // Runs the event loop until the coroutine has written its outcome. Its usual limit of 5 s
        // is below the 10 s delay, so in the stopped row the late answer cannot step in for the
        // cancellation.
        QTRY_COMPARE(*seen, outcome);
    }

    void getDecodesTheBody()
    {
        Fixture f;
        f.service.route("GET", "/api/me",
                        ScriptedResponse::json(200,
                                               QByteArray(R"({"account_id":"A","library_id":"L",)"
                                                          R"("email":"a@b.c"})")));
        const Me me = await(f.client.me());
        QCOMPARE(me, (Me {"A", "L", "a@b.c"}));

        // The path gets a new answer that lacks two of the three fields. A missing field is an
        // error and is not filled in as empty.
        f.service.route("GET", "/api/me",
                        ScriptedResponse::json(200, QByteArray(R"({"account_id":"A"})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, await(f.client.me()));
        f.service.route("GET", "/api/me", ScriptedResponse::json(200, QByteArray("not json")));
        // The status was a success, so a body that is not JSON is reported as a decoding error and
        // not as an APIError.
        QVERIFY_THROWS_EXCEPTION(DecodingError, await(f.client.me()));
    }

    void makeURL()
    {
        Fixture f;
        QCOMPARE(f.client.makeURL("/api/me", {}).toEncoded(),
                 f.service.baseURL().toEncoded() + "/api/me");
        QCOMPARE(f.client.makeURL("/api/browse", {{"view", "everything"}}).toEncoded(),
                 f.service.baseURL().toEncoded() + "/api/browse?view=everything");
    }

    void sessionCookie_data()
    {
        QTest::addColumn<RawHeaders>("headers");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("first, with attributes")
            << RawHeaders {{"Set-Cookie", "mavix_session=abc; Path=/; HttpOnly; Secure"}}
            << std::optional<QString>("abc");
        // Several cookies may come joined into one header by commas, so a comma has to start a new
        // cookie just as a semicolon starts a new part.
        QTest::newRow("after another cookie and a comma")
            << RawHeaders {{"Set-Cookie", "theme=dark; Path=/, mavix_session=abc; Path=/"}}
            << std::optional<QString>("abc");
        // The header's name is in lower case here and still has to match, unlike the cookie's
        // name, which is compared exactly.
        QTest::newRow("second header (Qt joins with a line feed)")
            << RawHeaders {{"set-cookie", "theme=dark; Path=/\nmavix_session=abc; HttpOnly"}}
            << std::optional<QString>("abc");
        QTest::newRow("tabs and spaces trimmed")
            << RawHeaders {{"Set-Cookie", "a=1;\t mavix_session=abc \t;b=2"}}
            << std::optional<QString>("abc");
        // The first cookie of that name decides, even when it is empty: the result is no token,
        // and "late" is not looked at.
        QTest::newRow("empty value decides")
            << RawHeaders {{"Set-Cookie", "mavix_session=; Path=/, mavix_session=late"}}
            << std::optional<QString>();
        QTest::newRow("other letter case")
            << RawHeaders {{"Set-Cookie", "Mavix_Session=abc"}} << std::optional<QString>();
        QTest::newRow("no header")
            << RawHeaders {{"Content-Type", "application/json"}} << std::optional<QString>();
        // Only the first equals sign parts the name from the value, so the token is a=b and not a.
        QTest::newRow("value keeps its equals signs")
            << RawHeaders {{"Set-Cookie", "mavix_session=a=b"}} << std::optional<QString>("a=b");
        // The token goes back out in a header: a control character inside it refuses the cookie.
        QTest::newRow("carriage return inside")
            << RawHeaders {{"Set-Cookie", "mavix_session=ab\rX-Evil: 1; Path=/"}}
            << std::optional<QString>();
        // The text is split in two because a hex escape takes in every hex digit that follows:
        // written in one piece, \x01b would be a single character.
        QTest::newRow("control character inside") << RawHeaders {{"Set-Cookie",
                                                                  "mavix_session=a\x01"
                                                                  "b"}}
                                                  << std::optional<QString>();
        // Tabs around a value are trimmed, as in a row above, but one inside it refuses the
        // cookie.
        QTest::newRow("inner tab")
            << RawHeaders {{"Set-Cookie", "mavix_session=a\tb"}} << std::optional<QString>();
        QTest::newRow("delete character")
            << RawHeaders {{"Set-Cookie", "mavix_session=ab\x7f"}} << std::optional<QString>();
        // A refused value decides just as an empty one does: the search does not go on to the next
        // cookie of that name.
        QTest::newRow("refused value decides")
            << RawHeaders {{"Set-Cookie", "mavix_session=a\x02; Path=/, mavix_session=late"}}
            << std::optional<QString>();
    }
    void sessionCookie()
    {
        QFETCH(RawHeaders, headers);
        QFETCH(std::optional<QString>, token);
        // Filled in by hand, so the header lines reach the parser exactly as the row gives them,
        // line feeds and control characters included.
        APIResponse response;
        response.status = 200;
        response.headers = headers;
        QVERIFY2(sessionToken(response) == token, "the session token read differs");
    }

    void reasonTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("400") << 400 << "Bad Request";
        QTest::newRow("401") << 401 << "Unauthorized";
        QTest::newRow("429") << 429 << "Too Many Requests";
        QTest::newRow("502") << 502 << "Bad Gateway";
        // No text is listed for 299 and 470, so they get the one for their hundred. 999 belongs to
        // no known range and gets the last fallback.
        QTest::newRow("299") << 299 << "Success";
        QTest::newRow("470") << 470 << "Client Error";
        QTest::newRow("999") << 999 << "Unknown Status";
    }
    void reasonTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QCOMPARE(localizedStringForStatusCode(status), text);
    }
};

// No windows are needed, so the test runs without a display. The core application still supplies
// the event loop that the network replies and the QTRY checks depend on.
QTEST_GUILESS_MAIN(TestAPIClient)
#include "tst_apiclient.moc"
