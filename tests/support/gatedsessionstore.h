#pragma once

#include "manualclock.h"
#include "standinservice.h"

#include "client/apiclient.h"
#include "client/recheckgate.h"
#include "client/sessionstore.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <semaphore>

namespace mavix::test {

// Keyring calls that each wait until the test lets them through, as a keyring daemon that
// hangs would.
class HeldCalls
{
public:
    // Waits for a permit; called on the keyring thread.
    void pass() const
    {
        ++m_started;
        m_permits.acquire();
        ++m_done;
    }
    // Lets the next `calls` calls through.
    void allow(int calls) { m_permits.release(calls); }
    void open() { allow(1000); }
    int callsStarted() const { return m_started; }
    int callsDone() const { return m_done; }

private:
    mutable std::counting_semaphore<> m_permits {0};
    mutable std::atomic<int> m_started = 0;
    mutable std::atomic<int> m_done = 0;
};

// A session store whose every call is held (HeldCalls).
class GatedSessionStore final : public SessionStoring, public HeldCalls
{
public:
    explicit GatedSessionStore(std::optional<QString> token)
        : m_token(std::move(token))
    {
    }

    std::optional<QString> load() const override
    {
        pass();
        const QMutexLocker locker(&m_lock);
        return m_token;
    }
    StoreOutcome save(const QString &token) override
    {
        pass();
        const QMutexLocker locker(&m_lock);
        m_token = token;
        ++m_writes;
        return StoreOutcome::stored;
    }
    void clear() override
    {
        pass();
        const QMutexLocker locker(&m_lock);
        m_token.reset();
        ++m_writes;
    }

    int writes() const
    {
        const QMutexLocker locker(&m_lock);
        return m_writes;
    }

private:
    mutable QMutex m_lock;
    std::optional<QString> m_token;
    int m_writes = 0;
};

// A device id store whose every call is held (HeldCalls).
class GatedDeviceIDStore final : public DeviceIDStoring, public HeldCalls
{
public:
    explicit GatedDeviceIDStore(std::optional<QString> deviceID)
        : m_stored(std::move(deviceID))
    {
    }

    std::optional<QString> load() const override
    {
        pass();
        return m_stored.load();
    }
    StoreOutcome save(const QString &deviceID) override
    {
        pass();
        return m_stored.save(deviceID);
    }

private:
    MemoryDeviceIDStore m_stored;
};

// Whether this thread's event loop keeps turning, as it must while a keyring call is held: a
// 1 ms timer fires five times within QTest's usual wait.
bool eventLoopKeepsTurning();

// A client of the stand-in service whose session store is gated, with a keyring limit of
// `keyringLimit` on a manual clock: advancing the clock by it times a held call out.
struct GatedKeyringFixture
{
    static constexpr std::chrono::seconds keyringLimit {10};

    explicit GatedKeyringFixture(std::optional<QString> token = QStringLiteral("tok"));
    ~GatedKeyringFixture();
    GatedKeyringFixture(const GatedKeyringFixture &) = delete;
    GatedKeyringFixture &operator=(const GatedKeyringFixture &) = delete;

    StandInService service;
    QTemporaryDir cacheRoot;
    std::shared_ptr<GatedSessionStore> store;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    RecheckGate gate {60, std::chrono::seconds(600), [] {
                          return std::chrono::system_clock::now();
                      }};
    APIClient client;
};

} // namespace mavix::test
