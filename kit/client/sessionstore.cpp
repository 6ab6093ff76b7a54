/*
 * Holds a token and a device id in memory, each guarded by its object's own mutex, so a load never
 * meets a half-written value. What they hold ends with the object.
 */
#include "sessionstore.h"

namespace mavix {

MemorySessionStore::MemorySessionStore(std::optional<QString> value)
    : m_value(std::move(value))
{
}

std::optional<QString> MemorySessionStore::load() const
{
    // The result is copied before the locker releases the mutex, so a later save cannot change it.
    QMutexLocker locker(&m_lock);
    return m_value;
}

StoreOutcome MemorySessionStore::save(const QString &token)
{
    QMutexLocker locker(&m_lock);
    m_value = token;
    return StoreOutcome::stored;
}

void MemorySessionStore::clear()
{
    QMutexLocker locker(&m_lock);
    m_value.reset();
}

MemoryDeviceIDStore::MemoryDeviceIDStore(std::optional<QString> value)
    : m_value(std::move(value))
{
}

std::optional<QString> MemoryDeviceIDStore::load() const
{
    QMutexLocker locker(&m_lock);
    return m_value;
}

StoreOutcome MemoryDeviceIDStore::save(const QString &deviceID)
{
    QMutexLocker locker(&m_lock);
    m_value = deviceID;
    return StoreOutcome::stored;
}

} // namespace mavix
