#include "testsupport.h"

#include <QFile>

namespace mavix::test {

QByteArray fixture(const QString &relativePath)
{
    QFile file(QStringLiteral(MAVIX_TEST_FIXTURES "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relativePath));
    return file.readAll();
}

} // namespace mavix::test
