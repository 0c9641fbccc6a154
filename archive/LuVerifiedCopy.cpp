/*
 * Copies one file in two stages. write streams the source into a hidden temporary beside the final
 * name, hashing the bytes as it writes them, then checks that the source's size and modification
 * time did not change. flush fsyncs many temporaries on up to eight threads and records each
 * result in its Outcome; finish reads a temporary back from the disk, compares size and digest
 * with what write recorded, and renames it into place without replacing an existing file. discard
 * unlinks a temporary that will not be finished, and each failure in write or finish unlinks it
 * too.
 */
#include "LuVerifiedCopy.h"

#include "LuArchiveLog.h"
#include "LuSha256Hasher.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Large blocks: few calls per file, and a card reader's best pace.
constexpr size_t kBlock = 4 << 20;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// One block buffer per thread, for every file it copies or reads back.
char *blockBuffer()
{
    // thread_local: the caller and each of flush's threads get their own 4 MiB buffer, allocated
    // on first use and kept for the thread's life.
    static thread_local std::unique_ptr<char[]> buffer(new char[kBlock]);
    return buffer.get();
}

bool isDiskFull(int error)
{
    // EDQUOT, an exceeded quota, is reported as a full disk too.
    return error == ENOSPC || error == EDQUOT;
}

// A descriptor closed on every way out.
struct Fd {
    int fd = -1;
    explicit Fd(int f)
        : fd(f)
    {
    }
    ~Fd() { close(); }
    int close()
    {
        // Resets fd to -1 so that the destructor does not close it again; write checks the
        // returned value, as a deferred write error can surface here.
        const int r = fd >= 0 ? ::close(fd) : 0;
        fd = -1;
        return r;
    }
};

ssize_t readFully(int fd, char *buffer, size_t size)
{
    size_t done = 0;
    // Loops until the block is full or the file ends, so a short read never ends a file early;
    // EINTR is retried.
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

bool writeFully(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes makes no progress, so it is reported as a full disk rather
            // than retried forever.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    // Size and modification time to the nanosecond; the inode is not compared.
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// rename() that never replaces: the final name may have been taken by
// another import meanwhile.
int renameNoReplaceNative(const QByteArray &from, const QByteArray &to)
{
    // RENAME_NOREPLACE fails with EEXIST when the target exists, which finish turns into
    // TargetExists.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS mean the kernel or file system lacks the flag; any other error is final.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a link cannot replace either.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    // EPERM is what file systems without hard links return, so those fall through to the last
    // resort.
    if (errno != EPERM && errno != ENOSYS)
        return errno;
    struct stat st;
    // Last resort: the target's absence is checked just before a plain rename; lstat also sees a
    // dangling link at that name.
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}
}

QString LuVerifiedCopy::temporaryFor(const QString &finalPath)
{
    const QFileInfo info(finalPath);
    // /a/b/IMG_1.JPG gives /a/b/.IMG_1.JPG.part: hidden, and in the same folder, so the final
    // rename stays within one file system.
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

bool LuVerifiedCopy::isTemporaryName(const QString &fileName)
{
    // More than six characters, so ".part" and "..part" do not count, while ".x.part" does.
    return fileName.startsWith(QLatin1Char('.')) && fileName.endsWith(QLatin1String(".part")) && fileName.size() > 6;
}

LuVerifiedCopy::Outcome LuVerifiedCopy::write(const QString &source, const QString &finalPath, const Options &options)
{
    Outcome out;
    out.finalPath = finalPath;
    const QString temporary = temporaryFor(finalPath);
    const QByteArray temporaryName = native(temporary);
    // Every failure unlinks the temporary, so a failed copy leaves nothing beside the final name.
    const auto fail = [&](Result result, int error, const QString &message) {
        ::unlink(temporaryName.constData());
        out.result = result;
        out.error = error;
        out.message = message;
        qCDebug(lcArchive) << "copy of" << source << "failed:" << message;
        return out;
    };

    Fd in(::open(native(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return fail(SourceUnreadable, errno, QStringLiteral("%1 cannot be opened (%2).").arg(source, reason(errno)));
    struct stat before;
    // This stat is compared with a second one after the copy to tell whether the card's file
    // changed meanwhile.
    if (::fstat(in.fd, &before) != 0)
        return fail(SourceUnreadable, errno, QStringLiteral("%1 cannot be read (%2).").arg(source, reason(errno)));
    ::posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    // O_TRUNC overwrites a temporary left by an earlier killed copy; 0644 is still narrowed by the
    // umask.
    Fd outFd(::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (outFd.fd < 0) {
        const int e = errno;
        return fail(isDiskFull(e) ? DiskFull : WriteFailed, e,
                    QStringLiteral("%1 cannot be created (%2).").arg(temporary, reason(e)));
    }
    char *const buffer = blockBuffer();
    LuSha256Hasher hash;
    qint64 copied = 0;
    for (;;) {
        // Cancel is looked at once per block.
        if (options.cancel && options.cancel->load())
            return fail(Cancelled, 0, QStringLiteral("Cancelled."));
        const ssize_t n = readFully(in.fd, buffer, kBlock);
        if (n < 0) {
            const int e = errno;
            return fail(SourceUnreadable, e, QStringLiteral("%1 cannot be read (%2).").arg(source, reason(e)));
        }
        if (n == 0)
            break;
        hash.addData(buffer, n);
        if (!writeFully(outFd.fd, buffer, size_t(n))) {
            const int e = errno;
            return fail(isDiskFull(e) ? DiskFull : WriteFailed, e,
                        QStringLiteral("Writing %1 failed (%2).").arg(temporary, reason(e)));
        }
        // The disk starts on these bytes now, while the next are hashed.
        ::sync_file_range(outFd.fd, copied, n, SYNC_FILE_RANGE_WRITE);
        copied += n;
        if (options.progress)
            options.progress(copied);
    }
    // The copy takes the source's access and modification times; a failure here is ignored.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ::futimens(outFd.fd, times);
    // Made read-only through the open descriptor, which can still be closed normally afterwards.
    if (options.readOnly)
        ::fchmod(outFd.fd, 0444);
    // close can report a write error that the writes themselves did not, so its result is checked.
    if (outFd.close() != 0) {
        const int e = errno;
        return fail(isDiskFull(e) ? DiskFull : WriteFailed, e,
                    QStringLiteral("Writing %1 failed (%2).").arg(temporary, reason(e)));
    }
    in.close();
    // afterWrite runs after the source is closed and before it is stat'ed again.
    if (options.afterWrite)
        options.afterWrite();
    struct stat after;
    // stat by path rather than fstat, so a file removed or replaced under the same name is noticed
    // too.
    if (::stat(native(source).constData(), &after) != 0) {
        const int e = errno;
        return fail(SourceUnreadable, e, QStringLiteral("%1 is gone (%2).").arg(source, reason(e)));
    }
    // The bytes copied must also equal the size seen at the start, which catches a file that
    // changed length without its times moving.
    if (!sameFile(before, after) || copied != qint64(before.st_size))
        return fail(SourceChanged, 0, QStringLiteral("%1 changed while it was copied: not imported.").arg(source));
    out.result = Written;
    out.sha256 = hash.hexResult();
    out.size = copied;
    // Written, not Copied: the bytes stay under the temporary name until finish checks and renames
    // them.
    out.temporary = temporary;
    return out;
}

int LuVerifiedCopy::renameNoReplace(const QString &from, const QString &to)
{
    return renameNoReplaceNative(native(from), native(to));
}

void LuVerifiedCopy::discard(const Outcome &written)
{
    // An outcome without a temporary, such as a failed write or a copy already in place, is
    // skipped.
    if (!written.temporary.isEmpty())
        ::unlink(native(written.temporary).constData());
}

void LuVerifiedCopy::flush(QVector<Outcome> &written)
{
    constexpr int kThreads = 8;
    std::atomic_int next{0};
    // Each thread takes the next index from the shared atomic counter until the list runs out, so
    // a slow fsync holds up only its own thread.
    const auto work = [&] {
        for (int i = next++; i < written.size(); i = next++) {
            Outcome &w = written[i];
            const int fd = ::open(native(w.temporary).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                // flushed holds 0 or the errno; finish takes any value of 0 or more as the sync
                // already done.
                w.flushed = errno;
                continue;
            }
            w.flushed = ::fsync(fd) == 0 ? 0 : errno;
            ::close(fd);
        }
    };
    std::vector<std::thread> threads;
    // Up to seven helper threads beside the caller's: three outcomes start two helpers, and an
    // empty list starts none, its work returning at once.
    for (int t = 1; t < std::min(kThreads, int(written.size())); ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();
}

void LuVerifiedCopy::flushFolder(const QString &folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

LuVerifiedCopy::Outcome LuVerifiedCopy::finish(const Outcome &written, const std::atomic_bool *cancel, bool flush)
{
    Outcome out = written;
    const QByteArray temporaryName = native(written.temporary);
    const QString name = QFileInfo(written.finalPath).fileName();
    const auto fail = [&](Result result, int error, const QString &message) {
        ::unlink(temporaryName.constData());
        out.result = result;
        out.error = error;
        out.message = message;
        qCDebug(lcArchive) << "copy to" << written.finalPath << "failed:" << message;
        return out;
    };
    char *const buffer = blockBuffer();
    {
        Fd back(::open(temporaryName.constData(), O_RDONLY | O_CLOEXEC));
        if (back.fd < 0)
            return fail(WriteFailed, errno,
                        QStringLiteral("%1 cannot be read back (%2).").arg(written.temporary, reason(errno)));
        // Delayed allocation may report a full disk only now.
        const int flushed = written.flushed >= 0 ? written.flushed : (::fsync(back.fd) == 0 ? 0 : errno);
        if (flushed != 0) {
            const int e = flushed;
            return fail(isDiskFull(e) ? DiskFull : WriteFailed, e,
                        QStringLiteral("Writing %1 failed (%2).").arg(written.temporary, reason(e)));
        }
        // Clean pages only now: dropped, so that the bytes come from the disk.
        ::posix_fadvise(back.fd, 0, 0, POSIX_FADV_DONTNEED);
        LuSha256Hasher hash;
        qint64 readBack = 0;
        for (;;) {
            if (cancel && cancel->load())
                return fail(Cancelled, 0, QStringLiteral("Cancelled."));
            const ssize_t n = readFully(back.fd, buffer, kBlock);
            if (n < 0)
                return fail(WriteFailed, errno,
                            QStringLiteral("%1 cannot be read back (%2).").arg(written.temporary, reason(errno)));
            if (n == 0)
                break;
            hash.addData(buffer, n);
            readBack += n;
        }
        // The archive's copy is not needed in memory either.
        ::posix_fadvise(back.fd, 0, 0, POSIX_FADV_DONTNEED);
        // Both the byte count and the SHA-256 read back must equal what write hashed from the
        // source.
        if (readBack != written.size || hash.hexResult() != written.sha256)
            return fail(ReadBackDiffers, EIO,
                        QStringLiteral("The copy of %1 read back from the disk differs from what was written: the "
                                       "archive's disk may be failing.")
                            .arg(name));
    }
    // Renamed only once the read-back matched; an existing final name is never replaced.
    const int renamed = renameNoReplaceNative(temporaryName, native(written.finalPath));
    if (renamed != 0)
        return fail(renamed == EEXIST ? TargetExists : WriteFailed, renamed,
                    QStringLiteral("%1 cannot be put in place (%2).").arg(written.finalPath, reason(renamed)));
    // With `flush` false the caller flushes the folder, once for many files.
    if (flush)
        flushFolder(QFileInfo(written.finalPath).path());
    out.result = Copied;
    // Cleared so that a later discard of this outcome does nothing for a copy already in place.
    out.temporary.clear();
    return out;
}
