#pragma once

#include <QString>

#include <functional>

// An archive's folder locked against a camera folder's rename while it is
// in use: an import holds it shared (many may run at once), a rename and
// the recovery of a killed one hold it alone, so that no import writes
// into a folder being moved or appends to a log being written again. A
// lock of the kernel's on the archive's root folder (flock), in any
// process on this machine; it goes with the process, also when it is
// killed. Where the file system takes no such lock (some network shares),
// nothing is locked and the work goes on.
class LuArchiveLock
{
public:
    enum Mode { Shared, Exclusive };

    // Called once when another holds the lock; false: do not wait.
    using Waiting = std::function<bool()>;

    // Takes the lock, waiting for it unless `waiting` says not to.
    LuArchiveLock(const QString &archiveRoot, Mode mode, const Waiting &waiting = {});
    ~LuArchiveLock();
    LuArchiveLock(const LuArchiveLock &) = delete;
    LuArchiveLock &operator=(const LuArchiveLock &) = delete;

    // Whether the lock is held (false where none can be taken).
    bool held() const { return m_held; }
    // Whether another held it when asked.
    bool wasBusy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_held = false;
    bool m_busy = false;
};
