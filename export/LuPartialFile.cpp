/*
 * Writes a file under a hidden temporary name beside its final one, then publishes it: the
 * temporary file is flushed with fsync, renamed into place, and its folder flushed. writeThrough()
 * does the creating, filling and closing for both writeWhole() and copy(), and removes the
 * temporary file when any step fails. Each failure comes back as an Outcome with an errno and a
 * message naming the path.
 */
#include "LuPartialFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
LuPartialFile::Outcome failure(int error, const QString &path, const char *what)
{
    // An errno of 0 becomes EIO, so a failure never looks like success through Outcome::ok().
    return {error ? error : EIO, QStringLiteral("%1: %2 (%3)").arg(path, QLatin1String(what),
                                                                   QString::fromLocal8Bit(std::strerror(error ? error : EIO)))};
}

int syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is taken before close(), which could change it.
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

// Writes all of `size` bytes, or says why not (ENOSPC on a full disk).
int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        // write() may take fewer bytes than asked; the loop goes on from where it stopped and
        // retries after EINTR.
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// `fill` writes the content into the temporary file and answers an errno.
LuPartialFile::Outcome writeThrough(const QString &finalPath, const std::function<int(int)> &fill)
{
    const QString temporary = LuPartialFile::temporaryFor(finalPath);
    // O_TRUNC replaces whatever an interrupted earlier run left under the same temporary name.
    const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure(errno, finalPath, "cannot be written");
    int e = fill(fd);
    // A failing close() counts only when filling succeeded, so the first error is the one
    // reported.
    if (::close(fd) != 0 && !e)
        e = errno;
    if (e) {
        QFile::remove(temporary);
        return failure(e, finalPath, "cannot be written");
    }
    const LuPartialFile::Outcome published = LuPartialFile::publish(temporary, finalPath);
    if (!published.ok())
        QFile::remove(temporary);
    return published;
}
}

QString LuPartialFile::temporaryFor(const QString &finalPath)
{
    const QFileInfo info(finalPath);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".partial");
}

LuPartialFile::Outcome LuPartialFile::publish(const QString &temporaryPath, const QString &finalPath)
{
    if (const int e = syncPath(temporaryPath, O_RDONLY))
        return failure(e, temporaryPath, "cannot be flushed to the disk");
    if (::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(finalPath).constData()) != 0)
        return failure(errno, finalPath, "cannot be put in place");
    // The rename itself is on the disk once the folder is.
    syncPath(QFileInfo(finalPath).path(), O_RDONLY | O_DIRECTORY);
    return {};
}

LuPartialFile::Outcome LuPartialFile::writeWhole(const QString &finalPath, const QByteArray &bytes)
{
    return writeThrough(finalPath, [&](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); });
}

LuPartialFile::Outcome LuPartialFile::copy(const QString &source, const QString &finalPath)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failure(in.exists() ? EACCES : ENOENT, source, "cannot be read");
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    return writeThrough(finalPath, [&](int fd) {
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            // A read of 0 bytes is the end of the source and a success; a negative one becomes
            // EIO.
            if (n <= 0)
                return n < 0 ? EIO : 0;
            if (const int e = writeAll(fd, buffer.constData(), n))
                return e;
        }
    });
}
