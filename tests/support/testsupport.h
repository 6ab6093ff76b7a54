#pragma once

#include <QByteArray>
#include <QString>

class QObject;

namespace mavix::test {

// Reads a fixture file from tests/fixtures/ (relative to the source tree).
QByteArray fixture(const QString &relativePath);

// Runs the event loop until a call queued to the receiver now has run: the calls queued to it
// before (Qt::QueuedConnection) have run by then. False when it did not run in time.
bool queuedCallsRan(QObject *receiver);

} // namespace mavix::test
