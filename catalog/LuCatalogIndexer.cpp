#include "LuCatalogIndexer.h"

#include "LuArchiveImport.h"
#include "LuArchiveLayout.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogLog.h"
#include "LuCatalogPhotos.h"
#include "LuCatalogSql.h"
#include "LuCatalogTripBuilder.h"
#include "LuCatalogWriter.h"
#include "LuImportLog.h"
#include "LuPoolLoop.h"
#include "LuMediaDuration.h"
#include "LuRecordingFolder.h"
#include "LuRecordingName.h"
#include "LuTrackCache.h"
#include "LuTripGrouper.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {
// A file as the library held it before this index.
struct Known {
    qint64 id = 0;
    qint64 size = 0;
    qint64 mtime = 0;
    bool missing = false;
};

// A file found in the archive now.
struct Found {
    QString relative;
    QString absolute;
    qint64 size = 0;
    qint64 mtime = 0;
    bool isProtected = false;
    QString hash; // as the import verified it, while the file is as it was
};

// How long a write keeps trying through lost connections and other
// writers' keys before the index gives up: a server restarted for an
// update is back within it.
constexpr qint64 kRetryMs = 3 * 60 * 1000;

qint64 newestKey(const QString &path, qint64 mtime)
{
    const LuRecordingName name(path);
    return name.hasStamp() ? name.stampSeconds() : mtime / 1000;
}

std::optional<QVector<LuGPSModel>> cachedTrack(LuTrackCache &cache, const LuCatalogTripBuilder::File &file,
                                               const QString &trackPath)
{
    const QString name = QFileInfo(file.absolutePath).fileName();
    const LuTrackCache::Track track = cache.load(file.absolutePath, name, trackPath);
    if (!track.loaded)
        return std::nullopt;
    return track.summary.samples();
}

using Tracks = QHash<qint64, std::optional<QVector<LuGPSModel>>>;

// The tracks of the lead files of these trips, read side by side: the lead's
// is the one a trip is built from unless it has none.
Tracks leadTracks(const QVector<const LuTrip *> &trips, const LuCatalogTripBuilder::FileOf &fileOf,
                  LuTrackCache &cache, QThreadPool &pool, int threads, int priority, const std::atomic<bool> &cancelled)
{
    QVector<const LuCatalogTripBuilder::File *> leads;
    QSet<qint64> seen;
    for (const LuTrip *trip : trips)
        for (const LuTrip::Recording &r : trip->recordings)
            if (const LuCatalogTripBuilder::File *f = fileOf(r.leadPath()))
                if (!seen.contains(f->id)) {
                    seen.insert(f->id);
                    leads.append(f);
                }
    // Where the cache keeps them, found here: the cache's folder is made on
    // the first ask.
    QStringList trackPaths;
    for (const LuCatalogTripBuilder::File *f : leads)
        trackPaths << LuTrackCache::trackPathFor(QFileInfo(f->absolutePath).fileName(), f->size);
    std::vector<std::optional<QVector<LuGPSModel>>> read(size_t(leads.size()));
    std::vector<char> done(size_t(leads.size()), 0); // one byte each: written by several threads
    LuPoolLoop::run(pool, threads, priority, leads.size(), [&](int i) {
        if (cancelled)
            return;
        read[size_t(i)] = cachedTrack(cache, *leads.at(i), trackPaths.at(i));
        done[size_t(i)] = 1;
    });
    Tracks tracks;
    for (int i = 0; i < leads.size(); ++i)
        if (done[size_t(i)])
            tracks.insert(leads.at(i)->id, read[size_t(i)]);
    return tracks;
}
}

void LuCatalogIndexer::setJobs(int jobs)
{
    m_jobs = jobs > 0 ? jobs : std::max(1, QThread::idealThreadCount());
}

LuCatalogIndexer::LuCatalogIndexer(const QString &databasePath, const QString &archiveRoot)
    : m_databasePath(databasePath)
    , m_root(QDir(archiveRoot).absolutePath())
    , m_lengthReader([](const QString &path) { return LuMediaDuration::seconds(path); })
{
    setJobs(0);
}

bool LuCatalogIndexer::protectedByPath(const QString &relativePath, const QFileInfo &info)
{
    static const QStringList locked{QStringLiteral("event"),     QStringLiteral("emer"),
                                    QStringLiteral("lock"),      QStringLiteral("ro"),
                                    QStringLiteral("protected"), QStringLiteral("parking")};
    QStringList folders = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!folders.isEmpty())
        folders.removeLast();
    for (const QString &folder : folders)
        if (locked.contains(folder.toLower()))
            return true;
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

QString LuCatalogIndexer::cameraOf(const QString &relativePath)
{
    const int slash = relativePath.indexOf(QLatin1Char('/'));
    return slash > 0 ? relativePath.left(slash) : LuArchiveLayout::cameraOf(relativePath);
}

QString LuCatalogIndexer::groupingPath(const QString &relativePath)
{
    const std::optional<LuArchiveLayout::Parsed> dated = LuArchiveLayout::parse(relativePath);
    if (!dated)
        return relativePath;
    return dated->camera + QLatin1Char('/') +
           (dated->channelFolder.isEmpty() ? QString() : dated->channelFolder + QLatin1Char('/')) + dated->fileName;
}

bool LuCatalogIndexer::attempt(LuCatalogDatabase &db, LuCatalogWriter &writer, bool transaction,
                               const std::function<bool()> &body)
{
    QElapsedTimer waited;
    waited.start();
    for (int tries = 1;; ++tries) {
        if (transaction) {
            if (writer.begin() && body() && writer.commit())
                return true;
            if (!db.connectionLost())
                writer.rollback();
        } else if (body()) {
            return true;
        }
        if (!db.lastFailureRetryable() || m_cancelled || waited.elapsed() > kRetryMs)
            return false;
        if (db.connectionLost()) {
            qCInfo(lcCatalog).noquote() << "lost the library's server; connecting again";
            const auto stop = [this] { return m_cancelled.load(); };
            if (!db.reconnect(int(std::max<qint64>(1000, kRetryMs - waited.elapsed())), stop) || !writer.prepare())
                return false;
        } else {
            // Another writer took a key first: its rows are there now.
            qCDebug(lcCatalog) << "transaction met another writer's; running it again";
            QThread::msleep(std::min(20 * tries, 500));
        }
    }
}

bool LuCatalogIndexer::archiveLooksAbsent(const QList<QString> &known, const QList<QString> &found)
{
    // An archive that lost some files is an archive; one where not a single
    // file the library knows is left is more likely not the archive at all.
    if (known.isEmpty())
        return false;
    const QSet<QString> present(found.cbegin(), found.cend());
    for (const QString &path : known)
        if (present.contains(path))
            return false;
    return true;
}

bool LuCatalogIndexer::inScope(const QString &relativePath) const
{
    // What was walked: the camera's folder, not the files at the top whose
    // name form gives the same camera.
    return m_camera.isEmpty() || relativePath.startsWith(m_camera + QLatin1Char('/'));
}

void LuCatalogIndexer::tell(Phase phase, int done, int total, const QString &file)
{
    if (m_progress)
        m_progress(Progress{phase, done, total, file});
}

LuCatalogIndexer::Result LuCatalogIndexer::run()
{
    Result result;
    const QFileInfo rootInfo(m_root);
    if (!rootInfo.isDir()) {
        result.error = QStringLiteral("The archive folder %1 does not exist.").arg(QDir::toNativeSeparators(m_root));
        return result;
    }
    LuCatalogDatabase db(m_databasePath);
    auto failed = [this, &db, &result]() {
        result.ok = false;
        // Stopped while it waited for the server: a stop, not a failure.
        result.cancelled = m_cancelled;
        result.damaged = db.status() == LuCatalogDatabase::Damaged;
        // The database's own words: "Cannot write" alone leaves the user
        // nothing to act on.
        result.error = !db.errorText().isEmpty() ? db.errorText()
            : db.lastFailure().isEmpty()
            ? QStringLiteral("Cannot write the library %1.").arg(db.shownName())
            : QStringLiteral("Cannot write the library %1: %2.").arg(db.shownName(), db.lastFailure());
        return result;
    };
    // A server restarted for an update, or not up yet after a power cut, is
    // waited for: the import before this index must not be in vain.
    QElapsedTimer waited;
    waited.start();
    for (int pause = 500; !db.open(); pause = std::min(pause * 2, 5000)) {
        if (db.status() != LuCatalogDatabase::Offline || m_cancelled || waited.elapsed() + pause > m_serverWaitMs)
            return failed();
        qCInfo(lcCatalog).noquote() << db.errorText() << "Trying again.";
        for (int slept = 0; slept < pause && !m_cancelled; slept += 100)
            QThread::msleep(100);
    }
    if (!db.writable()) {
        result.error = QStringLiteral("This account may only read the library %1: indexing needs an importer's.")
                           .arg(db.shownName());
        return result;
    }
    const QString connection = db.connectionName();
    LuCatalogWriter writer(db);

    // ---- what is there now, and what the library knew --------------------
    tell(Scanning, 0, 0);
    const QDir root(m_root);
    // Unless told otherwise: what the import marked (its log, the copy's
    // permission), and the camera's locked folders for files copied by hand.
    Protection protection = m_protection;
    const QHash<QString, LuImportLog::Entry> imported = LuImportLog::read(m_root);
    if (!protection)
        protection = [this, &imported](const QString &relative, const QFileInfo &info) {
            return LuArchiveImport::isProtected(m_root, relative, imported) || protectedByPath(relative, info);
        };
    QHash<QString, Found> found;
    const QString walked = m_camera.isEmpty() ? m_root : root.filePath(m_camera);
    const LuRecordingFolder::Walk walk = QFileInfo(walked).isDir() ? LuRecordingFolder::walk(walked)
                                                                   : LuRecordingFolder::Walk();
    QVector<LuCatalogPhotos::Found> photos;
    for (const QString &path : walk.others)
        if (LuCatalogPhotos::isPhoto(path)) {
            const QString relative = root.relativeFilePath(path);
            photos.append(LuCatalogPhotos::found(relative, QFileInfo(path), cameraOf(relative)));
        }
    for (const QString &path : walk.recordings) {
        const QFileInfo info(path);
        Found f;
        f.relative = root.relativeFilePath(path);
        f.absolute = info.absoluteFilePath();
        f.size = info.size();
        f.mtime = info.lastModified().toMSecsSinceEpoch();
        f.isProtected = protection(f.relative, info);
        const auto entry = imported.constFind(f.relative);
        if (entry != imported.cend() && entry->size == f.size && entry->mtimeMs == f.mtime)
            f.hash = QString::fromLatin1(entry->sha256.size() == 32 ? entry->sha256.toHex() : entry->sha256).toLower();
        found.insert(f.relative, f);
    }
    result.files = found.size();
    QHash<QString, Known> known;
    const bool read = attempt(db, writer, false, [&] {
        known.clear();
        QSqlQuery q(QSqlDatabase::database(connection, false));
        if (!LuCatalogSql::exec(db, q, LuCatalogSql::selectFiles()))
            return false;
        while (q.next())
            if (inScope(q.value(1).toString()))
                known.insert(q.value(1).toString(), Known{q.value(0).toLongLong(), q.value(2).toLongLong(),
                                                          q.value(3).toLongLong(), q.value(4).toBool()});
        return true;
    });
    if (!read)
        return failed();
    result.known = known.size();
    if (!m_pruneMissing && archiveLooksAbsent(known.keys(), found.keys())) {
        result.archiveAbsent = true;
        result.folder = walked;
        result.error = QStringLiteral("None of the %1 recordings the library %2 holds is under %3 (an empty folder, "
                                      "or a disk or share not mounted?): the library is left as it is.")
                           .arg(known.size())
                           .arg(db.shownName(), QDir::toNativeSeparators(walked));
        qCWarning(lcCatalog).noquote() << result.error;
        return result;
    }

    // ---- files gone: marked now, dropped when still gone next time ---------
    QVector<qint64> toMark, toDrop;
    for (auto k = known.cbegin(); k != known.cend(); ++k) {
        if (found.contains(k.key()))
            continue;
        (k->missing ? toDrop : toMark).append(k->id);
    }
    if (!toMark.isEmpty() || !toDrop.isEmpty()) {
        const bool written = attempt(db, writer, true, [&] {
            for (qint64 id : toMark)
                if (!writer.markMissing(id))
                    return false;
            for (qint64 id : toDrop)
                if (!writer.dropFile(id))
                    return false;
            return true;
        });
        if (!written)
            return failed();
        result.missing = toMark.size();
        result.dropped = toDrop.size();
    }

    // ---- new and changed files, newest first --------------------------------
    QVector<const Found *> toRead;
    QHash<const Found *, qint64> newest;
    for (const Found &f : found) {
        const auto k = known.constFind(f.relative);
        if (k == known.cend())
            ++result.added;
        else if (k->size != f.size || k->mtime != f.mtime || k->missing)
            ++result.changed;
        else
            continue;
        toRead.append(&f);
        newest.insert(&f, newestKey(f.relative, f.mtime));
    }
    std::sort(toRead.begin(), toRead.end(), [&newest](const Found *a, const Found *b) {
        const qint64 ka = newest.value(a), kb = newest.value(b);
        return ka != kb ? ka > kb : a->relative < b->relative;
    });
    for (int begin = 0; begin < toRead.size(); begin += m_batch) {
        if (m_cancelled) {
            result.cancelled = true;
            return result;
        }
        const int end = std::min<int>(toRead.size(), begin + m_batch);
        // Headers are read once, before the transaction, which may run again.
        QVector<LuCatalogWriter::FileRow> rows;
        for (int i = begin; i < end; ++i) {
            const Found &f = *toRead[i];
            tell(ReadingFiles, i, toRead.size(), f.relative);
            const LuRecordingName name(f.relative);
            LuCatalogWriter::FileRow row;
            row.path = f.relative;
            row.size = f.size;
            row.mtimeMs = f.mtime;
            row.hash = f.hash;
            row.camera = cameraOf(f.relative);
            row.channel = name.channel();
            if (name.hasStamp())
                row.startLocal = name.stampSeconds();
            row.length = m_lengthReader(f.absolute);
            row.isProtected = f.isProtected;
            rows.append(row);
        }
        int copies = 0;
        const bool written = attempt(db, writer, true, [&] {
            copies = 0;
            for (const LuCatalogWriter::FileRow &row : rows) {
                if (!row.hash.isEmpty()) {
                    bool ok = false;
                    const LuCatalogWriter::Copy other = writer.otherCopy(row.hash, row.path, &ok);
                    if (!ok)
                        return false;
                    // A recording moved: the row of its old place goes. A
                    // second copy of one present: the library keeps one.
                    if (other.id && other.missing && !writer.dropFile(other.id))
                        return false;
                    if (other.id && !other.missing) {
                        qCInfo(lcCatalog).noquote() << row.path << "is another copy of" << other.path << ": left out";
                        ++copies;
                        continue;
                    }
                }
                if (!writer.upsertFile(row))
                    return false;
            }
            return true;
        });
        if (!written)
            return failed();
        // A copy never gets a row, so it was counted as new.
        result.copies += copies;
        result.added -= copies;
    }
    tell(ReadingFiles, toRead.size(), toRead.size());

    // ---- the trips of the files present -------------------------------------
    QHash<QString, LuCatalogTripBuilder::File> files; // by grouping path
    QVector<LuTripGrouper::File> grouping;
    QVector<LuCatalogTripBuilder::File> present;
    const bool listed = attempt(db, writer, false, [&] {
        present.clear();
        QSqlQuery q(QSqlDatabase::database(connection, false));
        if (!LuCatalogSql::exec(db, q, LuCatalogSql::selectFiles()))
            return false;
        while (q.next()) {
            if (q.value(4).toBool() || !inScope(q.value(1).toString()))
                continue;
            LuCatalogTripBuilder::File f;
            f.id = q.value(0).toLongLong();
            f.relativePath = q.value(1).toString();
            f.absolutePath = root.filePath(f.relativePath);
            f.size = q.value(2).toLongLong();
            f.mtimeMs = q.value(3).toLongLong();
            if (!q.value(5).isNull())
                f.length = q.value(5).toDouble();
            f.isProtected = q.value(6).toBool();
            f.camera = cameraOf(f.relativePath);
            present.append(f);
        }
        return true;
    });
    if (!listed)
        return failed();
    {
        std::sort(present.begin(), present.end(),
                  [](const LuCatalogTripBuilder::File &a, const LuCatalogTripBuilder::File &b) {
                      return a.relativePath < b.relativePath;
                  });
        for (const LuCatalogTripBuilder::File &f : present) {
            QString key = groupingPath(f.relativePath);
            if (files.contains(key)) // one name in two day folders: kept apart
                key = f.relativePath;
            files.insert(key, f);
            grouping.append({key, f.length});
        }
    }
    const LuCatalogTripBuilder::FileOf fileOf = [&files](const QString &path) -> const LuCatalogTripBuilder::File * {
        const auto it = files.constFind(path);
        return it == files.cend() ? nullptr : &*it;
    };
    QVector<LuTrip> trips = LuTripGrouper::group(grouping);

    QHash<QString, QPair<qint64, QString>> stored; // key -> id, signature
    const bool signed_ = attempt(db, writer, false, [&] {
        stored.clear();
        QSqlQuery q(QSqlDatabase::database(connection, false));
        if (!LuCatalogSql::exec(db, q, LuCatalogSql::selectTripSignatures()))
            return false;
        // A trip's key ends in its first file's path: the trips of files
        // at the top whose name form gives the camera's name are not this
        // folder's.
        const QString under = QLatin1Char('|') + m_camera + QLatin1Char('/');
        while (q.next())
            if (m_camera.isEmpty() || (q.value(3).toString() == m_camera && q.value(1).toString().contains(under)))
                stored.insert(q.value(1).toString(), {q.value(0).toLongLong(), q.value(2).toString()});
        return true;
    });
    if (!signed_)
        return failed();
    QVector<int> toBuild;
    QSet<QString> kept;
    for (int t = 0; t < trips.size(); ++t) {
        const QString key = LuCatalogTripBuilder::key(trips[t], fileOf);
        const auto s = stored.constFind(key);
        if (s != stored.cend() && s->second == LuCatalogTripBuilder::signature(trips[t], fileOf))
            kept.insert(key);
        else
            toBuild.append(t);
    }
    // Trips whose files changed or went away go first: the library never
    // shows a trip made of files that are no longer so.
    QVector<qint64> stale;
    for (auto s = stored.cbegin(); s != stored.cend(); ++s)
        if (!kept.contains(s.key()))
            stale.append(s->first);
    if (!stale.isEmpty()) {
        const bool removed = attempt(db, writer, true, [&] {
            for (qint64 id : stale)
                if (!writer.removeTrip(id))
                    return false;
            return true;
        });
        if (!removed)
            return failed();
        result.tripsRemoved = stale.size();
    }

    std::sort(toBuild.begin(), toBuild.end(), [&trips](int a, int b) {
        const qint64 sa = trips[a].recordings.first().start, sb = trips[b].recordings.first().start;
        return sa != sb ? sa > sb : a < b;
    });
    const int tripBatch = std::max(1, m_batch / 10);
    LuTrackCache ownCache;
    LuTrackCache &cache = m_tracks ? *m_tracks : ownCache;
    QThreadPool ownPool;
    ownPool.setMaxThreadCount(m_jobs);
    QThreadPool &pool = m_pool ? *m_pool : ownPool;
    const int threads = m_pool ? m_pool->maxThreadCount() : m_jobs;
    for (int begin = 0; begin < toBuild.size(); begin += tripBatch) {
        if (m_cancelled) {
            result.cancelled = true;
            return result;
        }
        const int end = std::min<int>(toBuild.size(), begin + tripBatch);
        // Tracks are read (or extracted) before the write lock is taken, so
        // that another writer waits for SQL only.
        QVector<const LuTrip *> batch;
        for (int i = begin; i < end; ++i)
            batch.append(&trips[toBuild[i]]);
        const Tracks read = leadTracks(batch, fileOf, cache, pool, threads, m_priority, m_cancelled);
        if (m_cancelled) {
            result.cancelled = true;
            return result;
        }
        const LuCatalogTripBuilder::TrackOf trackOf = [&read, &cache](const LuCatalogTripBuilder::File &f) {
            const auto known = read.constFind(f.id);
            return known != read.cend()
                ? *known
                : cachedTrack(cache, f, LuTrackCache::trackPathFor(QFileInfo(f.absolutePath).fileName(), f.size));
        };
        QVector<LuCatalogTrip> built;
        for (int i = begin; i < end; ++i) {
            const LuTrip &trip = trips[toBuild[i]];
            const LuCatalogTripBuilder::File *first = fileOf(trip.recordings.first().leadPath());
            tell(WritingTrips, i, toBuild.size(), first ? first->relativePath : QString());
            built.append(LuCatalogTripBuilder::build(trip, fileOf, trackOf));
            if (m_cancelled)
                break;
        }
        const bool written = attempt(db, writer, true, [&] {
            for (const LuCatalogTrip &trip : built)
                if (!writer.writeTrip(trip))
                    return false;
            return true;
        });
        if (!written)
            return failed();
        result.tripsWritten += built.size();
    }
    tell(WritingTrips, toBuild.size(), toBuild.size());

    // ---- the photos, each with its drive -----------------------------------
    const bool photosWritten = attempt(db, writer, true, [&] {
        return LuCatalogPhotos::sync(db, photos, m_camera.isEmpty() ? QString() : m_camera + QLatin1Char('/'),
                                     &result.photosAdded, &result.photosDropped);
    });
    if (!photosWritten)
        return failed();
    result.photos = photos.size();

    // Where this machine mounts the archive is its own: on a server each
    // machine's index would write its own, so only a file keeps it.
    const bool marked = attempt(db, writer, true, [&] {
        return (db.isServer() || writer.setMeta(QStringLiteral("archive_root"), m_root))
               && writer.setMeta(QStringLiteral("indexed_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    });
    if (!marked)
        return failed();
    result.trips = trips.size();
    result.ok = true;
    tell(Done, 1, 1);
    qCDebug(lcCatalog) << "indexed" << m_root << result.files << "files," << result.tripsWritten << "trips written";
    return result;
}
