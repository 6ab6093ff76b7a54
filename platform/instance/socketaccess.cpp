#include "instance/socketaccess.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mavix::InstanceSocket {

QString privateFolderProblem(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("%1 cannot be read").arg(path);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (status.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("%1 is open to other users").arg(path);
    return {};
}

Folder privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && privateFolderProblem(runtime).isEmpty())
        return {runtime, {}};

    // mkdir never widens an existing folder, so what is there is judged like the runtime folder.
    const QString own = QDir::tempPath() + QStringLiteral("/mavix-") + QString::number(::geteuid());
    if (::mkdir(QFile::encodeName(own).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return {{}, QStringLiteral("%1 cannot be made").arg(own)};
    if (const QString problem = privateFolderProblem(own); !problem.isEmpty())
        return {{}, problem};
    return {own, {}};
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
