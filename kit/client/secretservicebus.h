#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace mavix {

// What the two ways of reaching the Secret Service (libsecret in KeychainItem, Qt D-Bus in
// SecretServiceReader) share.

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the per-user socket
// $XDG_RUNTIME_DIR/bus when it is a socket of this user's. None otherwise: the bus libraries
// would then start a bus of their own (dbus-launch) when a display is set, and a keychain call
// must never spawn daemons.
std::optional<QString> sessionBusAddress();

// A stored secret's bytes as text. Strict UTF-8: any invalid or cut-off sequence gives none,
// and the bytes round-trip exactly (a leading byte-order mark stays part of the text).
std::optional<QString> secretText(QByteArrayView bytes);

} // namespace mavix
