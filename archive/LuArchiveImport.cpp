/*
 * Imports the files of cards and folders into the archive. runSteps checks the request, takes a
 * shared archive lock, and plans the files with LuCardScan and LuArchiveImportPlan. It refuses the
 * import when the free space is known to be short, then hands each planned file to importOne.
 * importOne asks LuArchiveImportMatch about the target name: a file done at once (already there,
 * let go, unreadable, changed) is reported right away, and a written one is queued in m_pending.
 * finishPending settles the queued copies, logs them and reports them, always before any later
 * file's report, so reports keep the order files were taken in. stop() keeps only the first status
 * set.
 */
#include "LuArchiveImport.h"

#include "LuArchiveLayout.h"
#include "LuArchiveImportMatch.h"
#include "LuArchiveLock.h"
#include "LuArchiveLog.h"
#include "LuCardScan.h"
#include "LuPendingCopies.h"
#include "LuSha256.h"
#include "LuVerifiedCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Written files waiting for their check: enough for the disk to write while
// the next are hashed, few enough that an interruption costs little (the
// bytes of a batch are LuPendingCopies's).
constexpr int kPendingFiles = 64;

// Decimal megabytes with one decimal: 1234567 bytes gives "1.2 MB".
QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / 1e6, 0, 'f', 1);
}

// Milliseconds since the epoch from stat's nanosecond mtime, truncated: tv_sec 10 and tv_nsec
// 999999999 give 10999. This is the form stored in log lines and compared by verifiedDigest.
qint64 mtimeMsOf(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// One message for every cancel, whether it comes between files, during the look at a target or
// during a copy.
const char kCancelled[] = "The import was cancelled; the files verified so far stay in the archive.";
}

// Cuts at the first dot, not the last, so "a.tar.gz" with n=2 gives "a~2.tar.gz". A name without a
// dot, or starting with one (dot at 0), gets the suffix at its end: ".x" gives ".x~2".
QString LuArchiveImport::besideName(const QString &path, int n)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString rest = dot > 0 ? name.mid(dot) : QString();
    return info.path() + QLatin1Char('/') + stem + QStringLiteral("~%1").arg(n) + rest;
}

// The free-space query defaults to the real disk; setFreeSpace can replace it.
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
    // m_pending is null when run() never got as far as creating it; discardPending allows for
    // that.
    discardPending();
}

qint64 LuArchiveImport::freeSpaceOf(const QString &folder)
{
    const QStorageInfo storage(folder);
    // -1 for an invalid or unready volume; runSteps takes that as unknown and skips the space
    // check.
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

bool LuArchiveImport::isProtected(const QString &archiveRoot, const QString &relativePath)
{
    // Reads the whole import log on every call.
    return isProtected(archiveRoot, relativePath, LuImportLog::read(archiveRoot));
}

bool LuArchiveImport::isProtected(const QString &archiveRoot, const QString &relativePath,
                                  const QHash<QString, LuImportLog::Entry> &log)
{
    // Either mark is enough: a read-only file on disk answers without consulting the log, which
    // covers disks that keep the flag only in the log.
    if (LuCardScan::isReadOnlyFile(archiveRoot + QLatin1Char('/') + relativePath))
        return true;
    const auto it = log.constFind(relativePath);
    return it != log.cend() && it->isProtected;
}

void LuArchiveImport::stop(Status status, const QString &message)
{
    // The first stop wins: a later SomeFailed or a cascade after a cancel cannot overwrite the
    // cause already set or its message.
    if (m_status != Ok)
        return;
    m_status = status;
    m_message = message;
    qCWarning(lcArchive).noquote() << message;
}

void LuArchiveImport::advance(qint64 bytesOfFile, bool force)
{
    // Bytes of the files already taken plus what the current file has read so far: 500 MB taken
    // and 20 MB into the next gives 520 MB. Emission is throttled by the rate unless forced.
    m_progress.bytesDone = m_bytesRead + bytesOfFile;
    if (!m_rate.due(force))
        return;
    m_progress.bytesPerSecond = m_rate.bytesPerSecond(m_progress.bytesDone);
    m_progress.secondsLeft = m_rate.secondsLeft(m_progress.bytesDone, m_progress.bytesTotal);
    emit progress(m_progress);
}

bool LuArchiveImport::plan(QVector<Planned> *planned)
{
    const LuCardScan::Result scan = LuCardScan::scan(m_request.sources, m_request.archive);
    // Only the first missing source is named, and nothing is planned.
    if (!scan.missingSources.isEmpty()) {
        stop(SourceMissing, QStringLiteral("%1: no such file or folder.").arg(scan.missingSources.first()));
        return false;
    }
    m_summary.exportsLeftOut = scan.exports;
    m_summary.leftBehind = scan.leftBehind;
    for (const QString &folder : scan.exports)
        qCInfo(lcArchive).noquote() << folder << "holds an evidence export: left out";
    for (const LuCardScan::LeftBehind &left : scan.leftBehind)
        qCInfo(lcArchive).noquote() << left.path << "left behind:" << left.reason;
    // Track files count with the recordings.
    for (const LuCardScan::Item &item : scan.items) {
        switch (item.kind) {
        case LuCardScan::Recording:
        case LuCardScan::TrackFile:
            ++m_summary.recordings;
            break;
        case LuCardScan::Photo:
            ++m_summary.photos;
            break;
        case LuCardScan::CameraFile:
            ++m_summary.cameraFiles;
            break;
        }
    }
    // The log must be opened before chooseCameras, which reads m_log->entries(), and before the
    // plan, which compares against it.
    m_log.reset(new LuImportLog(m_request.archive));
    *planned = LuArchiveImportPlan::make(scan.items, m_request.archive, chooseCameras(scan.items), m_log->entries());
    return true;
}

// Volumes are asked of the system only when setVolumes gave none. The choices are kept for
// rememberCameras. The summary lists only sources given a non-empty camera, sorted by source path.
QHash<QString, QString> LuArchiveImport::chooseCameras(const QVector<LuCardScan::Item> &items)
{
    if (!m_volumesGiven)
        m_volumes = LuRemovableVolumes::mounted();
    m_cameraChoices = LuCameraNames::choose(items, m_request.camera, m_request.archive, m_log->entries(), m_volumes);
    for (auto it = m_cameraChoices.cbegin(); it != m_cameraChoices.cend(); ++it) {
        if (it->camera.isEmpty())
            continue;
        m_summary.cameras.append({it.key(), it->camera, it->reason});
        qCInfo(lcArchive).noquote() << it.key() << "goes to the camera folder" << it->camera << "reason" << it->reason;
    }
    std::sort(m_summary.cameras.begin(), m_summary.cameras.end(),
              [](const Camera &a, const Camera &b) { return a.source < b.source; });
    return LuCameraNames::foldersOf(m_cameraChoices);
}

// A card's name, kept for the next import of that card on any machine.
void LuArchiveImport::rememberCameras()
{
    // A choice without a camera or without a volume UUID is not remembered. A failure only warns,
    // and the import goes on.
    for (const LuCameraNames::Choice &c : qAsConst(m_cameraChoices)) {
        if (c.camera.isEmpty() || c.uuid.isEmpty())
            continue;
        QString why;
        if (!LuCameraNames::remember(m_request.archive, {c.uuid, c.camera, c.label, QDateTime::currentDateTimeUtc()},
                                     &why))
            qCWarning(lcArchive).noquote() << "the camera's name is not remembered:" << why;
    }
}

void LuArchiveImport::sweepTemporaries(const QString &folder)
{
    // Sweeps a folder once per run: importOne calls this before every write, so the first visit
    // comes before this run has written there, and later visits leave this run's own copies alone.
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
    // A failed unlink does not stop the import: it counts in notDeleted and adds the system's
    // reason to the report.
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

void LuArchiveImport::record(const QString &path, const QByteArray &digest, bool isProtected, const QString &source,
                             const QString &damagedCopy)
{
    struct stat st;
    // The log holds the archive copy's own size and mtime, read back here. When stat fails, no
    // line is written.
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
    e.damagedCopy = damagedCopy;
    m_log->append(e);
}

void LuArchiveImport::report(FileReport report, FileResult result)
{
    report.result = result;
    // Only these four results can delete the source or count as protected. copied also counts
    // beside and replaced copies, and Changed counts as failed.
    const bool verified = result == Copied || result == CopiedBeside || result == Replaced || result == AlreadyThere;
    switch (result) {
    case Copied:
        ++m_summary.copied;
        break;
    case CopiedBeside:
        ++m_summary.copied;
        ++m_summary.copiedBeside;
        break;
    case Replaced:
        ++m_summary.copied;
        ++m_summary.replaced;
        break;
    case AlreadyThere:
        ++m_summary.alreadyThere;
        break;
    case Changed:
    case Failed:
        ++m_summary.failed;
        break;
    case LetGo:
        ++m_summary.letGo;
        break;
    }
    if (verified && report.isProtected)
        ++m_summary.protectedFiles;
    if (verified && m_request.deleteVerified)
        deleteFromSource(&report);
    ++m_progress.filesDone;
    m_files << report;
    emit fileDone(report);
    // Forced, so every finished file emits a progress update.
    advance(0, true);
}

void LuArchiveImport::discardPending()
{
    // m_pending is null before runSteps creates it.
    if (m_pending)
        m_pending->discard();
}

void LuArchiveImport::stopOn(const LuVerifiedCopy::Outcome &outcome, const QString &relativePath)
{
    switch (outcome.result) {
    case LuVerifiedCopy::Cancelled:
        stop(Cancelled, QLatin1String(kCancelled));
        break;
    case LuVerifiedCopy::DiskFull:
        stop(DiskFull, QStringLiteral("The archive's disk is full: %1 was not imported and its partial copy was "
                                      "removed. The import stopped; the files verified so far stay in the archive.")
                           .arg(relativePath));
        break;
    default:
        // Any other copy failure is treated as the archive not being writable, with the copy's own
        // message.
        stop(ArchiveNotWritable, QStringLiteral("The archive cannot be written: %1 The import stopped; the files "
                                                "verified so far stay in the archive.")
                                     .arg(outcome.message));
        break;
    }
}

// False when the import must stop. The written files checked and in place
// are recorded and reported, in the order they were taken.
bool LuArchiveImport::finishPending(int keep)
{
    // keep is how many written files may stay unsettled; 0 settles them all, as done before any
    // immediate report and at the end.
    const LuPendingCopies::Batch batch = m_pending->finish(keep, &m_cancel);
    for (const LuPendingCopies::Settled &settled : batch.settled) {
        const LuPendingCopies::File &p = settled.file;
        const LuVerifiedCopy::Outcome &outcome = settled.outcome;
        FileReport fileReport = p.report;
        // Outcomes other than these three produce no report here; when the batch stopped, its
        // cause becomes the status below.
        if (outcome.result == LuVerifiedCopy::Copied) {
            fileReport.archivePath = QDir(m_request.archive).relativeFilePath(outcome.finalPath);
            fileReport.sha256 = outcome.sha256;
            m_summary.bytesCopied += outcome.size;
            record(outcome.finalPath, outcome.sha256, p.item.isProtected, p.item.relativePath, fileReport.damagedCopy);
            fileReport.restored = p.restoring;
            if (p.restoring)
                ++m_summary.restored;
            // Replacing takes precedence over beside: a damaged copy found at a beside name is
            // reported as Replaced.
            report(fileReport, p.replacing ? Replaced : p.beside ? CopiedBeside : Copied);
        } else if (outcome.result == LuVerifiedCopy::ReadBackDiffers ||
                   outcome.result == LuVerifiedCopy::TargetExists) {
            fileReport.message =
                fileReport.message.isEmpty() ? outcome.message : fileReport.message + QLatin1Char(' ') + outcome.message;
            report(fileReport, Failed);
        }
    }
    if (batch.stopped) {
        // What is still queued after the stopping file is dropped unverified.
        discardPending();
        stopOn(batch.stoppedBy, batch.stoppedAt);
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
    fileReport.kind = item.kind;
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
        // A file counts as read even when it fails or is skipped, so bytesDone reaches bytesTotal.
        m_bytesRead += item.size;
        if (!finishPending(0))
            return false;
        report(fileReport, result);
        return true;
    };

    const QString finalPath = archive + QLatin1Char('/') + p.relativePath;
    // The same name twice in one run (two cards): the first must be in place
    // before the second looks.
    if (m_pending->holds(finalPath) && !finishPending(0))
        return false;
    const QString folder = QFileInfo(finalPath).path();
    if (!QDir().mkpath(folder)) {
        // Files written before are settled and kept before the stop.
        finishPending(0);
        stop(ArchiveNotWritable, QStringLiteral("The folder %1 cannot be made in the archive.").arg(folder));
        return false;
    }
    sweepTemporaries(folder);

    // Same name taken (LuArchiveImportMatch): another file is kept, and this
    // one goes in beside it; a damaged copy is replaced.
    QByteArray cardDigest;
    QString target = finalPath;
    LuArchiveImportMatch::Look look;
    // n starts at 2, so the first beside name is "~2". If clip.mp4 and then clip~2.mp4 each hold
    // another file, the loop tries clip~3.mp4. Free or Damaged leaves the loop to write; Same
    // reports at once.
    for (int n = 2;; ++n) {
        look = LuArchiveImportMatch::lookAt({item.path, item.size, item.modified.toMSecsSinceEpoch()}, target, QDir(archive).relativeFilePath(target),
                                            *m_log, &cardDigest, &m_cancel, [&](qint64 b) { advance(b, false); });
        if (look.verdict == LuArchiveImportMatch::Cancelled) {
            discardPending();
            stop(Cancelled, QLatin1String(kCancelled));
            return false;
        }
        if (look.verdict == LuArchiveImportMatch::CardUnreadable) {
            // When lookAt leaves no errno, the file's absence stands in for ENOENT.
            if (stopIfGone(item, QFileInfo::exists(item.path) ? 0 : ENOENT, look.error))
                return false;
            note(look.error);
            return reportNow(Failed);
        }
        if (!look.note.isEmpty())
            note(look.note);
        // Without withPruned, a file a prune let go is reported LetGo and neither copied nor
        // deleted.
        if (look.letGo && !m_request.withPruned) {
            note(QStringLiteral("Let go earlier by a prune (%1): left on the source, not copied again.")
                     .arg(look.prunedWhen));
            return reportNow(LetGo);
        }
        if (look.letGo)
            note(QStringLiteral("Let go earlier by a prune (%1): copied again, as asked.").arg(look.prunedWhen));
        if (look.verdict == LuArchiveImportMatch::Free || look.verdict == LuArchiveImportMatch::Damaged)
            break;
        if (look.verdict == LuArchiveImportMatch::Same) {
            const QString relative = QDir(archive).relativeFilePath(target);
            fileReport.archivePath = relative;
            fileReport.sha256 = cardDigest;
            // Zeroed, so a failed stat leaves defined size and mode values.
            struct stat st = {};
            ::stat(QFile::encodeName(target).constData(), &st);
            // The camera may have locked a recording after it was
            // archived: mark the archived copy now.
            const bool markNow = item.isProtected && !isProtected(archive, relative, m_log->entries());
            if (markNow)
                ::chmod(QFile::encodeName(target).constData(), st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
            // A line a prune marked while the file is here (put back from the
            // trash): the mark goes, or the file would count as gone.
            const auto logged = m_log->entries().constFind(relative);
            const bool markedGone = logged != m_log->entries().cend() && logged->pruned.isValid();
            // The line is rewritten when the log's verified digest for the current size and mtime
            // is not the card's, when the protection mark is new, or when a prune mark must go.
            if (m_log->verifiedDigest(relative, st.st_size, mtimeMsOf(st)) != cardDigest || markNow || markedGone)
                record(target, cardDigest, item.isProtected, item.relativePath);
            qCDebug(lcArchive) << "already in the archive:" << item.path << "as" << relative;
            return reportNow(AlreadyThere);
        }
        target = besideName(finalPath, n);
    }
    // Damaged writes over the target it was found at, so no beside note is added for it.
    const bool replacing = look.verdict == LuArchiveImportMatch::Damaged;
    if (target != finalPath && !replacing)
        note(QStringLiteral("Another file already has its name in the archive: kept, and this one copied beside "
                            "it as %1.")
                 .arg(QFileInfo(target).fileName()));

    LuVerifiedCopy::Options options;
    options.cancel = &m_cancel;
    options.progress = [&](qint64 bytes) { advance(bytes, false); };
    if (m_afterWrite)
        options.afterWrite = [&] { m_afterWrite(item.path); };
    // Protected recordings are written read-only.
    options.readOnly = item.isProtected;
    const LuVerifiedCopy::Outcome written = LuVerifiedCopy::write(item.path, target, options);
    switch (written.result) {
    case LuVerifiedCopy::Written:
        m_bytesRead += item.size;
        // Beside only when the name moved and nothing is replaced. It counts as restored when a
        // verified copy had gone and no prune let it go.
        m_pending->append({fileReport, item, written, finalPath, target != finalPath && !replacing, replacing,
                           look.gone && !look.letGo, look.expected, look.verifiedWhen});
        // With 63 kept after this append, at most kPendingFiles written files wait at once.
        return finishPending(kPendingFiles - 1);
    case LuVerifiedCopy::Cancelled:
        // On a cancel, written but unchecked copies are dropped, not kept.
        discardPending();
        stopOn(written, item.relativePath);
        return false;
    case LuVerifiedCopy::DiskFull:
    case LuVerifiedCopy::WriteFailed:
        // The files written before are whole: checked, they stay.
        finishPending(0);
        stopOn(written, item.relativePath);
        return false;
    case LuVerifiedCopy::SourceUnreadable:
        // An unreadable source either means the card is gone, which stops everything, or fails
        // just this file.
        if (stopIfGone(item, written.error, written.message))
            return false;
        note(written.message);
        return reportNow(Failed);
    case LuVerifiedCopy::SourceChanged:
        // Counted as failed in the summary, but reported as Changed.
        note(written.message);
        return reportNow(Changed);
    default:
        note(written.message);
        return reportNow(Failed);
    }
}

void LuArchiveImport::run()
{
    runSteps();
    // finished is emitted on every path, early stops included.
    emit finished(m_status, m_message);
}

void LuArchiveImport::runSteps()
{
    m_rate.start();
    if (m_request.sources.isEmpty() || m_request.archive.isEmpty()) {
        stop(BadRequest, QStringLiteral("An import needs at least one source and an archive folder."));
        return;
    }
    // Made absolute so relativeFilePath in record and importOne gives consistent log keys.
    m_request.archive = QFileInfo(m_request.archive).absoluteFilePath();
    // Created before any later return, so discardPending always finds it from here on.
    m_pending = std::make_unique<LuPendingCopies>(m_request.archive);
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
    // No camera folder's rename while files go in (LuCameraRename).
    const LuArchiveLock inUse(m_request.archive, LuArchiveLock::Shared);
    QVector<Planned> planned;
    if (!plan(&planned))
        return;

    // What is still to copy: files not in the archive under their name with
    // their size, and not let go there by a prune. (A same-sized file with other content is found out later;
    // the disk is checked as the copy goes.)
    qint64 toCopy = 0;
    for (const Planned &p : qAsConst(planned)) {
        // bytesTotal counts every planned file, while toCopy leaves out files present with the
        // same size and files let go earlier. Three 100 MB files with one already there give 300
        // and 200 MB.
        m_progress.bytesTotal += p.item.size;
        const QFileInfo there(m_request.archive + QLatin1Char('/') + p.relativePath);
        const auto logged = m_log->entries().constFind(p.relativePath);
        if (!there.exists() && !m_request.withPruned && logged != m_log->entries().cend() &&
            LuArchiveImportMatch::letGoEarlier(*logged, p.item.size, p.item.modified.toMSecsSinceEpoch()))
            continue;
        if (!there.exists() || there.size() != p.item.size)
            toCopy += p.item.size;
    }
    m_progress.filesTotal = planned.size();
    m_summary.filesTotal = planned.size();
    // Unknown free space (-1) never refuses the import.
    const qint64 free = m_freeSpace ? m_freeSpace(m_request.archive) : -1;
    qCInfo(lcArchive) << planned.size() << "files," << toCopy << "bytes to copy," << free << "bytes free";
    if (free >= 0 && toCopy > free) {
        stop(NotEnoughSpace, QStringLiteral("Not enough free space in %1: %2 to copy, %3 free. Nothing was copied.")
                                 .arg(m_request.archive, megabytes(toCopy), megabytes(free)));
        return;
    }

    // Called after the space check, so a refused import remembers no camera names.
    rememberCameras();
    for (const Planned &p : qAsConst(planned)) {
        // A cancel is seen between files as well as inside a copy.
        if (m_cancel) {
            discardPending();
            stop(Cancelled, QLatin1String(kCancelled));
            break;
        }
        if (!importOne(p))
            break;
    }
    if (m_status == Ok)
        finishPending(0);
    discardPending();
    m_summary.seconds = m_rate.elapsedMs() / 1000.0;
    // Set only when nothing else stopped the run; failed includes files that changed.
    if (m_status == Ok && m_summary.failed > 0)
        stop(SomeFailed, QStringLiteral("%1 of %2 files were not imported (see above); the others are verified in "
                                        "the archive.")
                             .arg(m_summary.failed)
                             .arg(m_summary.filesTotal));
    // A final forced progress update carries the end totals.
    advance(0, true);
}
