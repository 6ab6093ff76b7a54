#pragma once

#include <QMutex>
#include <QString>

#include <optional>

namespace mavix {

// Where the session token lives between launches. No operation throws or reports a failure:
// a failed load reads as nothing stored.
class SessionStoring
{
public:
    virtual ~SessionStoring() = default;
    virtual std::optional<QString> load() const = 0;
    virtual void save(const QString &token) = 0;
    virtual void clear() = 0;
};

// Where the id the service gave this device lives. Signing out leaves it in place.
class DeviceIDStoring
{
public:
    virtual ~DeviceIDStoring() = default;
    virtual std::optional<QString> load() const = 0;
    virtual void save(const QString &deviceID) = 0;
};

// In-memory stores, safe to share between threads.
class MemorySessionStore final : public SessionStoring
{
public:
    explicit MemorySessionStore(std::optional<QString> value = std::nullopt);
    std::optional<QString> load() const override;
    void save(const QString &token) override;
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
    void save(const QString &deviceID) override;

private:
    std::optional<QString> m_value;
    mutable QMutex m_lock;
};

} // namespace mavix
