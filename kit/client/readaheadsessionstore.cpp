/*
 * Answers the first load from a read queued at construction, then passes calls on to the wrapped
 * store. The pending future is the only state: load() takes it, save() and clear() drop it.
 */
#include "readaheadsessionstore.h"

#include "client/keyringcall.h"

namespace mavix {

// The queued call holds its own share of the store, so it can outlive this object.
ReadAheadSessionStore::ReadAheadSessionStore(std::shared_ptr<SessionStoring> store,
                                             std::chrono::milliseconds settleLimit)
    : m_store(std::move(store))
    , m_settleLimit(settleLimit)
    , m_readAhead(detail::startKeyring([store = m_store] { return store->load(); }))
{
}

ReadAheadSessionStore::~ReadAheadSessionStore()
{
    const QMutexLocker locker(&m_lock);
    if (m_readAhead)
        m_readAhead->wait_for(m_settleLimit);
}

std::optional<QString> ReadAheadSessionStore::load() const
{
    const QMutexLocker locker(&m_lock);
    // The exchange empties the slot, so a second load reads the store afresh; get() blocks until
    // the queued read is done.
    if (m_readAhead)
        return std::exchange(m_readAhead, std::nullopt)->get();
    return m_store->load();
}

StoreOutcome ReadAheadSessionStore::save(const QString &token)
{
    const QMutexLocker locker(&m_lock);
    // This does not stop the read; only its result is ignored.
    m_readAhead.reset();
    return m_store->save(token);
}

void ReadAheadSessionStore::clear()
{
    const QMutexLocker locker(&m_lock);
    m_readAhead.reset();
    m_store->clear();
}

StoreOutcome ReadAheadSessionStore::canStore() const
{
    return m_store->canStore();
}

} // namespace mavix
