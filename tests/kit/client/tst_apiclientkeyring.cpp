// The client's session store is called off the caller's thread, against a time limit: a slow
// keyring keeps the event loop turning, a silent one fails the request and signs nobody out.

#include "awaittask.h"
#include "manualclock.h"
#include "standinservice.h"

#include "client/apiclient.h"
#include "client/keyringtimeout.h"
#include "client/recheckgate.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <semaphore>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// A session store whose every call waits until the test lets it through, as a keyring daemon
// that hangs would.
class GatedSessionStore final : public SessionStoring
{
public:
    explicit GatedSessionStore(QString token)
        : m_token(std::move(token))
    {
    }

    std::optional<QString> load() const override
    {
        pass();
        const QMutexLocker locker(&m_lock);
        return m_token;
    }
    void save(const QString &token) override
    {
        pass();
        const QMutexLocker locker(&m_lock);
        m_token = token;
        ++m_writes;
    }
    void clear() override
    {
        pass();
        const QMutexLocker locker(&m_lock);
        m_token.reset();
        ++m_writes;
    }

    // Lets the next `calls` calls through.
    void allow(int calls) { m_permits.release(calls); }
    void open() { allow(1000); }
    int callsStarted() const { return m_started; }
    int callsDone() const { return m_done; }
    int writes() const
    {
        const QMutexLocker locker(&m_lock);
        return m_writes;
    }

private:
    void pass() const
    {
        ++m_started;
        m_permits.acquire();
        ++m_done;
    }

    mutable std::counting_semaphore<> m_permits {0};
    mutable std::atomic<int> m_started = 0;
    mutable std::atomic<int> m_done = 0;
    mutable QMutex m_lock;
    std::optional<QString> m_token;
    int m_writes = 0;
};

struct Fixture
{
    Fixture()
        : client(service.baseURL(), store, Cache(cacheRoot.path()),
                 std::make_shared<MemoryDeviceIDStore>(), options())
    {
        service.route(
            "GET", "/api/me",
            ScriptedResponse::json(
                200, QByteArray(R"({"account_id":"A1","library_id":"L1","email":"a@b.c"})")));
    }
    ~Fixture()
    {
        // The keyring thread runs one call after another: let the held ones end before the next
        // test queues its own.
        store->open();
        QTRY_COMPARE(store->callsDone(), store->callsStarted());
    }

    APIClientOptions options()
    {
        APIClientOptions options {60s, &gate};
        options.keyringLimit = {10s, clock};
        return options;
    }

    StandInService service;
    QTemporaryDir cacheRoot;
    std::shared_ptr<GatedSessionStore> store = std::make_shared<GatedSessionStore>("tok");
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    RecheckGate gate {60, 600s, [] {
                          return std::chrono::system_clock::now();
                      }};
    APIClient client;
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

        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(1);
        QTRY_VERIFY(ticks >= 5);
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
