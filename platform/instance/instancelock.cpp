#include "instance/instancelock.h"

#include "core/mavixconfig.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mavix {

namespace {

// The record is two lines: the holder's process id and the socket path.
constexpr qint64 maxRecordBytes = 4096;

// Whether the open file is the one at the path: its holder may have removed it between this
// process opening it and locking it.
bool stillAtPath(int descriptor, const QString &path)
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    return ::fstat(descriptor, &opened) == 0
        && ::stat(QFile::encodeName(path).constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

} // namespace

QString InstanceLock::defaultPath()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (caches.isEmpty())
        return {};
    return caches + QLatin1Char('/') + MavixConfig::appGroup() + QStringLiteral("/instance.lock");
}

InstanceLock::InstanceLock(QString path)
    : m_path(std::move(path))
{
}

InstanceLock::~InstanceLock()
{
    if (m_descriptor < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_descriptor);
}

bool InstanceLock::tryLock()
{
    if (m_descriptor >= 0)
        return true;
    if (m_path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_path).path());
    // flock() belongs to this open file: a second object in the same process does not get it.
    const int descriptor
        = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !stillAtPath(descriptor, m_path)) {
        ::close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    return true;
}

void InstanceLock::record(const QString &socketPath)
{
    if (m_descriptor < 0)
        return;
    const QByteArray text
        = QByteArray::number(qint64(::getpid())) + '\n' + QFile::encodeName(socketPath) + '\n';
    if (::ftruncate(m_descriptor, 0) != 0)
        return;
    (void)!::pwrite(m_descriptor, text.constData(), size_t(text.size()), 0);
}

QString InstanceLock::recordedSocket() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArrayList lines = file.read(maxRecordBytes).split('\n');
    // A record being written reads as none yet.
    if (lines.size() < 3 || lines.at(1).isEmpty())
        return {};
    return QFile::decodeName(lines.at(1));
}

} // namespace mavix
