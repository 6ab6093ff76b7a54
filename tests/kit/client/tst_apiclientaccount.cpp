// Sign-in, session and device endpoints at the wire, against the stand-in service.

#include "awaittask.h"
#include "clientfixture.h"
#include "standinservice.h"

#include "client/apiclient.h"
#include "client/recheckgate.h"
#include "core/mavixconfig.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// A device-id store that counts how it is used.
class CountingDeviceIDStore final : public DeviceIDStoring
{
public:
    // The default argument gives an empty store, which stands for an installation that has never
    // been given a device id.
    explicit CountingDeviceIDStore(std::optional<QString> value = std::nullopt)
        : m_value(std::move(value))
    {
    }
    std::optional<QString> load() const override
    {
        ++loads;
        return m_value;
    }
    StoreOutcome save(const QString &deviceID) override
    {
        // The count rises on each call, even when the same id is written again, so a test can tell
        // no write from a write that changed nothing. The outcome is always success; this store
        // does not simulate a failed save.
        ++saves;
        m_value = deviceID;
        return StoreOutcome::stored;
    }
    // Mutable because load() is const in the interface but still has to count its calls.
    mutable int loads = 0;
    int saves = 0;

private:
    std::optional<QString> m_value;
};

struct Fixture
{
    explicit Fixture(std::optional<QString> token = std::nullopt,
                     std::optional<QString> deviceID = std::nullopt)
        : store(std::make_shared<MemorySessionStore>(token))
        , deviceStore(std::make_shared<CountingDeviceIDStore>(deviceID))
        , client(service.baseURL(), store, Cache(cacheRoot.path()), deviceStore,
                 APIClientOptions {60s, &gate})
    {
        // The lookup is set through a static call, not on this client, so it is not tied to one
        // fixture. These two values are what verifyWithDevice expects to see joined as "1.4 (7)"
        // in client_version.
        MavixConfig::setInfoLookup([] {
            return QVariantMap {{"CFBundleShortVersionString", "1.4"}, {"CFBundleVersion", "7"}};
        });
    }
    // Clears the lookup again so that the fake version does not outlast the fixture. With two
    // fixtures alive at once, the first to go would clear it for the other as well.
    ~Fixture() { MavixConfig::setInfoLookup({}); }

    bool tokenIs(const QString &expected) const { return store->load() == expected; }
    bool cacheIsEmpty() const
    {
        // Hidden files count as leftovers too, while subdirectories are not looked at. QDir
        // returns an empty list for a directory that does not exist, so a client that removes the
        // whole directory also passes.
        return QDir(client.cache()->dir()).entryList(QDir::Files | QDir::Hidden).isEmpty();
    }

    // Declaration order matters from here on: members are built top to bottom and destroyed in
    // reverse. The client's initializer uses the service's URL, the cache path, both stores and
    // the gate, so client has to stay last.
    StandInService service;
    QTemporaryDir cacheRoot;
    std::shared_ptr<MemorySessionStore> store;
    std::shared_ptr<CountingDeviceIDStore> deviceStore;
    // The client is given this gate's address, so the gate must be built before the client and
    // outlive it.
    RecheckGate gate {60, 600s, [] {
                          return std::chrono::system_clock::now();
                      }};
    APIClient client;
};

// A successful verification answer with two Set-Cookie headers. The unrelated cookie comes first,
// so a client that took the first header, or kept the attributes after the semicolon, would not
// end up with exactly "tok-1".
ScriptedResponse verified(const QByteArray &body = "{}")
{
    return ScriptedResponse::json(200, body)
        .withHeader("Set-Cookie", "theme=dark; Path=/; SameSite=Lax")
        .withHeader("Set-Cookie", "mavix_session=tok-1; Path=/; HttpOnly; Secure");
}

const DeviceInfo thisDevice {"fern", "macos", QString("LENOVO 20XW"),
                             QString("Debian GNU/Linux 12")};

} // namespace

// Qt Test runs each private slot as a test and calls it once per row when a slot of the same name
// ending in _data exists. The class has no members, so every test builds its own service, stores
// and client and no state carries over.
class TestAPIClientAccount : public QObject
{
    Q_OBJECT

private slots:
    void signInRoundTrip()
    {
        Fixture f;
        f.service.route("POST", "/auth/code",
                        ScriptedResponse::json(200, QByteArray(R"({"ok":true})")));
        f.service.route("POST", "/auth/verify", verified());

        await(f.client.requestCode("ada@example.com"));
        const RecordedRequest code = f.service.lastRequest();
        QCOMPARE(code.method, QByteArray("POST"));
        QCOMPARE(code.target, QByteArray("/auth/code"));
        QCOMPARE(code.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(code.json(), QJsonValue(QJsonObject {{"email", "ada@example.com"}}));
        // The fixture started without a token, so there is no session to send yet.
        QVERIFY(!code.hasHeader("Cookie"));

        // Passing no device makes the result empty although the sign-in succeeds, so success has
        // to be read from the stored token and isSignedIn(), not from the return value.
        const auto signIn
            = await(f.client.verify("ada@example.com", "123456", std::nullopt, MavixClient::mac));
        QVERIFY(!signIn.has_value());
        // The whole object is compared, so a stray "device" key, even a null one, would fail here.
        QCOMPARE(f.service.lastRequest().json(),
                 QJsonValue(QJsonObject {{"email", "ada@example.com"}, {"code", "123456"}}));
        QVERIFY2(f.tokenIs("tok-1"), "the stored token is not the session cookie's value");
        QVERIFY(f.client.isSignedIn());
        // Without a device the device-id store is neither read nor written.
        QCOMPARE(f.deviceStore->loads, 0);
        QCOMPARE(f.deviceStore->saves, 0);

        // Later requests carry the stored session.
        f.service.route("GET", "/api/devices",
                        ScriptedResponse::json(200, QByteArray(R"({"devices":[]})")));
        await(f.client.devices());
        // Comparing the full list requires exactly one Cookie header holding just the session
        // pair; the theme cookie from the verify answer must not be sent back.
        QVERIFY(f.service.lastRequest().headerValues("Cookie")
                == QList<QByteArray> {"mavix_session=tok-1"});
    }

    void verifyWithoutSessionCookieFails_data()
    {
        QTest::addColumn<QByteArray>("setCookie");
        QTest::newRow("empty session value") << QByteArray("mavix_session=; Path=/");
        QTest::newRow("another cookie only") << QByteArray("theme=dark");
        // The hex escape ends at "k" because that is not a hex digit. A letter from a to f in its
        // place would be swallowed into the escape and change the byte.
        QTest::newRow("control character in the value")
            << QByteArray("mavix_session=to\x01k; Path=/");
        // An empty value is the marker for leaving the header out altogether, which the test body
        // checks before adding it.
        QTest::newRow("no header") << QByteArray();
    }
    void verifyWithoutSessionCookieFails()
    {
        QFETCH(QByteArray, setCookie);
        Fixture f(QString("previous"));
        // Status and device body are both valid here, so the missing session cookie is the one
        // reason left for the failure. It also gives the client an id, D1, that it must not save.
        ScriptedResponse response
            = ScriptedResponse::json(200, QByteArray(R"({"device":{"id":"D1","name":"Desk"}})"));
        if (!setCookie.isEmpty())
            response.withHeader("Set-Cookie", setCookie);
        f.service.route("POST", "/auth/verify", response);
        try {
            await(f.client.verify("a@b.c", "1", thisDevice, MavixClient::mac));
            QFAIL("verification without a session succeeded");
        } catch (const APIError &error) {
            QCOMPARE(error.status(), 500);
            QCOMPARE(error.message(), "Signed in, but no session came back");
        }
        // A failed verification must leave an earlier session alone: the new token replaces the
        // old one only once a usable cookie has been found.
        QVERIFY2(f.tokenIs("previous"), "the stored token changed");
        QCOMPARE(f.deviceStore->saves, 0);
    }

    void verifyWithDevice_data()
    {
        QTest::addColumn<std::optional<QString>>("storedID");
        QTest::newRow("never identified") << std::optional<QString>();
        QTest::newRow("known device") << std::optional<QString>("D0");
    }
    void verifyWithDevice()
    {
        QFETCH(std::optional<QString>, storedID);
        Fixture f(std::nullopt, storedID);
        // The two raw strings are joined into one JSON body by the compiler; the break between
        // them is for line length only.
        f.service.route("POST", "/auth/verify",
                        verified(R"({"device":{"id":"D1","name":"Desk","needs_name":true},)"
                                 R"("devices":[{"id":"D2","name":"Phone","platform":"ios"}]})"));
        const auto signIn = await(f.client.verify("a@b.c", "42", thisDevice, MavixClient::mac));

        QJsonObject device {
            {"auto_name", "fern"},    {"platform", "macos"},         {"client", "mac"},
            {"model", "LENOVO 20XW"}, {"os", "Debian GNU/Linux 12"}, {"client_version", "1.4 (7)"}};
        // The id key is present only when one was stored: the "known device" row sends "id":"D0",
        // and the "never identified" row must omit the key rather than send null.
        if (storedID)
            device.insert("id", *storedID);
        QCOMPARE(f.service.lastRequest().json(),
                 QJsonValue(QJsonObject {{"email", "a@b.c"}, {"code", "42"}, {"device", device}}));

        QVERIFY(signIn.has_value());
        QCOMPARE(signIn->device, (DeviceSummary {"D1", "Desk"}));
        QVERIFY(signIn->needsName);
        QCOMPARE(signIn->others.size(), 1);
        QCOMPARE(signIn->others.first().platform, std::optional<QString>("ios"));
        // The id from the answer wins over the stored one, so the "known device" row goes from D0
        // to D1 and the other row from nothing to D1.
        QCOMPARE(f.deviceStore->load(), std::optional<QString>("D1"));
    }

    // The session cookie decides whether the sign-in stands, and the body decides only whether a
    // device comes back. The first three rows give no usable device; the last one leaves out
    // needs_name and devices to check their defaults.
    void verifyKeepsTheSignInWhenTheDeviceAnswerIsUnusable_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasDevice");
        QTest::newRow("not JSON") << QByteArray("<html>") << false;
        QTest::newRow("device without name") << QByteArray(R"({"device":{"id":"D1"}})") << false;
        QTest::newRow("no device") << QByteArray(R"({"devices":[]})") << false;
        QTest::newRow("defaults") << QByteArray(R"({"device":{"id":"D1","name":"Desk"}})") << true;
    }
    void verifyKeepsTheSignInWhenTheDeviceAnswerIsUnusable()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, hasDevice);
        Fixture f;
        f.service.route("POST", "/auth/verify", verified(body));
        const auto signIn = await(f.client.verify("a@b.c", "1", thisDevice, MavixClient::mac));
        QVERIFY2(f.tokenIs("tok-1"), "the sign-in did not stand");
        QCOMPARE(signIn.has_value(), hasDevice);
        // An unusable device answer must not touch the stored id, while a usable one is saved
        // exactly once.
        QCOMPARE(f.deviceStore->saves, hasDevice ? 1 : 0);
        if (hasDevice) {
            QCOMPARE(signIn->needsName, false);
            QVERIFY(signIn->others.isEmpty());
        }
    }

    // An error answer reaches the caller as an APIError with the HTTP status and the text of the
    // body's "error" field, here 400 and "invalid_code".
    void wrongCodeIsTheServicesError()
    {
        Fixture f;
        f.service.route("POST", "/auth/verify",
                        ScriptedResponse::json(400, QByteArray(R"({"error":"invalid_code"})")));
        try {
            await(f.client.verify("a@b.c", "000000", std::nullopt, MavixClient::mac));
            QFAIL("a wrong code signed in");
        } catch (const APIError &error) {
            QCOMPARE(error.status(), 400);
            QCOMPARE(error.message(), "invalid_code");
        }
        QVERIFY(!f.client.isSignedIn());
    }

    void devicesList()
    {
        Fixture f(QString("tok"));
        f.service.route("GET", "/api/devices",
                        ScriptedResponse::json(
                            200,
                            QByteArray(R"({"devices":[{"id":"D1","name":"Desk","current":true},)"
                                       R"({"id":"D2","name":"Phone","clients":["iphone"]}]})")));
        const QList<DeviceSummary> devices = await(f.client.devices());
        QCOMPARE(f.service.lastRequest().method, QByteArray("GET"));
        QCOMPARE(f.service.lastRequest().body, QByteArray());
        QCOMPARE(devices.size(), 2);
        QCOMPARE(devices[0].current, std::optional<bool>(true));
        QCOMPARE(devices[1].clients, std::optional<QStringList>(QStringList {"iphone"}));

        // Routing the same method and path again replaces the earlier answer. This time the device
        // has no name, and the whole call throws, whereas verify() swallows the same defect and
        // returns no device.
        f.service.route("GET", "/api/devices",
                        ScriptedResponse::json(200, QByteArray(R"({"devices":[{"id":"D1"}]})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, await(f.client.devices()));
    }

    void renameDevice()
    {
        Fixture f(QString("tok"));
        f.service.setFallback(ScriptedResponse::empty(204));
        // The id holds a space and a slash on purpose. It has to stay one path segment, so they
        // become %20 and %2F; a bare slash would split the id and address a different path.
        await(f.client.renameDevice("D 1/x", "Desk"));
        const RecordedRequest request = f.service.lastRequest();
        QCOMPARE(request.method, QByteArray("PATCH"));
        QCOMPARE(request.target, QByteArray("/api/devices/D%201%2Fx"));
        QCOMPARE(request.json(), QJsonValue(QJsonObject {{"name", "Desk"}}));
    }

    // Percent-encoding cannot protect these ids. Dots are unreserved and URL normalization removes
    // dot segments, so "/api/devices/../merge" could turn into "/api/merge", and an empty id
    // leaves no segment at all. The client must refuse them before sending.
    void dotIdsNeverReachAnotherEndpoint_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
    }
    void dotIdsNeverReachAnotherEndpoint()
    {
        QFETCH(QString, id);
        Fixture f(QString("tok"));
        // Any request that did go out would be answered with success, so the exceptions below can
        // only come from the client's own check.
        f.service.setFallback(ScriptedResponse::empty(204));
        QVERIFY_THROWS_EXCEPTION(InvalidRequestError, await(f.client.renameDevice(id, "x")));
        QVERIFY_THROWS_EXCEPTION(InvalidRequestError, await(f.client.mergeDevice(id, "D2")));
        QCOMPARE(targetsBeforeMarker(f.service, f.client), QList<QByteArray> {});
        QCOMPARE(f.deviceStore->saves, 0);
    }

    void mergeDevice()
    {
        Fixture f(QString("tok"), QString("D1"));
        // Answers are queued one at a time, right before the call that uses them: first a refusal,
        // which must leave D1 stored, then a success, after which the stored id has to follow the
        // merge to D2.
        f.service.enqueue(ScriptedResponse::json(409, QByteArray(R"({"error":"same_device"})")));
        QVERIFY_THROWS_EXCEPTION(APIError, await(f.client.mergeDevice("D1", "D2")));
        QCOMPARE(f.deviceStore->load(), std::optional<QString>("D1"));

        f.service.enqueue(ScriptedResponse::json(200, QByteArray("{}")));
        await(f.client.mergeDevice("D1", "D2"));
        const RecordedRequest request = f.service.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/api/devices/D1/merge"));
        QCOMPARE(request.json(), QJsonValue(QJsonObject {{"into", "D2"}}));
        QCOMPARE(f.deviceStore->load(), std::optional<QString>("D2"));
    }

    void signOutTellsTheServiceAndClears()
    {
        Fixture f(QString("tok"), QString("D1"));
        // Puts an entry in the cache first; without it the later check for an empty cache would
        // pass even if sign-out cleared nothing.
        f.client.cache()->write(QJsonObject {}, "view-everything");
        f.service.route("POST", "/auth/logout", ScriptedResponse::empty(204));
        await(f.client.signOut());
        const RecordedRequest request = f.service.lastRequest();
        QCOMPARE(request.target, QByteArray("/auth/logout"));
        QCOMPARE(request.body, QByteArray());
        QVERIFY(!request.hasHeader("Content-Type"));
        // The logout request still carries the token, so the client has to build it before
        // clearing the session store.
        QVERIFY(request.headerValues("Cookie") == QList<QByteArray> {"mavix_session=tok"});
        QVERIFY(!f.client.isSignedIn());
        QVERIFY(f.cacheIsEmpty());
        // The device id outlives the session, so a later verify() can send it and be recognized as
        // the same device.
        QCOMPARE(f.deviceStore->load(), std::optional<QString>("D1"));
    }

    void signOutNeverFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("service error") << 500;
        QTest::newRow("already signed out") << 401;
    }
    void signOutNeverFails()
    {
        QFETCH(int, status);
        Fixture f(QString("tok"));
        f.client.cache()->write(QJsonObject {}, "view-everything");
        f.service.route("POST", "/auth/logout", ScriptedResponse::empty(status));
        // There is no catch on purpose: an exception from signOut() would fail the test. With 500
        // and 401 alike the local session and cache must still be cleared.
        await(f.client.signOut());
        QVERIFY(!f.client.isSignedIn());
        QVERIFY(f.cacheIsEmpty());
    }

    // Built by hand instead of with Fixture, because the fixture's service would be running and
    // would answer.
    void signOutOffline()
    {
        QUrl closedBase;
        {
            StandInService gone;
            // The inner block destroys the service after its URL has been copied out, leaving an
            // address where nothing listens, so the logout request fails to connect instead of
            // getting an error status.
            closedBase = gone.baseURL();
        }
        QTemporaryDir cacheRoot;
        auto store = std::make_shared<MemorySessionStore>(QString("tok"));
        APIClient client(closedBase, store, Cache(cacheRoot.path()),
                         std::make_shared<MemoryDeviceIDStore>());
        client.cache()->write(QJsonObject {}, "k");
        await(client.signOut());
        QVERIFY(!client.isSignedIn());
        QVERIFY(!client.cache()->read("k").has_value());
    }

    // The local half of signing out: the session and cache go and the device id stays, as with
    // signOut(), but the call is not awaited and the empty target list shows that no logout
    // request was made.
    void endSessionSendsNothing()
    {
        Fixture f(QString("tok"), QString("D1"));
        f.client.cache()->write(QJsonObject {}, "k");
        f.client.endSession();
        QVERIFY(!f.client.isSignedIn());
        QVERIFY(f.cacheIsEmpty());
        QCOMPARE(f.deviceStore->load(), std::optional<QString>("D1"));
        QCOMPARE(targetsBeforeMarker(f.service, f.client), QList<QByteArray> {});
    }

    void me()
    {
        Fixture f(QString("tok"));
        f.service.route(
            "GET", "/api/me",
            ScriptedResponse::json(
                200,
                QByteArray(R"({"account_id":"A1","library_id":"L1","email":"ada@example.com"})")));
        // Me is filled by position, so the order account, library, email matters; swapping two of
        // these strings would still compile.
        QCOMPARE(await(f.client.me()), (Me {"A1", "L1", "ada@example.com"}));
        QCOMPARE(f.service.lastRequest().target, QByteArray("/api/me"));
    }
};

// Runs the tests under a QCoreApplication, which provides an event loop without needing a display.
// The moc include after it is required because the Q_OBJECT class is defined in a source file
// rather than a header.
QTEST_GUILESS_MAIN(TestAPIClientAccount)
#include "tst_apiclientaccount.moc"
