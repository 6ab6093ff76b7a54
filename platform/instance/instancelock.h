#pragma once

#include <QString>

namespace mavix {

// The lock the running instance holds for its whole life, and what it tells later starts: the
// socket it listens on. The kernel lets go of it when its holder ends, however it ends, so a
// lock that cannot be taken always has a live holder (running, stopped or busy). The file lives
// beside the user's cache, not in the runtime folder, so that a start with another runtime folder
// meets the same lock. Its holder removes it as it ends; a start that locked a file just removed
// lets it go again (the next start makes a new one), so two never hold the lock at once.
class InstanceLock
{
public:
    // The lock file beside the cache container of the app group; empty without a cache folder.
    static QString defaultPath();

    explicit InstanceLock(QString path);
    // Removes the file while this object holds it.
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    QString path() const { return m_path; }
    // Takes the lock without waiting; true while this object holds it.
    bool tryLock();
    bool isLocked() const { return m_descriptor >= 0; }

    // For the holder: writes this process's id and the socket it listens on into the file.
    void record(const QString &socketPath);
    // The socket the holder recorded; empty when there is none (a holder that has not recorded
    // yet, or no file).
    QString recordedSocket() const;

private:
    const QString m_path;
    int m_descriptor = -1;
};

} // namespace mavix
