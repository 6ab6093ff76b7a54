// The client's session store is called off the caller's thread, against a time limit: a slow
// keyring keeps the event loop turning, a silent one fails the request and signs nobody out.

#include "awaittask.h"
#include "gatedsessionstore.h"
#include "manualclock.h"
#include "standinservice.h"

#include "client/apiclient.h"
#include "client/keyringtimeout.h"

#include <QTest>

#include <functional>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

struct Fixture : GatedKeyringFixture
{
    Fixture()
    {
        service.route(
            "GET", "/api/me",
            ScriptedResponse::json(
                200, QByteArray(R"({"account_id":"A1","library_id":"L1","email":"a@b.c"})")));
    }
};

using Call = std::function<QCoro::Task<>(APIClient &)>;

QCoro::Task<> fetchMe(APIClient &client)
{
    co_await client.me();
}

QCoro::Task<> askSignedIn(APIClient &client)
{
    co_await client.signedIn();
}

QCoro::Task<> signIn(APIClient &client)
{
    co_await client.verify("a@b.c", "123456", std::nullopt, MavixClient::mac);
}

} // namespace

Q_DECLARE_METATYPE(Call)

class TestAPIClientKeyring : public QObject
{
    Q_OBJECT

private slots:
    void aSlowKeyringKeepsTheEventLoopTurning()
    {
        Fixture f;
        auto request = f.client.me();
        QTRY_COMPARE(f.store->callsStarted(), 1);

        QVERIFY(eventLoopKeepsTurning());
        QCOMPARE(f.service.requestCount(), 0);

        f.store->open();
        const Outcome<Me> outcome = waitForOutcome(std::move(request));
        QVERIFY2(!outcome.failed(), qPrintable(outcome.errorText()));
        QCOMPARE(f.service.lastRequest().header("Cookie"), QByteArray("mavix_session=tok"));
    }

    void aSilentKeyringFailsTheCallAndSignsNobodyOut_data()
    {
        QTest::addColumn<Call>("call");
        // Store calls that answer before the one that hangs; each sends one request here.
        QTest::addColumn<int>("answered");
        QTest::newRow("a request") << Call(fetchMe) << 0;
        QTest::newRow("asking whether signed in") << Call(askSignedIn) << 0;
        QTest::newRow("storing a new session") << Call(signIn) << 1;
    }
    void aSilentKeyringFailsTheCallAndSignsNobodyOut()
    {
        QFETCH(Call, call);
        QFETCH(int, answered);
        Fixture f;
        f.service.route("POST", "/auth/verify",
                        ScriptedResponse::json(200, QByteArray("{}"))
                            .withHeader("Set-Cookie", "mavix_session=new; Path=/"));
        f.store->allow(answered);
        auto running = call(f.client);
        QTRY_COMPARE(f.store->callsStarted(), answered + 1);
        QTRY_VERIFY(f.clock->sleeping() > 0);
        f.clock->advance(10s);

        const Outcome<void> outcome = waitForOutcome(std::move(running));
        QVERIFY(outcome.failedWith<KeyringTimeout>());
        QCOMPARE(outcome.errorText(), "The keyring did not answer");
        QCOMPARE(f.service.requestCount(), answered);

        // Once the keyring answers, the session is as it was (or as the service set it).
        f.store->open();
        QTRY_COMPARE(f.store->callsDone(), f.store->callsStarted());
        QVERIFY(f.store->load() == QString(answered == 0 ? "tok" : "new"));
        QCOMPARE(f.store->writes(), answered);
    }

    // A keyring that answers late still answers: the call that timed out stays queued and its
    // effect lands, in order, before the calls queued after it.
    void aLateKeyringKeepsItsOrder()
    {
        Fixture f;
        f.client.endSession();
        auto asking = f.client.signedIn();
        f.store->open();
        const Outcome<bool> outcome = waitForOutcome(std::move(asking));
        QVERIFY2(!outcome.failed(), qPrintable(outcome.errorText()));
        QCOMPARE(*outcome.value, false);
    }
};

QTEST_GUILESS_MAIN(TestAPIClientKeyring)
#include "tst_apiclientkeyring.moc"
