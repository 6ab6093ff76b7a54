#include "gatedsessionstore.h"

#include <QTest>
#include <QTimer>

namespace mavix::test {

namespace {

APIClientOptions gatedOptions(RecheckGate &gate, std::shared_ptr<ManualClock> clock)
{
    APIClientOptions options {std::chrono::seconds(60), &gate};
    options.keyringLimit = {GatedKeyringFixture::keyringLimit, std::move(clock)};
    return options;
}

} // namespace

bool eventLoopKeepsTurning()
{
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(1);
    return QTest::qWaitFor([&ticks] { return ticks >= 5; });
}

GatedKeyringFixture::GatedKeyringFixture(std::optional<QString> token)
    : store(std::make_shared<GatedSessionStore>(std::move(token)))
    , client(service.baseURL(), store, Cache(cacheRoot.path()),
             std::make_shared<MemoryDeviceIDStore>(), gatedOptions(gate, clock))
{
}

GatedKeyringFixture::~GatedKeyringFixture()
{
    // The keyring thread runs one call after another: let the held ones end before the next
    // test queues its own.
    store->open();
    if (!QTest::qWaitFor([this] { return store->callsDone() == store->callsStarted(); }))
        qWarning("a held keyring call did not end");
}

} // namespace mavix::test
