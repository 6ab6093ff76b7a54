#pragma once

#include "awaittask.h"
#include "standinservice.h"

#include "client/apiclient.h"
#include "client/recheckgate.h"
#include "core/mavixconfig.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mavix::test {

// The path roundTrip() asks for; no screen reads it.
inline constexpr char roundTripPath[] = "/api/devices";

// One round trip through the client (GET roundTripPath), begun after whatever the test did last.
// Once it is back, a request the client had begun by then has reached the service: a test that
// nothing was sent counts after it. Its answer, even an error, is of no interest.
inline void roundTrip(APIClient &client)
{
    waitForOutcome(client.devices());
}

// A client of the stand-in service with a memory session store, a cache in a temporary folder
// and a gate of its own, built as version "1.4 (7)". The service is declared first so that it
// outlives the client's network manager.
struct ClientFixture
{
    explicit ClientFixture(std::optional<QString> token = QStringLiteral("tok"))
        : store(std::make_shared<MemorySessionStore>(std::move(token)))
        , client(service.baseURL(), store, Cache(cacheRoot.path()), deviceStore,
                 APIClientOptions {std::chrono::seconds(60), &gate})
    {
        MavixConfig::setInfoLookup([] {
            return QVariantMap {{QStringLiteral("CFBundleShortVersionString"), "1.4"},
                                {QStringLiteral("CFBundleVersion"), "7"}};
        });
    }
    ~ClientFixture() { MavixConfig::setInfoLookup({}); }
    ClientFixture(const ClientFixture &) = delete;
    ClientFixture &operator=(const ClientFixture &) = delete;

    // Puts one entry into the cache, so a test can see it wiped.
    void fillCache() const { client.cache()->write(QJsonObject {}, QStringLiteral("view-recent")); }
    bool cacheIsEmpty() const
    {
        return QDir(client.cache()->dir()).entryList(QDir::Files | QDir::Hidden).isEmpty();
    }

    StandInService service;
    QTemporaryDir cacheRoot;
    std::shared_ptr<MemorySessionStore> store;
    std::shared_ptr<MemoryDeviceIDStore> deviceStore = std::make_shared<MemoryDeviceIDStore>();
    RecheckGate gate {60, std::chrono::seconds(600), [] {
                          return std::chrono::system_clock::now();
                      }};
    APIClient client;
};

// One endpoint call and what must reach the service for it. Without a body the request carries
// neither a body nor a "Content-Type".
struct WireCase
{
    std::function<QCoro::Task<>(APIClient &)> call;
    QByteArray method;
    QByteArray target; // raw path and query, exactly as sent
    std::optional<QJsonValue> body = std::nullopt;
    ScriptedResponse answer = ScriptedResponse::empty(204);
};

// Awaits a call and drops its result, so calls of every result type fit one table.
template<typename T>
QCoro::Task<> discardResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// The targets of the requests that reached the service before a marker request the client
// sends now: once the marker is answered, whatever the client sent before it has arrived. A
// test that checks nothing was sent compares this with an empty list, not after a fixed wait.
QList<QByteArray> targetsBeforeMarker(StandInService &service, APIClient &client);

// Sends the case's call to a fresh client and compares what the service received. Uses QCOMPARE:
// call it last in a test function.
void checkWire(const WireCase &wire);

// The base URL of a service that has stopped: every request to it fails to connect.
inline QUrl closedServiceURL()
{
    StandInService gone;
    return gone.baseURL();
}

} // namespace mavix::test

Q_DECLARE_METATYPE(mavix::test::WireCase)
