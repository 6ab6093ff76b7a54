#pragma once

#include "client/sessionstore.h"

#include <QMutex>

#include <memory>
#include <optional>

namespace mavix {

// A session store that keeps a token its keychain would not take in memory for the life of the
// object, so a program that signed in stays signed in for this run when no keyring answers or
// the keyring is locked. The token is never written anywhere else.
//
// load() gives the token kept in memory, else the keychain's; save() hands the token to the
// keychain first and keeps it in memory only when the keychain refused it (a later save that
// the keychain takes empties the memory); clear() empties both.
class MemoryFallbackSessionStore final : public SessionStoring
{
public:
    explicit MemoryFallbackSessionStore(std::shared_ptr<SessionStoring> keychain);

    std::optional<QString> load() const override;
    StoreOutcome save(const QString &token) override;
    void clear() override;
    StoreOutcome canStore() const override;

    // The token kept in memory only, with why the keychain refused it; none while the keychain
    // holds the session or there is none.
    struct Unstored
    {
        QString token;
        StoreOutcome reason;
    };
    std::optional<Unstored> unstored() const;

private:
    const std::shared_ptr<SessionStoring> m_keychain;
    mutable QMutex m_lock;
    std::optional<Unstored> m_unstored;
};

} // namespace mavix
