/*
 * Takes a kernel flock on the archive's root folder in the constructor, first without blocking so
 * that a busy lock can be reported and the caller asked whether to wait, then blocking; the
 * destructor's close lets it go.
 */
#include "LuArchiveLock.h"

#include "LuArchiveLog.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

LuArchiveLock::LuArchiveLock(const QString &archiveRoot, Mode mode, const Waiting &waiting)
{
    m_fd = ::open(QFile::encodeName(archiveRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    const int how = mode == Exclusive ? LOCK_EX : LOCK_SH;
    int r = ::flock(m_fd, how | LOCK_NB);
    if (r != 0 && errno == EWOULDBLOCK) {
        m_busy = true;
        if (waiting && !waiting())
            return;
        qCInfo(lcArchive).noquote() << archiveRoot << "is in use by an import or a rename: waiting for it";
        do
            r = ::flock(m_fd, how);
        while (r != 0 && errno == EINTR);
    }
    // A failed open, a declined wait or any other flock failure leaves m_held false.
    m_held = r == 0;
}

LuArchiveLock::~LuArchiveLock()
{
    // Closing the folder lets the lock go.
    if (m_fd >= 0)
        ::close(m_fd);
}
