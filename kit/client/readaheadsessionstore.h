#pragma once

#include "client/sessionstore.h"

#include <QMutex>

#include <chrono>
#include <future>
#include <memory>
#include <optional>

namespace mavix {

// A session store whose first load starts at construction, on the keyring thread, so that a
// program can read the keychain while it does other work (the window system's set-up, say).
// Only the first load is answered from that read; a save or clear before it drops the read,
// and every other call goes to the store itself.
class ReadAheadSessionStore final : public SessionStoring
{
public:
    // `settleLimit`: how long destruction waits for a read that nobody took, so that a program
    // that leaves early does not leave while the read still runs.
    ReadAheadSessionStore(std::shared_ptr<SessionStoring> store,
                          std::chrono::milliseconds settleLimit);
    ~ReadAheadSessionStore() override;

    ReadAheadSessionStore(const ReadAheadSessionStore &) = delete;
    ReadAheadSessionStore &operator=(const ReadAheadSessionStore &) = delete;

    std::optional<QString> load() const override;
    StoreOutcome save(const QString &token) override;
    void clear() override;
    StoreOutcome canStore() const override;

private:
    std::shared_ptr<SessionStoring> m_store;
    std::chrono::milliseconds m_settleLimit;
    mutable QMutex m_lock;
    mutable std::optional<std::future<std::optional<QString>>> m_readAhead;
};

} // namespace mavix
