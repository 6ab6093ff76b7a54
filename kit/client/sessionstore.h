#pragma once

#include <QMutex>
#include <QString>

#include <optional>

namespace mavix {

// Whether a store keeps what it is given: `stored`, or why not. Only a keychain store answers
// anything else: `noKeyring` when no Secret Service answers on the session bus or it has no
// default keyring, `locked` when the default keyring is locked and stays locked.
enum class StoreOutcome { stored, noKeyring, locked };

// Where the session token lives between launches. No operation throws: a failed load reads as
// nothing stored, and a save says whether it stored.
class SessionStoring
{
public:
    virtual ~SessionStoring() = default;
    virtual std::optional<QString> load() const = 0;
    virtual StoreOutcome save(const QString &token) = 0;
    virtual void clear() = 0;
    // What a save would give now, asked without storing anything or prompting anyone.
    virtual StoreOutcome canStore() const { return StoreOutcome::stored; }
};

// Where the id the service gave this device lives. Signing out leaves it in place.
class DeviceIDStoring
{
public:
    virtual ~DeviceIDStoring() = default;
    virtual std::optional<QString> load() const = 0;
    virtual StoreOutcome save(const QString &deviceID) = 0;
};

// In-memory stores, safe to share between threads.
class MemorySessionStore final : public SessionStoring
{
public:
    explicit MemorySessionStore(std::optional<QString> value = std::nullopt);
    std::optional<QString> load() const override;
    StoreOutcome save(const QString &token) override;
    void clear() override;

private:
    std::optional<QString> m_value;
    mutable QMutex m_lock;
};

class MemoryDeviceIDStore final : public DeviceIDStoring
{
public:
    explicit MemoryDeviceIDStore(std::optional<QString> value = std::nullopt);
    std::optional<QString> load() const override;
    StoreOutcome save(const QString &deviceID) override;

private:
    std::optional<QString> m_value;
    mutable QMutex m_lock;
};

} // namespace mavix
