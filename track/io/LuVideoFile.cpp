#include "LuVideoFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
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

void LuVideoFile::prefetch(const std::vector<Range> &ranges) const
{
    if (m_fd < 0 || ranges.empty())
        return;
    // One byte, only if it is in the page cache already (else EAGAIN).
    char probe;
    struct iovec vector = {&probe, 1};
    if (::preadv2(m_fd, &vector, 1, static_cast<off_t>(ranges.front().offset), RWF_NOWAIT) >= 0)
        return;
    for (const Range &r : ranges) {
        const qint64 length = available(r.offset, r.length);
        if (length > 0)
            ::posix_fadvise(m_fd, static_cast<off_t>(r.offset), static_cast<off_t>(length), POSIX_FADV_WILLNEED);
    }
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
