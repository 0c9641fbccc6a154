#include "LuVideoFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LuVideoFile::LuVideoFile(const char *path)
{
    if (!path)
        return;
    // O_NONBLOCK: opening a named pipe must not wait for a writer; the file
    // is refused below unless it is a regular file.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = static_cast<qint64>(st.st_size);
    // The decoders jump from box to box and record to record: read-ahead
    // around each read would fetch media data that is never looked at, which
    // costs dearly on a camera's memory card.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
}

void LuVideoFile::willNeed(qint64 offset, qint64 length) const
{
    length = available(offset, length);
    if (m_fd >= 0 && length > 0)
        ::posix_fadvise(m_fd, static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_WILLNEED);
}

void LuVideoFile::adviseSequential()
{
    if (m_fd >= 0)
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

LuVideoFile::~LuVideoFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 LuVideoFile::readAt(qint64 offset, void *buffer, qint64 length) const
{
    if (m_fd < 0 || offset < 0 || length <= 0 || offset >= m_size)
        return 0;
    if (length > m_size - offset)
        length = m_size - offset;
    char *out = static_cast<char *>(buffer);
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_fd, out + done, static_cast<size_t>(length - done), static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // error, or the file shrank under us: a short read
        done += n;
    }
    return done;
}
