#pragma once

#include "client/sessionstore.h"

#include <optional>

namespace mavix {

// The session token in the user's keychain: the item of service "codes.brenz.mavix.token" and
// account "session" in the given access group (see KeychainItem). Shared by every program of
// this build that is given the same group. A failed read reads as nothing stored; a save says
// whether it stored (see KeychainItem).
class KeychainSessionStore final : public SessionStoring
{
public:
    static inline const QString account = QStringLiteral("session");

    explicit KeychainSessionStore(std::optional<QString> accessGroup);

    // The group every program uses: the team id, ".", MavixConfig::keychainGroupSuffix; none
    // without a team id. Read afresh on every call.
    static std::optional<QString> defaultGroup();

    std::optional<QString> accessGroup() const { return m_accessGroup; }

    std::optional<QString> load() const override;
    StoreOutcome save(const QString &token) override;
    void clear() override;
    StoreOutcome canStore() const override;

private:
    std::optional<QString> m_accessGroup;
};

// The id the service gave this device: account "device", otherwise as KeychainSessionStore.
class KeychainDeviceIDStore final : public DeviceIDStoring
{
public:
    static inline const QString account = QStringLiteral("device");

    explicit KeychainDeviceIDStore(std::optional<QString> accessGroup);

    std::optional<QString> accessGroup() const { return m_accessGroup; }

    std::optional<QString> load() const override;
    StoreOutcome save(const QString &deviceID) override;

private:
    std::optional<QString> m_accessGroup;
};

} // namespace mavix
