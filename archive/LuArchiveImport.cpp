#include "LuArchiveImport.h"

#include "LuArchiveLayout.h"
#include "LuArchiveLog.h"
#include "LuCardScan.h"
#include "LuSha256.h"
#include "LuVerifiedCopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Often enough for a bar that moves, seldom enough to cost nothing.
constexpr qint64 kProgressEveryMs = 100;

qint64 nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / 1e6, 0, 'f', 1);
}

// "name~2.ext": beside "name.ext", never over it.
QString besideName(const QString &path, int n)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString rest = dot > 0 ? name.mid(dot) : QString();
    return info.path() + QLatin1Char('/') + stem + QStringLiteral("~%1").arg(n) + rest;
}

qint64 mtimeMsOf(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}
}

struct LuArchiveImport::Planned {
    LuCardScan::Item item;
    QString relativePath; // in the archive, under the file's own name
    bool placedByFileTime = false;
};

LuArchiveImport::LuArchiveImport(const Request &request, QObject *parent)
    : QObject(parent)
    , m_request(request)
    , m_freeSpace(&LuArchiveImport::freeSpaceOf)
{
    qRegisterMetaType<LuArchiveImport::Progress>();
    qRegisterMetaType<LuArchiveImport::FileReport>();
}

qint64 LuArchiveImport::freeSpaceOf(const QString &folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

bool LuArchiveImport::isProtected(const QString &archiveRoot, const QString &relativePath)
{
    return isProtected(archiveRoot, relativePath, LuImportLog::read(archiveRoot));
}

bool LuArchiveImport::isProtected(const QString &archiveRoot, const QString &relativePath,
                                  const QHash<QString, LuImportLog::Entry> &log)
{
    if (LuCardScan::isReadOnlyFile(archiveRoot + QLatin1Char('/') + relativePath))
        return true;
    const auto it = log.constFind(relativePath);
    return it != log.cend() && it->isProtected;
}

void LuArchiveImport::stop(Status status, const QString &message)
{
    m_status = status;
    m_message = message;
    qCWarning(lcArchive).noquote() << message;
}

void LuArchiveImport::advance(qint64 bytesOfFile, bool force)
{
    m_progress.bytesDone = m_fileStart + bytesOfFile;
    const qint64 now = nowMs();
    if (!force && m_lastProgress >= 0 && now - m_lastProgress < kProgressEveryMs)
        return;
    m_lastProgress = now;
    const double seconds = (now - m_started) / 1000.0;
    m_progress.bytesPerSecond = seconds > 0 ? m_progress.bytesDone / seconds : 0;
    m_progress.secondsLeft = seconds >= 0.5 && m_progress.bytesPerSecond > 0
                                 ? (m_progress.bytesTotal - m_progress.bytesDone) / m_progress.bytesPerSecond
                                 : -1;
    emit progress(m_progress);
}

bool LuArchiveImport::plan(QVector<Planned> *planned)
{
    const LuCardScan::Result scan = LuCardScan::scan(m_request.sources, m_request.archive);
    if (!scan.missingSources.isEmpty()) {
        stop(SourceMissing, QStringLiteral("%1: no such file or folder.").arg(scan.missingSources.first()));
        return false;
    }
    QHash<QString, QString> folderOfLead; // a recording's archive folder, for its track files
    for (const LuCardScan::Item &item : scan.items) {
        Planned p;
        p.item = item;
        const QString fileName = QFileInfo(item.path).fileName();
        if (item.recording) {
            const LuArchiveLayout::Place place = LuArchiveLayout::placeOf(fileName, item.modified, m_request.camera);
            p.relativePath = place.relativePath;
            p.placedByFileTime = !place.fromStamp;
            folderOfLead.insert(item.path, QFileInfo(place.relativePath).path());
        } else {
            p.relativePath = folderOfLead.value(item.lead) + QLatin1Char('/') + fileName;
        }
        planned->append(p);
    }
    return true;
}

void LuArchiveImport::sweepTemporaries(const QString &folder)
{
    if (m_swept.contains(folder))
        return;
    m_swept << folder;
    const QStringList leftovers =
        QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : leftovers)
        if (LuVerifiedCopy::isTemporaryName(name)) {
            qCInfo(lcArchive) << "removing what an interrupted import left:" << folder + QLatin1Char('/') + name;
            QFile::remove(folder + QLatin1Char('/') + name);
        }
}

bool LuArchiveImport::sourceGone(const QString &path, const QString &root, int error) const
{
    // A card pulled out: its files vanish, or every read fails.
    return error == ENOENT || error == EIO || error == ENODEV || error == ENXIO || error == ESTALE ||
           !QFileInfo::exists(root) || !QFileInfo::exists(path);
}

void LuArchiveImport::deleteFromSource(FileReport *report)
{
    if (::unlink(QFile::encodeName(report->source).constData()) == 0) {
        report->deleted = true;
        ++m_summary.deleted;
        return;
    }
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    ++m_summary.notDeleted;
    const QString note = QStringLiteral("Verified in the archive, but it could not be deleted from the source (%1).").arg(why);
    report->message = report->message.isEmpty() ? note : report->message + QLatin1Char(' ') + note;
}

// False when the import must stop.
bool LuArchiveImport::importOne(const Planned &p, LuImportLog *log)
{
    const LuCardScan::Item &item = p.item;
    const QString archive = m_request.archive;
    FileReport report;
    report.source = item.path;
    report.size = item.size;
    report.isProtected = item.isProtected;
    report.placedByFileTime = p.placedByFileTime;
    if (p.placedByFileTime)
        report.message = QStringLiteral("Its name carries no date: placed by its modification time.");
    m_progress.current = item.relativePath;
    m_fileStart = m_progress.bytesDone;
    advance(0, true);

    const QString finalPath = archive + QLatin1Char('/') + p.relativePath;
    const QString folder = QFileInfo(finalPath).path();
    if (!QDir().mkpath(folder)) {
        stop(ArchiveNotWritable, QStringLiteral("The folder %1 cannot be made in the archive.").arg(folder));
        return false;
    }
    sweepTemporaries(folder);

    const auto note = [&](const QString &text) {
        report.message = report.message.isEmpty() ? text : report.message + QLatin1Char(' ') + text;
    };
    const auto finish = [&](FileResult result) {
        report.result = result;
        switch (result) {
        case Copied: ++m_summary.copied; break;
        case CopiedBeside: ++m_summary.copied; ++m_summary.copiedBeside; break;
        case AlreadyThere: ++m_summary.alreadyThere; break;
        case Changed:
        case Failed: ++m_summary.failed; break;
        }
        if (report.isProtected && (result == Copied || result == CopiedBeside || result == AlreadyThere))
            ++m_summary.protectedFiles;
        if (m_request.deleteVerified && (result == Copied || result == CopiedBeside || result == AlreadyThere))
            deleteFromSource(&report);
        ++m_progress.filesDone;
        m_files << report;
        emit fileDone(report);
        advance(item.size, true);
    };
    const auto record = [&](const QString &path, const QByteArray &digest) {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return;
        LuImportLog::Entry e;
        e.path = QDir(archive).relativeFilePath(path);
        e.size = st.st_size;
        e.mtimeMs = mtimeMsOf(st);
        e.sha256 = digest;
        e.isProtected = report.isProtected;
        e.source = item.relativePath;
        e.imported = QDateTime::currentDateTimeUtc();
        log->append(e);
    };
    const auto gone = [&](int error, const QString &why) {
        if (!sourceGone(item.path, item.sourceRoot, error))
            return false;
        stop(SourceGone, QStringLiteral("The source %1 is gone (card removed?) while %2 was read: %3 The import "
                                        "stopped; the files verified so far stay in the archive, and the rest "
                                        "are copied when the import is run again.")
                             .arg(item.sourceRoot, item.relativePath, why));
        return true;
    };

    // Same name taken: the same content is this file, imported before; other
    // content is another file, kept, and this one goes in beside it.
    QByteArray sourceDigest;
    QString target = finalPath;
    for (int n = 2;; ++n) {
        struct stat st;
        if (::lstat(QFile::encodeName(target).constData(), &st) != 0)
            break;
        if (S_ISREG(st.st_mode) && st.st_size == item.size) {
            if (sourceDigest.isEmpty()) {
                const LuSha256::Result hashed = LuSha256::ofFile(item.path, &m_cancel, [&](qint64 b) { advance(b, false); });
                if (hashed.cancelled) {
                    stop(Cancelled, QStringLiteral("The import was cancelled."));
                    return false;
                }
                if (!hashed.ok) {
                    if (gone(QFileInfo::exists(item.path) ? EIO : ENOENT, hashed.error))
                        return false;
                    note(hashed.error);
                    finish(Failed);
                    return true;
                }
                sourceDigest = hashed.hex;
            }
            const QString relative = QDir(archive).relativeFilePath(target);
            QByteArray archived = log->verifiedDigest(relative, st.st_size, mtimeMsOf(st));
            const bool fromLog = !archived.isEmpty();
            if (!fromLog)
                archived = LuSha256::ofFile(target, &m_cancel).hex;
            if (archived == sourceDigest) {
                report.archivePath = relative;
                report.sha256 = sourceDigest;
                // The camera may have locked a recording after it was
                // archived: mark the archived copy now.
                const bool markNow = report.isProtected && !isProtected(archive, relative, log->entries());
                if (markNow)
                    ::chmod(QFile::encodeName(target).constData(), st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
                if (!fromLog || markNow)
                    record(target, sourceDigest);
                qCDebug(lcArchive) << "already in the archive:" << item.path << "as" << relative;
                finish(AlreadyThere);
                return true;
            }
        }
        target = besideName(finalPath, n);
    }
    if (target != finalPath)
        note(QStringLiteral("Another file already has its name in the archive: kept, and this one copied beside "
                            "it as %1.")
                 .arg(QFileInfo(target).fileName()));

    LuVerifiedCopy::Options options;
    options.cancel = &m_cancel;
    options.progress = [&](qint64 bytes) { advance(bytes, false); };
    if (m_afterWrite)
        options.afterWrite = [&] { m_afterWrite(item.path); };
    options.readOnly = item.isProtected;
    const LuVerifiedCopy::Outcome copied = LuVerifiedCopy::copy(item.path, target, options);
    switch (copied.result) {
    case LuVerifiedCopy::Copied:
        report.archivePath = QDir(archive).relativeFilePath(target);
        report.sha256 = copied.sha256;
        m_summary.bytesCopied += copied.size;
        record(target, copied.sha256);
        finish(target == finalPath ? Copied : CopiedBeside);
        return true;
    case LuVerifiedCopy::Cancelled:
        stop(Cancelled, QStringLiteral("The import was cancelled; the files verified so far stay in the archive."));
        return false;
    case LuVerifiedCopy::DiskFull:
        stop(DiskFull, QStringLiteral("The archive's disk is full: %1 was not imported and its partial copy was "
                                      "removed. The import stopped; the files verified so far stay in the archive.")
                           .arg(item.relativePath));
        return false;
    case LuVerifiedCopy::SourceUnreadable:
        if (gone(copied.error, copied.message))
            return false;
        note(copied.message);
        finish(Failed);
        return true;
    case LuVerifiedCopy::SourceChanged:
        note(copied.message);
        finish(Changed);
        return true;
    case LuVerifiedCopy::WriteFailed:
        stop(ArchiveNotWritable, QStringLiteral("The archive cannot be written: %1 The import stopped; the files "
                                                "verified so far stay in the archive.")
                                     .arg(copied.message));
        return false;
    case LuVerifiedCopy::ReadBackDiffers:
    case LuVerifiedCopy::TargetExists:
        note(copied.message);
        finish(Failed);
        return true;
    }
    return true;
}

void LuArchiveImport::run()
{
    m_started = nowMs();
    m_lastProgress = -1;
    if (m_request.sources.isEmpty() || m_request.archive.isEmpty()) {
        stop(BadRequest, QStringLiteral("An import needs at least one source and an archive folder."));
        return;
    }
    m_request.archive = QFileInfo(m_request.archive).absoluteFilePath();
    if (!QDir().mkpath(m_request.archive) || !QFileInfo(m_request.archive).isWritable()) {
        stop(ArchiveNotWritable, QStringLiteral("The archive folder %1 cannot be written.").arg(m_request.archive));
        return;
    }
    QVector<Planned> planned;
    if (!plan(&planned))
        return;

    // What is still to copy: files not in the archive under their name with
    // their size. (A same-sized file with other content is found out later;
    // the disk is checked as the copy goes.)
    qint64 toCopy = 0;
    for (const Planned &p : qAsConst(planned)) {
        m_progress.bytesTotal += p.item.size;
        const QFileInfo there(m_request.archive + QLatin1Char('/') + p.relativePath);
        if (!there.exists() || there.size() != p.item.size)
            toCopy += p.item.size;
    }
    m_progress.filesTotal = planned.size();
    m_summary.filesTotal = planned.size();
    const qint64 free = m_freeSpace ? m_freeSpace(m_request.archive) : -1;
    qCInfo(lcArchive) << planned.size() << "files," << toCopy << "bytes to copy," << free << "bytes free";
    if (free >= 0 && toCopy > free) {
        stop(NotEnoughSpace, QStringLiteral("Not enough free space in %1: %2 to copy, %3 free. Nothing was copied.")
                                 .arg(m_request.archive, megabytes(toCopy), megabytes(free)));
        return;
    }

    LuImportLog log(m_request.archive);
    for (const Planned &p : qAsConst(planned)) {
        if (m_cancel) {
            stop(Cancelled, QStringLiteral("The import was cancelled; the files verified so far stay in the archive."));
            break;
        }
        if (!importOne(p, &log))
            break;
    }
    m_summary.seconds = (nowMs() - m_started) / 1000.0;
    if (m_status == Ok && m_summary.failed > 0)
        stop(SomeFailed, QStringLiteral("%1 of %2 files were not imported (see above); the others are verified in "
                                        "the archive.")
                             .arg(m_summary.failed)
                             .arg(m_summary.filesTotal));
    advance(m_progress.bytesDone - m_fileStart, true);
}
