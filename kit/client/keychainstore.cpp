/*
 * Keeps the session token and the device id as two separate keychain items. The stores hold only
 * their access group: each load, save or clear builds a new KeychainItem and passes the call on,
 * so nothing is cached between calls.
 */
#include "keychainstore.h"

#include "client/keychainitem.h"
#include "core/mavixconfig.h"

namespace mavix {

namespace {

// The last argument is only a label. Items are found by service, account and group, so rewording
// it loses no stored token.
KeychainItem sessionItem(const std::optional<QString> &group)
{
    return KeychainItem(KeychainSessionStore::account, group, QStringLiteral("Mavix session"));
}

KeychainItem deviceItem(const std::optional<QString> &group)
{
    return KeychainItem(KeychainDeviceIDStore::account, group, QStringLiteral("Mavix device id"));
}

} // namespace

// Without a group the store uses ungrouped items; defaultGroup() is not filled in here.
KeychainSessionStore::KeychainSessionStore(std::optional<QString> accessGroup)
    : m_accessGroup(std::move(accessGroup))
{
}

std::optional<QString> KeychainSessionStore::defaultGroup()
{
    if (const auto team = MavixConfig::teamID())
        return *team + QLatin1Char('.') + MavixConfig::keychainGroupSuffix;
    return std::nullopt;
}

std::optional<QString> KeychainSessionStore::load() const
{
    return sessionItem(m_accessGroup).load();
}

StoreOutcome KeychainSessionStore::save(const QString &token)
{
    return sessionItem(m_accessGroup).save(token);
}

void KeychainSessionStore::clear()
{
    sessionItem(m_accessGroup).remove();
}

StoreOutcome KeychainSessionStore::canStore() const
{
    return KeychainItem::canStore();
}

KeychainDeviceIDStore::KeychainDeviceIDStore(std::optional<QString> accessGroup)
    : m_accessGroup(std::move(accessGroup))
{
}

std::optional<QString> KeychainDeviceIDStore::load() const
{
    return deviceItem(m_accessGroup).load();
}

StoreOutcome KeychainDeviceIDStore::save(const QString &deviceID)
{
    return deviceItem(m_accessGroup).save(deviceID);
}

} // namespace mavix
