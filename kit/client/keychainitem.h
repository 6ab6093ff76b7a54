#pragma once

#include "client/sessionstore.h"

#include <QString>

#include <optional>

namespace mavix {

// One secret in the user's Secret Service keychain, found by the item attributes "service"
// (MavixConfig::keychainService), "account" and, when a group is given, "group". The group must
// match exactly: an item saved without a group is not seen through a group (an empty group
// included), and the other way round.
//
// Holds no state of its own: every call asks the keychain afresh, so two processes with the same
// account and group see each other's writes at once. No call logs, and only a save may prompt:
// no session bus, no Secret Service, a missing or locked default collection all read as nothing
// stored, and a save says which of them kept its value out. There is no plain-file fallback.
class KeychainItem
{
public:
    KeychainItem(QString account, std::optional<QString> group, QString label);

    // The stored text; none when nothing is stored, the item is locked or its bytes are not UTF-8.
    std::optional<QString> load() const;
    // Deletes any earlier item, then adds one with the value's UTF-8 bytes to the default
    // collection. A locked default collection is asked to unlock (the Secret Service's own
    // prompt) once in the life of the process; a missing one is not created. When the add
    // fails, nothing is stored afterwards and the outcome says why.
    StoreOutcome save(const QString &value) const;
    // What a save would give now, without prompting: no Secret Service or no default
    // collection, a locked one, or one that takes items.
    static StoreOutcome canStore();
    // Deletes every item with this account and group.
    void remove() const;

private:
    QString m_account;
    std::optional<QString> m_group;
    QString m_label;
};

} // namespace mavix
