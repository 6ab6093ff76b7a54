#pragma once

#include <QByteArray>
#include <QString>

namespace mavix::test {

// Reads a fixture file from tests/fixtures/ (relative to the source tree).
QByteArray fixture(const QString &relativePath);

} // namespace mavix::test
