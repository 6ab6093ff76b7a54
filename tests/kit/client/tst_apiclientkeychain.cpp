// The client's session in a real Secret Service keyring (a private one, see
// tests/support/with-keyring.sh): every store call runs on the keyring thread, so libsecret is
// driven from that thread while the test's event loop waits.

#include "awaittask.h"
#include "standinservice.h"

#include "client/apiclient.h"
#include "client/keychainstore.h"
#include "client/recheckgate.h"

#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

class TestAPIClientKeychain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Never write to a keyring someone uses.
        if (qgetenv("MAVIX_PRIVATE_KEYRING") != "1")
            QSKIP("needs a private keyring: run through tests/support/with-keyring.sh");
    }

    void aSessionLivesInTheKeyringFromSignInTo401()
    {
        StandInService service;
        QTemporaryDir cacheRoot;
        RecheckGate gate {60, 600s, [] {
                              return std::chrono::system_clock::now();
                          }};
        const QString group = QStringLiteral("test.codes.brenz.mavix.shared");
        auto store = std::make_shared<KeychainSessionStore>(group);
        store->clear();
        APIClient client(service.baseURL(), store, Cache(cacheRoot.path()),
                         std::make_shared<MemoryDeviceIDStore>(), APIClientOptions {60s, &gate});
        QVERIFY(!await(client.signedIn()));

        service.route("POST", "/auth/verify",
                      ScriptedResponse::json(200, QByteArray("{}"))
                          .withHeader("Set-Cookie", "mavix_session=kept-1; Path=/; HttpOnly"));
        await(client.verify("a@b.c", "123456", std::nullopt, MavixClient::mac));
        // Another program's store of the same group reads what the client wrote.
        QVERIFY2(KeychainSessionStore(group).load() == QString("kept-1"), "token not in keyring");

        service.route("GET", "/api/me",
                      ScriptedResponse::json(401, QByteArray(R"({"error":"expired"})")));
        const Outcome<Me> outcome = waitForOutcome(client.me());
        QVERIFY(outcome.failedWith<APIError>());
        QVERIFY(service.lastRequest().headerValues("Cookie")
                == QList<QByteArray> {"mavix_session=kept-1"});
        QVERIFY(!KeychainSessionStore(group).load().has_value());
        QVERIFY(!await(client.signedIn()));
    }
};

QTEST_GUILESS_MAIN(TestAPIClientKeychain)
#include "tst_apiclientkeychain.moc"
