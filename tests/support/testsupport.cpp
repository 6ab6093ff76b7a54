/*
 * Small helpers for tests: they read fixtures and environment settings, wait for queued calls and
 * search files.
 */
#include "testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QObject>
#include <QTest>

namespace mavix::test {

QByteArray fixture(const QString &relativePath)
{
    QFile file(QStringLiteral(MAVIX_TEST_FIXTURES "/") + relativePath);
    // Ends the whole test program, so callers need not check for a missing file.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relativePath));
    return file.readAll();
}

bool queuedCallsRan(QObject *receiver)
{
    bool ran = false;
    // Qt delivers events of equal priority to one receiver in the order posted, so this call runs
    // after those queued earlier.
    QMetaObject::invokeMethod(
        receiver, [&ran] { ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran; });
}

StoreOutcome keyringState()
{
    const QByteArray state = qgetenv("MAVIX_KEYRING_STATE");
    if (state == "none")
        return StoreOutcome::noKeyring;
    if (state == "locked")
        return StoreOutcome::locked;
    // An unset variable or another value also counts as stored.
    return StoreOutcome::stored;
}

bool anyFileHolds(const QString &folder, const QByteArray &bytes)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // Files that cannot be opened are passed over.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            return true;
    }
    return false;
}

} // namespace mavix::test
