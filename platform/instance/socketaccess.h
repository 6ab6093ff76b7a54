#pragma once

#include <QString>

class QLocalSocket;

namespace mavix::InstanceSocket {

// A folder only this user can enter, or why there is none (for the user).
struct Folder
{
    QString path;
    QString problem;
};

// The user's runtime folder ($XDG_RUNTIME_DIR) when it is private: a real folder of this user
// with no access for group or others. Else `path` is empty and `problem` says why.
Folder runtimeFolder();

// Makes a new folder with a random name in the temp folder, for this process alone (0700), for
// a start without a private runtime folder. A fixed name would let another user make it first.
// Whoever wants to reach what is inside learns the path from its maker (the instance lock).
Folder makePrivateFolder();

// The problem with using `path` as a folder only this user can enter (a real folder, not a
// link, owned by this user, no access for group or others); empty when there is none.
QString privateFolderProblem(const QString &path);

// Whether the process at the other end of a connected socket runs as this user (its
// credentials as the kernel reports them). A listener of another user on our path gets
// nothing from us.
bool peerIsThisUser(const QLocalSocket &socket);

} // namespace mavix::InstanceSocket
