/*
 * Hashes a list of files in order with SHA-256 while a reader thread, started by the constructor,
 * reads ahead into a fixed pool of buffers. The reader takes a free buffer, fills it with one read
 * and queues it as a chunk; next(), on the caller's thread, takes chunks in order, hashes them and
 * returns each buffer to the free list. The free list and the ready queue are shared under
 * m_mutex, with m_changed waking either side. A chunk with `end` set closes each file, carrying
 * errno when it could not be opened or read.
 */
#include "LuReadAheadHasher.h"

#include "LuSha256Hasher.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Large reads, so that a call costs nothing beside its bytes, and enough of
// them in flight that the disk keeps reading while a block is hashed.
constexpr qint64 kBlock = 4 << 20;
// Eight 4 MiB buffers: at most 32 MiB is read ahead of the hasher.
constexpr int kBuffers = 8;
// How often a wait looks at the caller's cancel flag, which tells no one.
constexpr auto kCancelPoll = std::chrono::milliseconds(50);
}

LuReadAheadHasher::LuReadAheadHasher(const QStringList &paths, const std::atomic_bool *cancel)
    : m_paths(paths)
    , m_cancel(cancel)
    , m_buffers(kBuffers)
{
    for (int i = 0; i < kBuffers; ++i) {
        m_buffers[i].reset(new char[size_t(kBlock)]);
        m_free.push_back(i);
    }
    // Started last, once every buffer is in m_free, because readAll may take one at once.
    m_reader = std::thread([this] { readAll(); });
}

LuReadAheadHasher::~LuReadAheadHasher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so that a waiter between its check and its wait cannot miss the
        // notify.
        m_stop = true;
    }
    m_changed.notify_all();
    m_reader.join();
}

bool LuReadAheadHasher::stopping() const
{
    // The caller's cancel flag raises no notification, hence the timed waits that look at it again
    // every 50 ms.
    return m_stop.load() || (m_cancel && m_cancel->load());
}

int LuReadAheadHasher::takeBuffer()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // wait_for rather than wait, so a cancel is noticed within 50 ms even when no buffer comes
    // free.
    while (m_free.empty() && !stopping())
        m_changed.wait_for(lock, kCancelPoll);
    // Stopping wins over a free buffer, so the reader reads no further block.
    if (stopping())
        return -1;
    const int buffer = m_free.back();
    m_free.pop_back();
    return buffer;
}

void LuReadAheadHasher::push(const Chunk &chunk)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ready.push_back(chunk);
    }
    m_changed.notify_all();
}

void LuReadAheadHasher::readAll()
{
    // Files are read strictly one after another, so every chunk of a file is queued before any of
    // the next; next() relies on that order.
    for (int file = 0; file < m_paths.size(); ++file)
        if (!readOne(file))
            return;
}

// False when told to stop.
bool LuReadAheadHasher::readOne(int file)
{
    const QByteArray name = QFile::encodeName(m_paths.at(file));
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A file that cannot be opened still yields one end chunk with its errno, so next()
        // returns a result for it and moves on.
        push({file, -1, 0, true, errno});
        return true;
    }
    // What the page cache holds of the file is no proof of what the disk
    // holds: let the reads go to the disk.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    bool go = true;
    for (;;) {
        const int buffer = takeBuffer();
        if (buffer < 0) {
            go = false;
            break;
        }
        ssize_t n;
        do
            n = ::read(fd, m_buffers[buffer].get(), size_t(kBlock));
        while (n < 0 && errno == EINTR);
        // End of file and a read error both close the file: the unused buffer goes back to the
        // free list and the end chunk carries 0 or errno. An empty file gives only this chunk, and
        // so the digest of no bytes.
        if (n <= 0) {
            const int error = n < 0 ? errno : 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_free.push_back(buffer);
            }
            push({file, -1, 0, true, error});
            break;
        }
        // A read may return fewer than 4 MiB; the chunk records how many bytes its buffer holds.
        push({file, buffer, qint64(n), false, 0});
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    // Stopped mid-file: readAll returns, and the unfinished file gets no end chunk.
    return go;
}

std::optional<LuReadAheadHasher::Result> LuReadAheadHasher::next(const std::function<void(qint64)> &progress)
{
    if (m_next >= m_paths.size())
        return std::nullopt;
    Result result;
    result.path = m_paths.at(m_next);
    LuSha256Hasher hash;
    for (;;) {
        Chunk chunk;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (m_ready.empty() && !stopping())
                m_changed.wait_for(lock, kCancelPoll);
            // A cancelled result still advances m_next; its size counts the bytes hashed before
            // the stop.
            if (stopping()) {
                result.cancelled = true;
                ++m_next;
                return result;
            }
            chunk = m_ready.front();
            m_ready.pop_front();
        }
        if (chunk.buffer >= 0) {
            // Read outside the lock: the reader cannot reuse this buffer until it is back in
            // m_free.
            hash.addData(m_buffers[chunk.buffer].get(), chunk.size);
            result.size += chunk.size;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_free.push_back(chunk.buffer);
            }
            // Wakes a reader waiting in takeBuffer for this buffer.
            m_changed.notify_all();
            if (progress)
                progress(result.size);
        }
        if (!chunk.end)
            continue;
        ++m_next;
        // An error at the end discards the digest; size still counts the bytes hashed before it.
        if (chunk.error) {
            result.error = chunk.error;
            result.errorText = QString::fromLocal8Bit(std::strerror(chunk.error));
            return result;
        }
        result.hex = hash.hexResult();
        result.ok = true;
        return result;
    }
}
