/*
 * Opens a file named by a relative path below a folder by walking that path one name at a time
 * from a descriptor of the folder. Each step is first examined with fstatat without following
 * links, then opened with openat relative to the previous step's descriptor, so no step can leave
 * the tree. The final descriptor must be a regular file on a file system other than the kernel's
 * generated ones, and it is then handed to the QFile, which owns it. Every failure goes through
 * refuse() and leaves the status other than Open, so read() returns nothing.
 */
#include "LuConfinedFile.h"

#include <QStringList>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {
// A descriptor closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    // Swapping rather than closing here means the descriptor being replaced ends up in the
    // moved-from object and is closed when that object is destroyed.
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    // Gives up the number without closing it, for when another owner has taken it over.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The file systems whose files the kernel writes as they are read: their
// sizes say nothing, and some never end.
bool madeUpByTheKernel(int fd)
{
    struct statfs fs;
    // When fstatfs fails, the file is not refused on this ground.
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
        return true;
    default:
        return false;
    }
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
}

QString LuConfinedFile::nameProblem(const QString &relativePath)
{
    if (relativePath.isEmpty())
        return QStringLiteral("no name");
    // The system would read the name only up to it.
    if (relativePath.contains(QChar(0)))
        return QStringLiteral("a name holding a NUL");
    if (relativePath.startsWith(QLatin1Char('/')))
        return QStringLiteral("an absolute path");
    // Splitting keeps empty pieces, so "a//b" and "a/" both hold an empty step and are refused.
    for (const QString &step : relativePath.split(QLatin1Char('/'))) {
        if (step == QLatin1String(".."))
            return QStringLiteral("a path that climbs out of its folder");
        if (step.isEmpty() || step == QLatin1String("."))
            return QStringLiteral("not a plain path");
    }
    return QString();
}

LuConfinedFile::LuConfinedFile(const QString &folder, const QString &relativePath)
{
    const QString problem = nameProblem(relativePath);
    if (!problem.isEmpty()) {
        refuse(Refused, problem);
        return;
    }
    // Plain open, so links in the folder's own path are followed; ENOTDIR here means the folder
    // named is no folder and is reported as Missing.
    Descriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        const int error = errno;
        refuse(error == ENOENT || error == ENOTDIR ? Missing : Unreadable, systemError(error));
        return;
    }
    const QStringList steps = relativePath.split(QLatin1Char('/'));
    for (int i = 0; i < steps.size(); ++i) {
        const bool last = i + 1 == steps.size();
        const QByteArray name = QFile::encodeName(steps[i]);
        // Looked at before it is opened, so that a pipe is never waited on
        // and a link is named as one.
        struct stat seen;
        // Relative to the descriptor of the previous step, so the name is looked up in the folder
        // actually opened.
        if (::fstatat(dir.get(), name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            refuse(error == ENOENT || error == ENOTDIR ? Missing : Unreadable, systemError(error));
            return;
        }
        if (S_ISLNK(seen.st_mode)) {
            refuse(Refused, last ? QStringLiteral("a link") : QStringLiteral("reached through a link (%1)").arg(steps[i]));
            return;
        }
        // A file standing where a folder is needed is reported like ENOTDIR, as Missing.
        if (!last && !S_ISDIR(seen.st_mode)) {
            refuse(Missing, QStringLiteral("%1 is no folder").arg(steps[i]));
            return;
        }
        if (last && !S_ISREG(seen.st_mode)) {
            refuse(Refused, QStringLiteral("not a regular file"));
            return;
        }
        // Whatever was swapped in since is still no link and never waited on.
        const int flags = last ? O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC
                               : O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        // The last step is opened O_NONBLOCK in case a pipe was put there after fstatat, and
        // O_NOCTTY so a terminal never becomes the controlling one.
        Descriptor next(::openat(dir.get(), name.constData(), flags));
        if (next.get() < 0) {
            const int error = errno;
            // O_NOFOLLOW makes openat fail with ELOOP when the final name became a link after the
            // fstatat check.
            if (error == ELOOP)
                refuse(Refused, QStringLiteral("a link"));
            else
                refuse(error == ENOENT ? Missing : Unreadable, systemError(error));
            return;
        }
        // The previous folder's descriptor moves into `next` and is closed when `next` goes out of
        // scope at the end of this step.
        dir = std::move(next);
    }
    struct stat opened;
    // Checked again on the opened descriptor, because the name may point at another file than the
    // one fstatat saw.
    if (::fstat(dir.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        refuse(Refused, QStringLiteral("not a regular file"));
        return;
    }
    if (madeUpByTheKernel(dir.get())) {
        refuse(Refused, QStringLiteral("a file the kernel makes up as it is read"));
        return;
    }
    ::fcntl(dir.get(), F_SETFL, ::fcntl(dir.get(), F_GETFL) & ~O_NONBLOCK);
    // O_NONBLOCK has just been cleared so the QFile reads normally; AutoCloseHandle makes the
    // QFile close the descriptor.
    if (!m_file.open(dir.get(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        refuse(Unreadable, m_file.errorString());
        return;
    }
    // The QFile owns the descriptor now, so the Descriptor must not close it as well.
    dir.release();
    // The size taken when the file was opened; it is not updated if the file grows later.
    m_size = opened.st_size;
    m_status = Open;
}

LuConfinedFile::~LuConfinedFile() = default;

void LuConfinedFile::refuse(Status status, const QString &reason)
{
    m_status = status;
    m_reason = reason;
}

QByteArray LuConfinedFile::read(qint64 limit)
{
    QByteArray bytes;
    if (m_status != Open)
        return bytes;
    // In pieces: a limit is a bound, not a size to set aside.
    constexpr qint64 kPiece = 1 << 16;
    // A limit of zero or less returns empty. For example, a limit of 200000 reads pieces of 65536,
    // 65536, 65536 and 3392 bytes. An empty piece, at the end of the file or on an error, stops
    // the loop early.
    while (bytes.size() < limit) {
        const QByteArray piece = m_file.read(std::min(kPiece, limit - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}
