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
// Written files waiting for their check: enough for the disk to write while
// the next are hashed, few enough that an interruption costs little.
constexpr int kPendingFiles = 64;
constexpr qint64 kPendingBytes = 64 << 20;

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

struct LuArchiveImport::Pending {
    FileReport report;
    LuCardScan::Item item;
    LuVerifiedCopy::Outcome written;
    QString ownPath; // the final path under the file's own name
    bool beside = false;
};

LuArchiveImport::LuArchiveImport(const Request &request, QObject *parent)
    : QObject(parent)
    , m_request(request)
    , m_freeSpace(&LuArchiveImport::freeSpaceOf)
{
    // Queued to the window's thread, these need their names known.
    qRegisterMetaType<LuArchiveImport::Progress>();
    qRegisterMetaType<LuArchiveImport::FileReport>();
    qRegisterMetaType<LuArchiveImport::Status>();
}

LuArchiveImport::~LuArchiveImport()
{
    discardPending();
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
    if (m_status != Ok)
        return;
    m_status = status;
    m_message = message;
    qCWarning(lcArchive).noquote() << message;
}

void LuArchiveImport::advance(qint64 bytesOfFile, bool force)
{
    m_progress.bytesDone = m_bytesRead + bytesOfFile;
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
    m_summary.exportsLeftOut = scan.exports;
    for (const QString &folder : scan.exports)
        qCInfo(lcArchive).noquote() << folder << "holds an evidence export: left out";
    QHash<QString, QString> folderOfLead; // a recording's archive folder, for its track files
    for (const LuCardScan::Item &item : scan.items) {
        Planned p;
        p.item = item;
        const QString fileName = QFileInfo(item.path).fileName();
        if (item.recording) {
            const LuArchiveLayout::Place place = LuArchiveLayout::placeOf(fileName, item.modified, m_request.camera);
            p.relativePath = place.relativePath;
            p.placedByFileTime = !place.fromStamp;
            if (p.placedByFileTime)
                qCInfo(lcArchive).noquote()
                    << item.path << "carries no date in its name: placed by its modification time,"
                    << place.date.toString(Qt::ISODate);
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

bool LuArchiveImport::stopIfGone(const LuCardScan::Item &item, int error, const QString &why)
{
    // A card pulled out: its files vanish, or every read fails.
    const bool gone = error == ENOENT || error == EIO || error == ENODEV || error == ENXIO || error == ESTALE ||
                      !QFileInfo::exists(item.sourceRoot) || !QFileInfo::exists(item.path);
    if (!gone)
        return false;
    // What was written before is whole and was checked against its source.
    finishPending(0);
    stop(SourceGone, QStringLiteral("The source %1 is gone (card removed?) while %2 was read: %3 The import "
                                    "stopped; the files verified so far stay in the archive, and the rest are "
                                    "copied when the import is run again.")
                         .arg(item.sourceRoot, item.relativePath, why));
    return true;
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
    const QString note =
        QStringLiteral("Verified in the archive, but it could not be deleted from the source (%1).").arg(why);
    report->message = report->message.isEmpty() ? note : report->message + QLatin1Char(' ') + note;
}

void LuArchiveImport::record(const QString &path, const QByteArray &digest, bool isProtected, const QString &source)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    LuImportLog::Entry e;
    e.path = QDir(m_request.archive).relativeFilePath(path);
    e.size = st.st_size;
    e.mtimeMs = mtimeMsOf(st);
    e.sha256 = digest;
    e.isProtected = isProtected;
    e.source = source;
    e.imported = QDateTime::currentDateTimeUtc();
    m_log->append(e);
}

void LuArchiveImport::report(FileReport report, FileResult result)
{
    report.result = result;
    const bool verified = result == Copied || result == CopiedBeside || result == AlreadyThere;
    switch (result) {
    case Copied:
        ++m_summary.copied;
        break;
    case CopiedBeside:
        ++m_summary.copied;
        ++m_summary.copiedBeside;
        break;
    case AlreadyThere:
        ++m_summary.alreadyThere;
        break;
    case Changed:
    case Failed:
        ++m_summary.failed;
        break;
    }
    if (verified && report.isProtected)
        ++m_summary.protectedFiles;
    if (verified && m_request.deleteVerified)
        deleteFromSource(&report);
    ++m_progress.filesDone;
    m_files << report;
    emit fileDone(report);
    advance(0, true);
}

void LuArchiveImport::discardPending()
{
    for (const Pending &p : qAsConst(m_pending))
        LuVerifiedCopy::discard(p.written);
    m_pending.clear();
    m_pendingBytes = 0;
}

// False when the import must stop. Finishes the oldest written files until
// at most `keep` wait; with a full queue, half of it at once, so that each
// folder is flushed once for many files.
bool LuArchiveImport::finishPending(int keep)
{
    int count = 0;
    qint64 waiting = m_pendingBytes;
    while (count < m_pending.size() && (m_pending.size() - count > keep || (keep > 0 && waiting > kPendingBytes))) {
        waiting -= m_pending.at(count).written.size;
        ++count;
    }
    if (count == 0)
        return true;
    if (keep > 0)
        count = qMax(count, m_pending.size() / 2);
    QVector<Pending> batch = m_pending.mid(0, count);
    m_pending.remove(0, count);
    QVector<LuVerifiedCopy::Outcome> written;
    for (const Pending &p : qAsConst(batch))
        written << p.written;
    LuVerifiedCopy::flush(written);
    for (int i = 0; i < batch.size(); ++i)
        batch[i].written = written.at(i);
    QVector<LuVerifiedCopy::Outcome> done;
    QStringList folders;
    Status stopWith = Ok;
    QString stopMessage;
    for (const Pending &p : qAsConst(batch)) {
        m_pendingBytes -= p.written.size;
        if (stopWith != Ok) {
            LuVerifiedCopy::discard(p.written);
            continue;
        }
        const LuVerifiedCopy::Outcome outcome = LuVerifiedCopy::finish(p.written, &m_cancel, false);
        done << outcome;
        switch (outcome.result) {
        case LuVerifiedCopy::Copied: {
            const QString folder = QFileInfo(outcome.finalPath).path();
            if (!folders.contains(folder))
                folders << folder;
            break;
        }
        case LuVerifiedCopy::Cancelled:
            stopWith = Cancelled;
            stopMessage = QStringLiteral("The import was cancelled; the files verified so far stay in the archive.");
            break;
        case LuVerifiedCopy::DiskFull:
            stopWith = DiskFull;
            stopMessage = QStringLiteral("The archive's disk is full: %1 was not imported and its partial copy was "
                                         "removed. The import stopped; the files verified so far stay in the archive.")
                              .arg(p.item.relativePath);
            break;
        case LuVerifiedCopy::WriteFailed:
            stopWith = ArchiveNotWritable;
            stopMessage = QStringLiteral("The archive cannot be written: %1 The import stopped; the files verified "
                                         "so far stay in the archive.")
                              .arg(outcome.message);
            break;
        default:
            break;
        }
    }
    for (const QString &folder : qAsConst(folders))
        LuVerifiedCopy::flushFolder(folder);
    for (int i = 0; i < done.size(); ++i) {
        Pending &p = batch[i];
        const LuVerifiedCopy::Outcome &outcome = done.at(i);
        if (outcome.result == LuVerifiedCopy::Copied) {
            p.report.archivePath = QDir(m_request.archive).relativeFilePath(outcome.finalPath);
            p.report.sha256 = outcome.sha256;
            m_summary.bytesCopied += outcome.size;
            record(outcome.finalPath, outcome.sha256, p.item.isProtected, p.item.relativePath);
            report(p.report, p.beside ? CopiedBeside : Copied);
        } else if (outcome.result == LuVerifiedCopy::ReadBackDiffers ||
                   outcome.result == LuVerifiedCopy::TargetExists) {
            p.report.message =
                p.report.message.isEmpty() ? outcome.message : p.report.message + QLatin1Char(' ') + outcome.message;
            report(p.report, Failed);
        }
    }
    if (stopWith != Ok) {
        discardPending();
        stop(stopWith, stopMessage);
        return false;
    }
    return true;
}

// False when the import must stop.
bool LuArchiveImport::importOne(const Planned &p)
{
    const LuCardScan::Item &item = p.item;
    const QString archive = m_request.archive;
    FileReport fileReport;
    fileReport.source = item.path;
    fileReport.size = item.size;
    fileReport.isProtected = item.isProtected;
    fileReport.placedByFileTime = p.placedByFileTime;
    if (p.placedByFileTime)
        fileReport.message = QStringLiteral("Its name carries no date: placed by its modification time.");
    m_progress.current = item.relativePath;
    advance(0, false);
    const auto note = [&](const QString &text) {
        fileReport.message = fileReport.message.isEmpty() ? text : fileReport.message + QLatin1Char(' ') + text;
    };
    // Reports keep the order files are taken in: a file done at once waits
    // for the written ones before it.
    const auto reportNow = [&](FileResult result) {
        m_bytesRead += item.size;
        if (!finishPending(0))
            return false;
        report(fileReport, result);
        return true;
    };

    const QString finalPath = archive + QLatin1Char('/') + p.relativePath;
    // The same name twice in one run (two cards): the first must be in place
    // before the second looks.
    for (const Pending &pending : qAsConst(m_pending))
        if (pending.ownPath == finalPath) {
            if (!finishPending(0))
                return false;
            break;
        }
    const QString folder = QFileInfo(finalPath).path();
    if (!QDir().mkpath(folder)) {
        finishPending(0);
        stop(ArchiveNotWritable, QStringLiteral("The folder %1 cannot be made in the archive.").arg(folder));
        return false;
    }
    sweepTemporaries(folder);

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
                const LuSha256::Result hashed =
                    LuSha256::ofFile(item.path, &m_cancel, [&](qint64 b) { advance(b, false); });
                if (hashed.cancelled) {
                    discardPending();
                    stop(Cancelled,
                         QStringLiteral("The import was cancelled; the files verified so far stay in the archive."));
                    return false;
                }
                if (!hashed.ok) {
                    if (stopIfGone(item, QFileInfo::exists(item.path) ? 0 : ENOENT, hashed.error))
                        return false;
                    note(hashed.error);
                    return reportNow(Failed);
                }
                sourceDigest = hashed.hex;
            }
            const QString relative = QDir(archive).relativeFilePath(target);
            QByteArray archived = m_log->verifiedDigest(relative, st.st_size, mtimeMsOf(st));
            const bool fromLog = !archived.isEmpty();
            if (!fromLog)
                archived = LuSha256::ofFile(target, &m_cancel).hex;
            if (archived == sourceDigest) {
                fileReport.archivePath = relative;
                fileReport.sha256 = sourceDigest;
                // The camera may have locked a recording after it was
                // archived: mark the archived copy now.
                const bool markNow = item.isProtected && !isProtected(archive, relative, m_log->entries());
                if (markNow)
                    ::chmod(QFile::encodeName(target).constData(), st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
                if (!fromLog || markNow)
                    record(target, sourceDigest, item.isProtected, item.relativePath);
                qCDebug(lcArchive) << "already in the archive:" << item.path << "as" << relative;
                return reportNow(AlreadyThere);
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
    const LuVerifiedCopy::Outcome written = LuVerifiedCopy::write(item.path, target, options);
    switch (written.result) {
    case LuVerifiedCopy::Written:
        m_bytesRead += item.size;
        m_pending.append({fileReport, item, written, finalPath, target != finalPath});
        m_pendingBytes += written.size;
        return finishPending(kPendingFiles - 1);
    case LuVerifiedCopy::Cancelled:
        discardPending();
        stop(Cancelled, QStringLiteral("The import was cancelled; the files verified so far stay in the archive."));
        return false;
    case LuVerifiedCopy::DiskFull:
        // The files written before are whole: checked, they stay.
        finishPending(0);
        stop(DiskFull, QStringLiteral("The archive's disk is full: %1 was not imported and its partial copy was "
                                      "removed. The import stopped; the files verified so far stay in the archive.")
                           .arg(item.relativePath));
        return false;
    case LuVerifiedCopy::SourceUnreadable:
        if (stopIfGone(item, written.error, written.message))
            return false;
        note(written.message);
        return reportNow(Failed);
    case LuVerifiedCopy::SourceChanged:
        note(written.message);
        return reportNow(Changed);
    case LuVerifiedCopy::WriteFailed:
        finishPending(0);
        stop(ArchiveNotWritable, QStringLiteral("The archive cannot be written: %1 The import stopped; the files "
                                                "verified so far stay in the archive.")
                                     .arg(written.message));
        return false;
    default:
        note(written.message);
        return reportNow(Failed);
    }
}

void LuArchiveImport::run()
{
    runSteps();
    emit finished(m_status, m_message);
}

void LuArchiveImport::runSteps()
{
    m_started = nowMs();
    m_lastProgress = -1;
    if (m_request.sources.isEmpty() || m_request.archive.isEmpty()) {
        stop(BadRequest, QStringLiteral("An import needs at least one source and an archive folder."));
        return;
    }
    m_request.archive = QFileInfo(m_request.archive).absoluteFilePath();
    if (QFileInfo::exists(m_request.archive) && !QFileInfo(m_request.archive).isDir()) {
        stop(ArchiveNotWritable, QStringLiteral("%1 is a file, not a folder: the archive must be a folder. Nothing "
                                                "was copied.")
                                     .arg(m_request.archive));
        return;
    }
    if (!QDir().mkpath(m_request.archive) || !QFileInfo(m_request.archive).isWritable()) {
        stop(ArchiveNotWritable,
             QStringLiteral("The archive folder %1 cannot be written. Nothing was copied.").arg(m_request.archive));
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

    m_log.reset(new LuImportLog(m_request.archive));
    for (const Planned &p : qAsConst(planned)) {
        if (m_cancel) {
            discardPending();
            stop(Cancelled, QStringLiteral("The import was cancelled; the files verified so far stay in the archive."));
            break;
        }
        if (!importOne(p))
            break;
    }
    if (m_status == Ok)
        finishPending(0);
    discardPending();
    m_summary.seconds = (nowMs() - m_started) / 1000.0;
    if (m_status == Ok && m_summary.failed > 0)
        stop(SomeFailed, QStringLiteral("%1 of %2 files were not imported (see above); the others are verified in "
                                        "the archive.")
                             .arg(m_summary.failed)
                             .arg(m_summary.filesTotal));
    advance(0, true);
}
