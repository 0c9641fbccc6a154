#pragma once

#include <QFileInfo>
#include <QList>

class LuCatalogDatabase;
class LuCatalogWriter;
class LuTrackCache;
class QThreadPool;
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// Brings the library up to date with an archive folder: new and changed
// files (by size and modification time) are read, files gone are marked
// missing (and dropped by the next index), and the trips the grouping
// makes of the files present are written again where their files changed,
// newest first. Tracks come through the player's track cache, so a track
// cached once is never extracted again; those of a batch of trips are read
// side by side on a thread pool (the caller's thread among them).
//
// Every batch is one transaction: an index killed halfway leaves a library
// that is whole, and the next index goes on where it stopped. run() works
// on the calling thread with a connection of its own (a worker thread's,
// in the window); progress is told through a callback on that thread, and
// cancel() may be called from any thread.
class LuCatalogIndexer
{
public:
    enum Phase { Scanning, ReadingFiles, WritingTrips, Done };
    struct Progress {
        Phase phase = Scanning;
        int done = 0;
        int total = 0;
        QString file; // relative path, where one is being read
    };
    struct Result {
        bool ok = false;
        bool cancelled = false;
        QString error; // a sentence for the user
        bool damaged = false; // the library is damaged: offer a rebuild
        // None of the library's files is under the archive folder (an empty
        // folder, a disk or share not mounted, a typing slip): nothing was
        // marked missing or removed.
        bool archiveAbsent = false;
        QString folder; // the folder looked in (the camera's, when one was asked for)
        int known = 0; // the library's files (of the camera) before the index
        int files = 0; // present in the archive
        int added = 0;
        int changed = 0;
        int missing = 0; // newly marked missing
        int dropped = 0; // missing before, dropped now
        int copies = 0; // another copy of a recording the library has: left out
        int photos = 0; // present in the archive
        int photosAdded = 0; // new or changed
        int photosDropped = 0; // gone from the archive
        int tripsWritten = 0;
        int tripsRemoved = 0;
        int trips = 0; // in the library after the index
    };
    using ProgressCallback = std::function<void(const Progress &)>;
    // Whether an archived file is one the camera protected.
    using Protection = std::function<bool(const QString &relativePath, const QFileInfo &info)>;
    using LengthReader = std::function<std::optional<double>(const QString &path)>;

    LuCatalogIndexer(const QString &databasePath, const QString &archiveRoot);

    void setProgressCallback(ProgressCallback callback) { m_progress = std::move(callback); }
    // By default, what the import marked, or protectedByPath().
    void setProtection(Protection protection) { m_protection = std::move(protection); }
    // By default lengths come from the containers' headers.
    void setLengthReader(LengthReader reader) { m_lengthReader = std::move(reader); }
    // Transactions of this many files or trips.
    void setBatchSize(int files) { m_batch = files > 0 ? files : 1; }
    // Only the files of one camera (under the archive's folder of that name): two
    // machines importing two cameras' cards index their own at once.
    void setCamera(const QString &camera) { m_camera = camera; }
    // Even when none of the library's files is under the archive folder,
    // mark them missing and drop those missing before (the archive really
    // was emptied). Without it such an index changes nothing.
    void setPruneMissing(bool prune) { m_pruneMissing = prune; }
    // How long a server that cannot be reached is waited for at the start
    // (three minutes unless told).
    void setServerWait(int ms) { m_serverWaitMs = ms; }
    // The cache shared with the player's other readers of tracks; one of
    // the index's own unless told.
    void setTrackCache(LuTrackCache *cache) { m_tracks = cache; }
    // Where tracks are read: a pool shared with the player's other work, at
    // `priority`, as many at once as it has threads; unless told, a pool of
    // the index's own with jobs() threads.
    void setThreadPool(QThreadPool *pool, int priority = 0)
    {
        m_pool = pool;
        m_priority = priority;
    }
    // Tracks read at once by the index's own pool: one per core unless told.
    void setJobs(int jobs);
    int jobs() const { return m_jobs; }

    Result run();
    void cancel() { m_cancelled = true; }

    // Without setProtection(): what the import marked protected, or this.
    // A folder of the path named as cameras name their locked folders (Event, EMER, Lock,
    // RO, Protected, Parking, in any letter case), or a file without its
    // owner's write permission.
    static bool protectedByPath(const QString &relativePath, const QFileInfo &info);
    // The camera a file of the archive belongs to: the archive's first
    // folder (ARCHIVE/<camera>/<yyyy>/<MM>/<dd>/<name>); for a file at the
    // top (a folder of recordings no import laid out), the form of its name
    // as the import would name its camera ("yyyy_MMdd_HHmmss_MP4").
    static QString cameraOf(const QString &relativePath);
    // The path the grouping is given: the archive's date folders left out,
    // so that a drive across midnight stays one trip; a channel's folder in
    // the day stays, for the channel is read from it.
    static QString groupingPath(const QString &relativePath);
    // Whether an archive folder holding `found` (relative paths) is not the
    // archive of a library holding `known`: none of them is there.
    static bool archiveLooksAbsent(const QList<QString> &known, const QList<QString> &found);

private:
    void tell(Phase phase, int done, int total, const QString &file = QString());
    bool inScope(const QString &relativePath) const;
    // Runs `body` (in a write transaction when asked) until it passes, or
    // fails for good: on a server, a connection lost is made again and a
    // key another writer took first is read again.
    bool attempt(LuCatalogDatabase &db, LuCatalogWriter &writer, bool transaction, const std::function<bool()> &body);

    QString m_databasePath;
    QString m_root;
    QString m_camera;
    bool m_pruneMissing = false;
    qint64 m_serverWaitMs = 3 * 60 * 1000;
    ProgressCallback m_progress;
    Protection m_protection;
    LengthReader m_lengthReader;
    int m_batch = 200;
    LuTrackCache *m_tracks = nullptr;
    QThreadPool *m_pool = nullptr;
    int m_priority = 0;
    int m_jobs = 1;
    std::atomic<bool> m_cancelled{false};
};
