#pragma once

#include "client/sessionstore.h"

#include <QString>

#include <optional>

namespace mavix {

// Reads one secret from the Secret Service over Qt D-Bus, which every program already loads,
// without GLib or libsecret: every read of the keychain goes this way, the session's first read
// at start-up among them. It finds the items by their attributes exactly as KeychainItem's
// writes keep them (the group must match exactly, the first unlocked item wins, its bytes are
// strict UTF-8) and never prompts, writes or unlocks.
// Safe from any thread, with or without an application object: each read opens a private bus
// connection of its own and closes it at its end.
class SecretServiceReader
{
public:
    enum class Outcome {
        found, // an unlocked item, its secret in `value`
        none, // no item (or the item's secret is not UTF-8)
        locked, // only locked items: an unlock prompt is needed to read them
        noService, // no session bus, or nothing on it serves secrets
    };

    struct Result
    {
        Outcome outcome = Outcome::noService;
        std::optional<QString> value;
    };

    SecretServiceReader(QString account, std::optional<QString> group);

    Result read() const;

    // Whether the default collection would take an item now: `stored` when it is there and
    // unlocked, `locked`, or `noKeyring` (no service, or no default collection).
    static StoreOutcome defaultCollectionState();

private:
    QString m_account;
    std::optional<QString> m_group;
};

} // namespace mavix
