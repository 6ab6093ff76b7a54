#include "instance/instancelock.h"

#include "core/mavixconfig.h"
#include "instance/socketaccess.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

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

QStringList InstanceLock::places(const QString &name)
{
    QStringList places;
    if (const QString group = MavixConfig::appGroupFolder(); !group.isEmpty())
        places.append(group + QLatin1Char('/') + name);
    if (const QString runtime = InstanceSocket::runtimeFolder().path; !runtime.isEmpty())
        places.append(runtime + QLatin1Char('/') + MavixConfig::appGroup() + QLatin1Char('.')
                      + name);
    return places;
}

QStringList InstanceLock::defaultPaths()
{
    return places(QStringLiteral("instance.lock"));
}

InstanceLock::InstanceLock(QStringList paths)
    : m_paths(std::move(paths))
{
}

InstanceLock::~InstanceLock()
{
    if (m_descriptor < 0)
        return;
    ::unlink(QFile::encodeName(path()).constData());
    ::close(m_descriptor);
}

bool InstanceLock::tryLock()
{
    if (m_descriptor >= 0)
        return true;
    m_problem.clear();
    QStringList failures;
    for (qsizetype place = 0; place < m_paths.size(); ++place) {
        const QString &candidate = m_paths.at(place);
        QDir().mkpath(QFileInfo(candidate).path());
        // flock() belongs to this open file: a second object in the same process does not get it.
        const int descriptor
            = ::open(QFile::encodeName(candidate).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            const int error = errno;
            failures.append(
                QStringLiteral("%1 cannot be made (%2)").arg(candidate, qt_error_string(error)));
            continue;
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !stillAtPath(descriptor, candidate)) {
            ::close(descriptor);
            return false;
        }
        m_place = place;
        m_descriptor = descriptor;
        return true;
    }
    // Why the runtime folder was not among the places to try.
    if (const QString runtime = InstanceSocket::runtimeFolder().problem; !runtime.isEmpty())
        failures.append(QStringLiteral("there is no private runtime folder (%1)").arg(runtime));
    if (failures.isEmpty())
        failures.append(QStringLiteral("there is no place for it"));
    m_problem = failures.join(QLatin1String("; "));
    return false;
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

QString InstanceLock::holderSocket(const QStringList &paths)
{
    for (const QString &candidate : paths) {
        QFile file(candidate);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A file nobody holds was left by a holder that ended: its record is stale. A shared
        // lock is granted only then, and let go at once (closing the file drops it).
        if (::flock(file.handle(), LOCK_SH | LOCK_NB) == 0)
            continue;
        const QByteArrayList lines = file.read(maxRecordBytes).split('\n');
        // A record being written reads as none yet.
        if (lines.size() < 3 || lines.at(1).isEmpty())
            return {};
        return QFile::decodeName(lines.at(1));
    }
    return {};
}

} // namespace mavix
