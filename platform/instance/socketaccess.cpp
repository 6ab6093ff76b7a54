/*
 * Vets the two ends of a local connection by user: the folder a socket lives in and the process on
 * the other side. Both folder functions return a Folder with either a path or a problem filled in,
 * so callers test one of them. Ownership is compared with the effective user id throughout.
 */
#include "instance/socketaccess.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mavix::InstanceSocket {

QString privateFolderProblem(const QString &path)
{
    struct stat status
    {
    };
    // lstat looks at a link itself, so a link to a private folder fails the folder test below
    // instead of being followed.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("%1 cannot be read").arg(path);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (status.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    // Mode 0700 passes; 0750 has group bits and is refused.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("%1 is open to other users").arg(path);
    return {};
}

Folder runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {{}, QStringLiteral("XDG_RUNTIME_DIR is not set")};
    if (const QString problem = privateFolderProblem(runtime); !problem.isEmpty())
        return {{}, problem};
    return {runtime, {}};
}

Folder makePrivateFolder()
{
    const QString pattern = QDir::tempPath() + QStringLiteral("/mavix-")
        + QString::number(::geteuid()) + QStringLiteral("-XXXXXX");
    // mkdtemp writes the random letters over the X's in place, so it needs this writable buffer,
    // which then holds the real path.
    QByteArray name = QFile::encodeName(pattern);
    // mkdtemp makes a folder that was not there, for its maker alone (0700).
    if (::mkdtemp(name.data()) == nullptr)
        return {{}, QStringLiteral("%1 cannot be made").arg(pattern)};
    return {QFile::decodeName(name), {}};
}

bool peerIsThisUser(const QLocalSocket &socket)
{
    struct ucred peer
    {
    };
    socklen_t size = sizeof peer;
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    if (descriptor < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}

} // namespace mavix::InstanceSocket
