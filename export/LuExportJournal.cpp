/*
 * Keeps the state of one export's destination: the files written and folders made, the manifest
 * entries with their digests, the progress, and the status and message of the latest failure. Each
 * step calls writeWhole, copy, publish or record, which return false after failWith has set the
 * status. rollBack then removes every listed path and every folder made, innermost first. Paths
 * are listed before writing starts, so a write that fails halfway is still removed.
 */
#include "LuExportJournal.h"

#include "LuPartialFile.h"
#include "LuSha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {
QString reasonOf(LuEvidenceExport::Status status)
{
    switch (status) {
    case LuEvidenceExport::Ok: return QStringLiteral("exported");
    case LuEvidenceExport::Cancelled: return QStringLiteral("export cancelled");
    case LuEvidenceExport::BadRequest: return QStringLiteral("nothing can be exported as asked");
    case LuEvidenceExport::SourceMissing: return QStringLiteral("a source file is gone");
    case LuEvidenceExport::SourceUnreadable: return QStringLiteral("a recording cannot be read");
    case LuEvidenceExport::DestinationNotWritable: return QStringLiteral("the folder cannot be written");
    case LuEvidenceExport::DiskFull: return QStringLiteral("the disk is full");
    case LuEvidenceExport::NothingToExport: return QStringLiteral("no recording covers the range");
    case LuEvidenceExport::Failed: return QStringLiteral("export failed");
    }
    return QString();
}

QString megabytes(qint64 bytes)
{
    // Rounds up in decimal megabytes: 1,500,001 bytes reads "2 MB".
    return QStringLiteral("%1 MB").arg(std::ceil(bytes / 1e6));
}
}

LuExportJournal::LuExportJournal(const QString &destination, const std::atomic_bool *cancel,
                                 LuExportProgress::Report report)
    : m_destination(destination)
    , m_cancel(cancel)
    , m_progress(std::move(report))
{
}

QString LuExportJournal::pathOf(const QString &name) const
{
    return QDir(m_destination).filePath(name);
}

bool LuExportJournal::openDestination(qint64 needed)
{
    const QDir destination(m_destination);
    if (!destination.exists()) {
        // Remembered from the outermost folder made, so that a rollback
        // removes exactly what it made.
        QString missing = destination.absolutePath();
        // For /a/b/c where only /a exists, prepending leaves [/a/b, /a/b/c], outermost first.
        while (!QFileInfo::exists(missing)) {
            m_createdFolders.prepend(missing);
            missing = QFileInfo(missing).path();
        }
        // mkpath may leave errno at 0. EACCES then maps the failure to DestinationNotWritable.
        if (!QDir().mkpath(destination.absolutePath()))
            return failWithErrno(errno ? errno : EACCES, QStringLiteral("%1: cannot be created").arg(m_destination));
    } else if (!destination.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty()) {
        return failWith(LuEvidenceExport::BadRequest,
                        QStringLiteral("%1 is not empty: an export goes into a folder of its own").arg(m_destination));
    }
    // A folder that cannot be written says so before any space is counted.
    const QByteArray probe = QFile::encodeName(destination.filePath(QStringLiteral(".dravelo-export-probe")));
    // O_EXCL creates a new file and never opens an existing one. The probe is removed right after,
    // so the folder is empty again.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return failWithErrno(errno, QStringLiteral("%1: cannot be written (%2)")
                                        .arg(m_destination, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
    ::unlink(probe.constData());
    const QStorageInfo storage(destination.absolutePath());
    // When the storage cannot be queried, the space check is skipped.
    if (storage.isValid() && storage.bytesAvailable() < needed)
        return failWith(LuEvidenceExport::DiskFull, QStringLiteral("%1 has %2 free, the export needs about %3")
                                                        .arg(m_destination, megabytes(storage.bytesAvailable()),
                                                             megabytes(needed)));
    return true;
}

bool LuExportJournal::makeFolder(const QString &path)
{
    // A folder that already exists is not listed, so a rollback leaves it alone.
    if (QDir(path).exists())
        return true;
    if (!QDir().mkpath(path))
        return failWithErrno(EACCES, QStringLiteral("%1: cannot be created").arg(path));
    m_createdFolders.append(path);
    return true;
}

bool LuExportJournal::writeWhole(const QString &path, const QByteArray &bytes)
{
    // Both the temporary and the final name are listed before writing, so a rollback removes
    // either one if it is left behind.
    m_written << LuPartialFile::temporaryFor(path) << path;
    const LuPartialFile::Outcome written = LuPartialFile::writeWhole(path, bytes);
    return written.ok() || failWithErrno(written.error, written.message);
}

bool LuExportJournal::copy(const QString &source, const QString &path)
{
    m_written << LuPartialFile::temporaryFor(path) << path;
    const LuPartialFile::Outcome copied = LuPartialFile::copy(source, path);
    if (copied.ok())
        return true;
    // A source that has vanished is told apart from a write failure at the destination.
    if (!QFileInfo::exists(source))
        return failWith(LuEvidenceExport::SourceMissing, copied.message);
    return failWithErrno(copied.error, copied.message);
}

bool LuExportJournal::publish(const QString &temporary, const QString &finalPath)
{
    // The final name is listed before the rename, so a rollback removes it even when publish fails
    // partway.
    m_written.append(finalPath);
    const LuPartialFile::Outcome published = LuPartialFile::publish(temporary, finalPath);
    return published.ok() || failWithErrno(published.error, published.message);
}

bool LuExportJournal::record(const QString &path, const QString &kind, const QString &channel,
                             const QJsonObject &derived)
{
    const QString name = QDir(m_destination).relativeFilePath(path);
    const qint64 start = m_progress.done();
    // ofFile gives bytes hashed so far. The advance is a delta from where the progress stood when
    // hashing began.
    const LuSha256::Result hash = LuSha256::ofFile(path, m_cancel, [&](qint64 bytes) {
        m_progress.advance(start + bytes - m_progress.done(), LuEvidenceExport::Hashing, name);
    });
    if (hash.cancelled)
        return failWith(LuEvidenceExport::Cancelled, QString());
    if (!hash.ok)
        return failWith(LuEvidenceExport::Failed, hash.error);
    // An entry is added only after the whole file has been hashed.
    m_manifest.exported.append({name, hash.size, hash.hex, kind, channel, derived});
    return true;
}

bool LuExportJournal::failWith(LuEvidenceExport::Status status, const QString &message)
{
    m_status = status;
    // With a message, the text reads like "the disk is full: /x has 1 MB free, the export needs
    // about 3 MB".
    m_message = message.isEmpty() ? reasonOf(status) : QStringLiteral("%1: %2").arg(reasonOf(status), message);
    return false;
}

bool LuExportJournal::failWithErrno(int error, const QString &message)
{
    // Out of space, over quota or file too large each count as DiskFull. Permission and read-only
    // errors count as DestinationNotWritable. Anything else is Failed.
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return failWith(LuEvidenceExport::DiskFull, message);
    if (error == EACCES || error == EPERM || error == EROFS)
        return failWith(LuEvidenceExport::DestinationNotWritable, message);
    return failWith(LuEvidenceExport::Failed, message);
}

void LuExportJournal::rollBack()
{
    // Paths that were listed but never created simply fail to be removed.
    for (const QString &path : qAsConst(m_written))
        QFile::remove(path);
    // Innermost first, so each parent is empty by the time it is reached. rmdir leaves any folder
    // that still holds something.
    for (auto it = m_createdFolders.crbegin(); it != m_createdFolders.crend(); ++it)
        QDir().rmdir(*it);
    m_written.clear();
    m_manifest = LuExportManifest();
}
