#include "testsupport.h"

#include <QFile>
#include <QObject>
#include <QTest>

namespace mavix::test {

QByteArray fixture(const QString &relativePath)
{
    QFile file(QStringLiteral(MAVIX_TEST_FIXTURES "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relativePath));
    return file.readAll();
}

bool queuedCallsRan(QObject *receiver)
{
    bool ran = false;
    QMetaObject::invokeMethod(
        receiver, [&ran] { ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran; });
}

} // namespace mavix::test
