/*
 * Puts a memory slot in front of a keychain store for the one token the keychain refused. The lock
 * guards only that slot and is never held across a keychain call, so a slow keyring does not block
 * unstored().
 */
#include "memoryfallbacksessionstore.h"

namespace mavix {

MemoryFallbackSessionStore::MemoryFallbackSessionStore(std::shared_ptr<SessionStoring> keychain)
    : m_keychain(std::move(keychain))
{
}

std::optional<QString> MemoryFallbackSessionStore::load() const
{
    {
        const QMutexLocker locker(&m_lock);
        if (m_unstored)
            return m_unstored->token;
    }
    return m_keychain->load();
}

StoreOutcome MemoryFallbackSessionStore::save(const QString &token)
{
    // The keychain decides first; its outcome then either empties the slot or becomes the reason
    // kept beside the token.
    const StoreOutcome outcome = m_keychain->save(token);
    const QMutexLocker locker(&m_lock);
    if (outcome == StoreOutcome::stored)
        m_unstored.reset();
    else
        m_unstored = Unstored {token, outcome};
    return outcome;
}

void MemoryFallbackSessionStore::clear()
{
    {
        // The inner scope releases the lock before the keychain is called.
        const QMutexLocker locker(&m_lock);
        m_unstored.reset();
    }
    m_keychain->clear();
}

StoreOutcome MemoryFallbackSessionStore::canStore() const
{
    return m_keychain->canStore();
}

std::optional<MemoryFallbackSessionStore::Unstored> MemoryFallbackSessionStore::unstored() const
{
    const QMutexLocker locker(&m_lock);
    return m_unstored;
}

} // namespace mavix
