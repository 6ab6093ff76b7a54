#pragma once

#include "client/sessionstore.h"

#include <QByteArray>
#include <QString>

class QObject;

namespace mavix::test {

// Reads a fixture file from tests/fixtures/ (relative to the source tree).
QByteArray fixture(const QString &relativePath);

// Runs the event loop until a call queued to the receiver now has run: the calls queued to it
// before (Qt::QueuedConnection) have run by then. False when it did not run in time.
bool queuedCallsRan(QObject *receiver);

// The keyring a test sees when run through with-keyring.sh (MAVIX_KEYRING_STATE), as a save
// would find it: `stored` (unlocked), `locked` or `noKeyring`.
StoreOutcome keyringState();

// Whether any file under the folder, hidden ones included, holds the bytes.
bool anyFileHolds(const QString &folder, const QByteArray &bytes);

} // namespace mavix::test
