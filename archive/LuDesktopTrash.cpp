#include "LuDesktopTrash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool statOf(const QString &path, struct stat *st)
{
    return ::stat(QFile::encodeName(path).constData(), st) == 0;
}

// The device of `path`, or of the nearest folder above it that exists (a
// home trash not made yet lies on its parent's volume).
bool deviceOf(QString path, dev_t *device)
{
    struct stat st;
    for (;;) {
        if (statOf(path, &st)) {
            *device = st.st_dev;
            return true;
        }
        const QString up = QFileInfo(path).absolutePath();
        if (up == path)
            return false;
        path = up;
    }
}
}

QString LuDesktopTrash::homeTrash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

QString LuDesktopTrash::topOf(const QString &path)
{
    QString folder = QFileInfo(path).absolutePath();
    struct stat st;
    if (!statOf(folder, &st))
        return QString();
    const dev_t device = st.st_dev;
    for (;;) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder || !statOf(up, &st) || st.st_dev != device)
            return folder;
        folder = up;
    }
}

// A trash folder of the user's own: a real folder (no link another user
// could have put there), owned by the user and closed to others.
bool LuDesktopTrash::usableFolder(const QString &folder, bool create, QString *error)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0) {
        if (!create || ::mkdir(name.constData(), 0700) != 0 || ::lstat(name.constData(), &st) != 0) {
            *error = QStringLiteral("%1 cannot be made: %2").arg(folder, systemError(errno));
            return false;
        }
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        *error = QStringLiteral("%1 is no trash folder of this user's").arg(folder);
        return false;
    }
    for (const char *sub : {"/files", "/info"}) {
        const QByteArray path = name + sub;
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
            *error = QStringLiteral("%1%2 cannot be made: %3").arg(folder, QLatin1String(sub), systemError(errno));
            return false;
        }
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            *error = QStringLiteral("%1%2 is no folder").arg(folder, QLatin1String(sub));
            return false;
        }
    }
    return true;
}

QString LuDesktopTrash::trashFor(const QString &path, QString *error)
{
    dev_t fileDevice = 0, homeDevice = 0;
    struct stat st;
    if (!statOf(path, &st)) {
        *error = QStringLiteral("%1: %2").arg(path, systemError(errno));
        return QString();
    }
    fileDevice = st.st_dev;
    const QString home = homeTrash();
    if (deviceOf(home, &homeDevice) && homeDevice == fileDevice) {
        QDir().mkpath(QFileInfo(home).absolutePath());
        return usableFolder(home, true, error) ? home : QString();
    }
    const QString top = topOf(path);
    if (top.isEmpty()) {
        *error = QStringLiteral("the volume of %1 cannot be told").arg(path);
        return QString();
    }
    const QString uid = QString::number(::getuid());
    // A trash the administrator shared: a real folder with the sticky bit.
    const QString shared = top + QStringLiteral("/.Trash");
    if (::lstat(QFile::encodeName(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        QString ignored;
        if (usableFolder(shared + QLatin1Char('/') + uid, true, &ignored))
            return shared + QLatin1Char('/') + uid;
    }
    const QString own = top + QStringLiteral("/.Trash-") + uid;
    return usableFolder(own, true, error) ? own : QString();
}

bool LuDesktopTrash::moveToTrash(const QString &path, QString *error, QString *trashed)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString trash = trashFor(absolute, error);
    if (trash.isEmpty())
        return false;
    // The home trash keeps where a file came from as an absolute path; a
    // volume's trash relative to the volume, which may be mounted elsewhere
    // next time.
    QString original = absolute;
    if (trash != homeTrash()) {
        const QString top = topOf(absolute);
        original = QDir(top).relativeFilePath(absolute);
    }
    const QByteArray info = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(original, "/") + "\nDeletionDate="
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
                            + "\n";
    const QFileInfo name(absolute);
    for (int n = 1; n < 10000; ++n) {
        // In one pass: a "%1" in the file's own name stays as it is.
        const QString taken =
            n == 1 ? name.fileName()
                   : QStringLiteral("%1.%2%3").arg(name.completeBaseName(), QString::number(n),
                                                   name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix());
        const QString infoPath = trash + QStringLiteral("/info/") + taken + QStringLiteral(".trashinfo");
        const QString filesPath = trash + QStringLiteral("/files/") + taken;
        // The info file claims the name: made only when none is there.
        const int fd = ::open(QFile::encodeName(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            *error = QStringLiteral("%1 cannot be written: %2").arg(infoPath, systemError(errno));
            return false;
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == ssize_t(info.size()) && ::fsync(fd) == 0;
        const int writeError = errno;
        ::close(fd);
        struct stat st;
        if (written && ::lstat(QFile::encodeName(filesPath).constData(), &st) == 0) {
            // A file of that name in files/ without its info: another name.
            ::unlink(QFile::encodeName(infoPath).constData());
            continue;
        }
        if (written && ::rename(QFile::encodeName(absolute).constData(), QFile::encodeName(filesPath).constData()) == 0) {
            if (trashed)
                *trashed = filesPath;
            return true;
        }
        const int moveError = written ? errno : writeError;
        ::unlink(QFile::encodeName(infoPath).constData());
        *error = QStringLiteral("%1 cannot be moved to %2: %3").arg(absolute, trash, systemError(moveError));
        return false;
    }
    *error = QStringLiteral("the trash %1 holds too many files named %2").arg(trash, name.fileName());
    return false;
}
