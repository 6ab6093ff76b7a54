#pragma once

#include <QString>
#include <QStringList>

namespace mavix {

// The lock the running instance holds for its whole life (the widgets' program holds one of its
// own), and what it tells later starts: the socket it listens on. The kernel lets go of it when its
// holder ends, however it ends, so a lock that is taken always has a live holder (running, stopped
// or busy). Its holder removes the file as it ends; a start that locked a file just removed lets it
// go again (the next start makes a new one), so two never hold the lock at once.
//
// The lock may live in more than one place, tried in order (places()): beside the user's cache,
// so that a start with another runtime folder meets the same lock, and else in the private
// runtime folder. The first place where the file can be made decides; a place where it cannot
// (a cache folder that cannot be written, a path that is a file) is passed over, never taken
// for a live holder.
class InstanceLock
{
public:
    // Where a lock file named `name` may live, in order: the app group's cache folder, then the
    // private runtime folder (as "<app group>.<name>") when there is one.
    static QStringList places(const QString &name);
    // The instance lock's places.
    static QStringList defaultPaths();

    explicit InstanceLock(QStringList paths);
    // Removes the file while this object holds it.
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    QStringList paths() const { return m_paths; }
    // The file this object holds; empty while it holds none.
    QString path() const { return isLocked() ? m_paths.at(m_place) : QString(); }
    // Takes the lock without waiting; true while this object holds it. False when a live
    // process holds it, or when no place can hold the file: then problem() says why.
    bool tryLock();
    bool isLocked() const { return m_descriptor >= 0; }
    // Why the last tryLock() found no place for the file, for the user ("<path> cannot be made
    // (<reason>)", one for each place); empty otherwise.
    QString problem() const { return m_problem; }

    // For the holder: writes this process's id and the socket it listens on into the file.
    void record(const QString &socketPath);
    // The socket recorded by the live holder of a lock at one of `paths` (the first place that
    // has one); empty when no one holds it, or its holder has not recorded yet.
    static QString holderSocket(const QStringList &paths);

private:
    const QStringList m_paths;
    qsizetype m_place = 0;
    int m_descriptor = -1;
    QString m_problem;
};

} // namespace mavix
