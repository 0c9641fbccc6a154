/*
 * Frees archive space by letting whole drives go under a rule of age and size. run checks that the
 * folder exists, finishes a pending camera rename, and brings the library up to date with the
 * indexer. It then reads the import log into m_log and the export manifests, and lists every drive
 * as a Candidate with its recordings, photos and track files. choose picks the drives that are too
 * old or needed to get under the size limit, keeping undated, protected, event-bearing and
 * exported ones. letGo logs each file as pruned, then trashes or deletes it, and dropFromLibrary
 * removes what went in one transaction. exported, protectedNow and letGo read m_log, so they
 * depend on run's order.
 */
#include "LuCatalogPrune.h"

#include "LuArchiveImport.h"
#include "LuCameraRename.h"
#include "LuCardScan.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogIndexer.h"
#include "LuCatalogLog.h"
#include "LuCatalogSql.h"
#include "LuCatalogWriter.h"
#include "LuDesktopTrash.h"
#include "LuImportLog.h"
#include "LuRecordingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

// Made absolute and clean so that paths built from it compare with the cleaned paths of manifests,
// and so that removeEmptyFolders' prefix test holds.
LuCatalogPrune::LuCatalogPrune(const QString &databasePath, const QString &archiveRoot)
    : m_databasePath(databasePath)
    , m_root(QDir::cleanPath(QFileInfo(archiveRoot).absoluteFilePath()))
{
}

// Adds up file sizes recursively; symbolic links are not followed, and hidden entries are not
// listed because QDir::Hidden is not asked for.
qint64 LuCatalogPrune::archiveBytes(const QString &archiveRoot)
{
    qint64 bytes = 0;
    const QFileInfoList entries =
        QDir(archiveRoot).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries)
        bytes += entry.isDir() ? archiveBytes(entry.filePath()) : entry.size();
    return bytes;
}

// What every evidence export found names as its originals: by the path it
// had when exported and by its digest, so that an archive mounted elsewhere
// since still keeps them. A manifest that cannot be read could name any
// file: nothing is let go then.
bool LuCatalogPrune::readExports(const QStringList &folders, Named *named, QString *error) const
{
    // Exports inside the archive itself, found by walking it.
    const LuRecordingFolder::Walk walk = LuRecordingFolder::walk(m_root);
    QStringList exports = walk.exports;
    // A manifest the walk could not take for an export's (cut short, say)
    // may be one all the same.
    for (const QString &file : walk.others)
        if (QFileInfo(file).fileName() == QLatin1String(LuRecordingFolder::ManifestName))
            exports << QFileInfo(file).absolutePath();
    // Folders the rule names besides: each is either an export itself or searched for the exports
    // under it.
    for (const QString &folder : folders)
        exports += LuRecordingFolder::isEvidenceExport(folder) ? QStringList{folder}
                                                                : LuRecordingFolder::walk(folder).exports;
    for (const QString &folder : qAsConst(exports)) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(LuRecordingFolder::ManifestName));
        // A manifest that cannot be opened or is larger than LargestManifest yields an empty
        // document, which fails the check below and stops the whole prune.
        const QJsonDocument document = file.open(QIODevice::ReadOnly) && file.size() <= LuRecordingFolder::LargestManifest
                                           ? QJsonDocument::fromJson(file.readAll())
                                           : QJsonDocument();
        if (!document.isObject() || !document.object().value(QLatin1String("originals")).isArray()) {
            *error = QStringLiteral("The evidence export %1 has a manifest that cannot be read: it might name any "
                                    "recording, so none was let go.")
                         .arg(QDir::toNativeSeparators(folder));
            return false;
        }
        for (const QJsonValue &value : document.object().value(QLatin1String("originals")).toArray()) {
            const QJsonObject original = value.toObject();
            const QString path = original.value(QLatin1String("path")).toString();
            // Cleaned so that it matches the cleaned absolute path exported() builds.
            if (!path.isEmpty())
                named->paths.insert(QDir::cleanPath(path));
            const QString digest = original.value(QLatin1String("sha256")).toString().toLower();
            // Only a digest of 64 characters, the length of a hex SHA-256, is kept; it is
            // lower-cased to match the log's digest, which is lower-cased too.
            if (digest.size() == 64)
                named->digests.insert(digest.toLatin1());
        }
    }
    return true;
}

// The track files a camera writes beside a recording under its name
// ("NAME.nmea", "NAME.MP4.gps"): they go with it.
QStringList LuCatalogPrune::trackFilesOf(const QString &relative) const
{
    const QFileInfo recording(m_root + QLatin1Char('/') + relative);
    // completeBaseName cuts only the last suffix, so for "REC_A.MP4" the stem is "REC_A", and both
    // "REC_A.nmea" and "REC_A.MP4.gps" match when their suffixes are track suffixes.
    const QString stem = recording.completeBaseName();
    const QString folder = QFileInfo(relative).path();
    QStringList tracks;
    // Hidden files are listed too, so a hidden track file beside the recording still goes with it.
    const QStringList names = recording.dir().entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString suffix = QFileInfo(name).suffix();
        if (name == recording.fileName() || !LuCardScan::isTrackFileSuffix(suffix))
            continue;
        if (name == stem + QLatin1Char('.') + suffix || name == recording.fileName() + QLatin1Char('.') + suffix)
            tracks << (folder == QLatin1String(".") ? name : folder + QLatin1Char('/') + name);
    }
    return tracks;
}

bool LuCatalogPrune::candidates(LuCatalogDatabase &db, QVector<Candidate> *found, QString *error) const
{
    QSqlQuery drives(QSqlDatabase::database(db.connectionName(), false));
    drives.setForwardOnly(true);
    if (!LuCatalogSql::exec(db, drives, LuCatalogSql::pruneDrives())) {
        *error = db.errorText().isEmpty() ? QStringLiteral("The library cannot be read: %1").arg(db.lastFailure())
                                          : db.errorText();
        return false;
    }
    while (drives.next()) {
        Candidate c;
        c.drive.tripId = drives.value(0).toLongLong();
        c.drive.camera = drives.value(1).toString();
        // A drive is dated only when both its start and its end are known; choose keeps every
        // undated drive.
        c.dated = !drives.value(2).isNull() && !drives.value(3).isNull();
        c.drive.startLocal = drives.value(2).toLongLong();
        c.drive.endLocal = drives.value(3).toLongLong();
        // The recorder's clock with its zone where a fix gave it; else read
        // as this computer's local time.
        const QDateTime clock = QDateTime::fromSecsSinceEpoch(c.drive.endLocal, Qt::UTC);
        // Without a zone, the end's wall-clock reading is taken as this machine's local time; with
        // one, the offset in column 4 is subtracted: an end reading of 12:00 with offset 3600
        // gives 11:00 UTC.
        c.endUtc = drives.value(4).isNull()
                       ? QDateTime(clock.date(), clock.time(), Qt::LocalTime).toSecsSinceEpoch()
                       : c.drive.endLocal - drives.value(4).toLongLong();
        c.isProtected = drives.value(5).toLongLong() != 0;
        c.events = drives.value(6).toInt();
        *found << c;
    }
    QSqlQuery files(QSqlDatabase::database(db.connectionName(), false));
    QSqlQuery photos(QSqlDatabase::database(db.connectionName(), false));
    for (Candidate &c : *found) {
        // The two queries are run again for each candidate with its trip bound.
        if (!LuCatalogSql::exec(db, files, LuCatalogSql::pruneFiles(), {{"trip", c.drive.tripId}})
            || !LuCatalogSql::exec(db, photos, LuCatalogSql::prunePhotos(), {{"trip", c.drive.tripId}})) {
            *error = QStringLiteral("The library cannot be read: %1").arg(db.lastFailure());
            return false;
        }
        QStringList tracks;
        while (files.next()) {
            const QString path = files.value(1).toString();
            // Any protected file makes the whole drive protected, even a file already gone.
            c.isProtected = c.isProtected || files.value(3).toLongLong() != 0;
            if (files.value(4).toLongLong() != 0)
                continue; // gone already: nothing to let go
            c.drive.files << path;
            tracks += trackFilesOf(path);
        }
        while (photos.next())
            c.drive.files << photos.value(1).toString();
        // Track files come after the recordings and photos in the drive's list.
        c.drive.files += tracks;
        for (const QString &path : qAsConst(c.drive.files))
            c.drive.bytes += QFileInfo(m_root + QLatin1Char('/') + path).size();
    }
    return true;
}

bool LuCatalogPrune::exported(const Drive &drive, const Named &named) const
{
    for (const QString &path : drive.files) {
        const QFileInfo info(m_root + QLatin1Char('/') + path);
        // A manifest may name the file by its cleaned absolute path, or by its canonical path with
        // links resolved, which is empty for a file that does not exist.
        if (named.paths.contains(QDir::cleanPath(info.absoluteFilePath()))
            || named.paths.contains(info.canonicalFilePath()))
            return true;
        const auto logged = m_log.constFind(path);
        // Otherwise it matches by the digest the import log recorded, so an archive mounted
        // elsewhere since still counts as exported.
        if (logged != m_log.cend() && named.digests.contains(logged->sha256.toLower()))
            return true;
    }
    return false;
}

// Asked again of the files themselves: the library may be a moment old, and
// a file made read-only or logged protected since must not go.
bool LuCatalogPrune::protectedNow(const Drive &drive) const
{
    for (const QString &path : drive.files) {
        const QFileInfo info(m_root + QLatin1Char('/') + path);
        // Protected if the import log marked it so, or by protectedByPath's folder names and write
        // permission.
        if (LuArchiveImport::isProtected(m_root, path, m_log) || LuCatalogIndexer::protectedByPath(path, info))
            return true;
    }
    return false;
}

void LuCatalogPrune::choose(const Rule &rule, QVector<Candidate> &found, const Named &named, Result *result) const
{
    // A rule may fix its own "now", so the age test gives the same answer on every run.
    const QDateTime now = rule.now.isValid() ? rule.now : QDateTime::currentDateTime();
    // With keepDays 30, cutoff is now minus 2,592,000 seconds; without keepDays the cutoff is
    // unused.
    const qint64 cutoff = rule.keepDays ? now.toSecsSinceEpoch() - qint64(*rule.keepDays) * 86400 : 0;
    // Starts as the whole archive's size and falls by each drive chosen, in the order pruneDrives
    // returned them.
    qint64 remaining = result->archiveBytes;
    for (Candidate &c : found) {
        if (!c.dated) {
            ++result->keptUndated;
            continue;
        }
        const bool old = rule.keepDays && c.endUtc < cutoff;
        // Judged against what is left at that moment: with 100 GB, a limit of 80 GB and 15 GB
        // drives, the first two are over (100, then 85) and the third is not (70).
        const bool over = rule.keepBytes && remaining > *rule.keepBytes;
        if (!old && !over)
            continue;
        // The reasons to keep are tried in this order, and a kept drive is counted under the first
        // that holds.
        if (c.isProtected || protectedNow(c.drive))
            ++result->keptProtected;
        else if (c.events > 0)
            ++result->keptEvents;
        else if (exported(c.drive, named))
            ++result->keptExported;
        else if (!c.drive.files.isEmpty()) {
            result->drives << c.drive;
            result->bytesFreed += c.drive.bytes;
            remaining -= c.drive.bytes;
        }
    }
    // False when the drives kept for their reasons leave the archive above the size limit.
    result->sizeReached = !rule.keepBytes || remaining <= *rule.keepBytes;
}

namespace {
// The folders a drive leaves empty (its day, month, year) go too; the
// archive's root and any folder still holding a file stay.
void removeEmptyFolders(const QString &root, QString folder)
{
    // QDir::rmdir removes only an empty folder, so the climb stops at the first folder that still
    // holds something, and the prefix test stops it before the root itself.
    while (folder.startsWith(root + QLatin1Char('/')) && QDir(root).rmdir(folder))
        folder = QFileInfo(folder).absolutePath();
}
}

void LuCatalogPrune::letGo(const Rule &rule, Result *result) const
{
    LuImportLog log(m_root);
    // Every file of this prune gets the same pruned time, in UTC.
    const QDateTime now = (rule.now.isValid() ? rule.now : QDateTime::currentDateTime()).toUTC();
    QSet<QString> gone;
    for (const Drive &drive : qAsConst(result->drives)) {
        for (const QString &path : drive.files) {
            const QString absolute = m_root + QLatin1Char('/') + path;
            // Said in the log before it goes: a prune stopped halfway
            // leaves no file the check would call missing.
            const auto logged = m_log.constFind(path);
            // Only files the import log knows get a pruned entry; a track file or photo without
            // one goes unlogged.
            if (logged != m_log.cend()) {
                LuImportLog::Entry entry = *logged;
                entry.pruned = now;
                log.append(entry);
            }
            QString error;
            bool done = false;
            // deleteFiles removes the file for good; otherwise it goes to the desktop trash.
            if (rule.deleteFiles) {
                QFile file(absolute);
                done = file.remove();
                error = file.errorString();
            } else {
                done = LuDesktopTrash::moveToTrash(absolute, &error);
            }
            // A file that could not go stays out of gone, so its row stays in the library.
            if (!done) {
                result->failed << QStringLiteral("%1: %2").arg(path, error);
                continue;
            }
            qCInfo(lcCatalog).noquote() << (rule.deleteFiles ? "deleted" : "moved to the trash") << absolute;
            gone.insert(path);
            // Tried after each file, so a day folder goes as soon as its last file has gone.
            removeEmptyFolders(m_root, QFileInfo(absolute).absolutePath());
        }
    }
    QString error;
    // The library is updated even when some files failed, though only for the paths that went.
    if (!dropFromLibrary(result->drives, gone, &error)) {
        result->error = error;
        return;
    }
    result->ok = result->failed.isEmpty();
    if (!result->ok)
        result->error = QStringLiteral("%1 files could not be let go: they stay in the archive and the library.")
                            .arg(result->failed.size());
}

bool LuCatalogPrune::dropFromLibrary(const QVector<Drive> &drives, const QSet<QString> &gone, QString *error) const
{
    // A connection of its own: run closed its connection before the files were touched.
    LuCatalogDatabase db(m_databasePath);
    if (!db.open(false)) {
        *error = db.errorText();
        return false;
    }
    LuCatalogWriter writer(db);
    QSqlQuery files(QSqlDatabase::database(db.connectionName(), false));
    QSqlQuery photos(QSqlDatabase::database(db.connectionName(), false));
    QSqlQuery drop(QSqlDatabase::database(db.connectionName(), false));
    // One transaction for every drive; any failing statement ends the loop and rolls all of it
    // back.
    bool ok = writer.begin();
    for (const Drive &drive : drives) {
        if (!ok)
            break;
        ok = LuCatalogSql::exec(db, files, LuCatalogSql::pruneFiles(), {{"trip", drive.tripId}})
             && LuCatalogSql::exec(db, photos, LuCatalogSql::prunePhotos(), {{"trip", drive.tripId}});
        QVector<qint64> fileIds, photoIds;
        bool whole = true;
        while (ok && files.next()) {
            // A file counts as still there only when the library has it present and it did not go
            // now; every other file's row is dropped.
            const bool there = files.value(4).toLongLong() == 0 && !gone.contains(files.value(1).toString());
            // The trip itself is removed only when none of its files is left: if one file failed,
            // the trip stays with that file.
            whole = whole && !there;
            if (!there)
                fileIds << files.value(0).toLongLong();
        }
        while (ok && photos.next())
            if (gone.contains(photos.value(1).toString()))
                photoIds << photos.value(0).toLongLong();
        if (ok && whole)
            ok = writer.removeTrip(drive.tripId);
        for (const qint64 id : qAsConst(fileIds))
            ok = ok && writer.dropFile(id);
        for (const qint64 id : qAsConst(photoIds))
            ok = ok && LuCatalogSql::exec(db, drop, LuCatalogSql::dropPhoto(), {{"id", id}});
    }
    if (ok && writer.commit())
        return true;
    // The rollback leaves every row as it was, although the files are already gone.
    writer.rollback();
    *error = QStringLiteral("The files went, but the library could not be written (%1): the next index drops them.")
                 .arg(db.lastFailure().isEmpty() ? db.errorText() : db.lastFailure());
    return false;
}

LuCatalogPrune::Result LuCatalogPrune::run(const Rule &rule)
{
    Result result;
    // Nothing is looked at or chosen when the folder is not there, so an unmounted disk cannot
    // read as an empty archive.
    if (!QFileInfo(m_root).isDir()) {
        result.error = QStringLiteral("The archive folder %1 does not exist (is its disk mounted?).")
                           .arg(QDir::toNativeSeparators(m_root));
        return result;
    }
    // A camera folder's rename a killed program left is finished first: the
    // index would take its files for gone.
    const LuCameraRename::Result earlier = LuCameraRename::recoverBefore(m_root);
    // A rename left with only the library still to update does not stop the prune; the index below
    // runs next.
    if (!earlier.ok && !earlier.libraryPending) {
        result.error = earlier.error;
        return result;
    }
    // The rule must see every drive with its events: the library first.
    LuCatalogIndexer indexer(m_databasePath, m_root);
    const LuCatalogIndexer::Result indexed = indexer.run();
    // An archive that looks absent stops the prune too, for its drives would all seem gone.
    if (!indexed.ok || indexed.archiveAbsent) {
        result.error = indexed.error.isEmpty() ? QStringLiteral("The library could not be brought up to date.")
                                               : indexed.error;
        return result;
    }
    // Read after the index, and kept for exported, protectedNow and letGo.
    m_log = LuImportLog::read(m_root);
    Named named;
    QVector<Candidate> found;
    LuCatalogDatabase db(m_databasePath);
    if (!db.open(false)) {
        result.error = db.errorText();
        return result;
    }
    if (!readExports(rule.exportFolders, &named, &result.error) || !candidates(db, &found, &result.error))
        return result;
    // Closed before the disk is walked and files go; dropFromLibrary opens its own.
    db.close();
    result.archiveBytes = archiveBytes(m_root);
    choose(rule, found, named, &result);
    // A dry run reports the chosen drives and their bytes without removing anything; with none
    // chosen there is nothing to do either.
    if (rule.dryRun || result.drives.isEmpty()) {
        result.ok = true;
        return result;
    }
    letGo(rule, &result);
    return result;
}
