#pragma once

#include <QString>

class QLocalSocket;

namespace mavix::InstanceSocket {

// Where the instance socket lives: the user's runtime folder ($XDG_RUNTIME_DIR) when it is
// private, else a folder "mavix-<uid>" in the temp folder that this process makes for its
// user. A folder another user can reach, or one they made first, is never used: then `path`
// is empty and `problem` says why, for the user.
struct Folder
{
    QString path;
    QString problem;
};
Folder privateFolder();

// The problem with using `path` as a folder only this user can enter (a real folder, not a
// link, owned by this user, no access for group or others); empty when there is none.
QString privateFolderProblem(const QString &path);

// Whether the process at the other end of a connected socket runs as this user (its
// credentials as the kernel reports them). A listener of another user on our path gets
// nothing from us.
bool peerIsThisUser(const QLocalSocket &socket);

} // namespace mavix::InstanceSocket
