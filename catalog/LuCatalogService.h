#pragma once

#include "LuCatalogIndexer.h"
#include "LuCatalogQuery.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;

// The library for a program with a window, which must never wait for it:
// the questions run on one worker thread and the index on another, each
// with a connection of its own (WAL lets the one read while the other
// writes), and the answers come back as signals on the caller's thread.
// Every question carries a number that its answer repeats, so that a view
// takes only the answer to what it asked last.
//
// A library on a server may be lost and found again: the questions' thread
// then tries to connect again by itself, fails questions at once meanwhile,
// and says when it is back. It also tells when another process changed the
// trips: on a server through its notifications, on a file (or a server
// that takes no listeners) by a cheap look every few seconds.
class LuCatalogConnection;
class LuTrackCache;
class QThreadPool;

class LuCatalogService : public QObject
{
    Q_OBJECT

public:
    // `location`: a library file's path, or a server's name (see
    // LuCatalogServer).
    explicit LuCatalogService(const QString &location, QObject *parent = nullptr);
    // Stops an index at its next file and waits for both threads.
    ~LuCatalogService() override;

    const QString &databasePath() const { return m_path; }
    bool isServer() const { return m_server; }

    // Where this machine finds the archive's files. The library keeps
    // their paths relative to the archive: a server's is shared by machines
    // that mount the archive in different places, and a file's may have
    // been indexed from a folder that is no longer there.
    void setArchiveFolder(const QString &folder);
    // The track cache and the thread pool the player's other readers of
    // tracks share: the index reads new recordings' tracks through them, at
    // `priority` in the pool's queue (below a window's own requests), so
    // that a track read once is read for all and the cores are shared, not
    // counted twice. Unless told, the index has a cache and a pool of its
    // own. Both must outlive the service's index: a service that reads
    // through them waits for its index (cancelled) when retired.
    void setTrackReading(LuTrackCache *cache, QThreadPool *pool, int priority);

    // Opens (creates, migrates) the library; opened() tells how it went.
    void open();
    // Whether this account may write the library, as the last open or
    // reconnection found; true until one is known.
    bool writable() const { return m_writable; }
    // The connection is lost and being made again.
    bool offline() const { return m_offline; }

    // Brings the library up to date with the archive folder; a second call
    // while one runs is kept and runs after it. False (nothing started) on
    // a library this account may only read.
    bool index(const QString &archiveRoot);
    // Moves a damaged library aside and indexes the archive into a new one.
    bool rebuild(const QString &archiveRoot);
    void cancelIndex();
    bool indexing() const { return m_indexing; }
    // Renames a camera folder of the archive and the library with it
    // (LuCameraRename), on the index's thread, after the index running
    // now; cameraRenamed() tells how it went. False (nothing started) on a
    // library this account may only read.
    bool renameCamera(const QString &archiveRoot, const QString &from, const QString &to);

    int askDrives(const LuCatalogQuery::Filter &filter);
    // At most `maxDrives` routes, their points `simplifyMetres` apart: a map
    // of a whole country needs no point every metre.
    int askRoutes(const LuCatalogTrip::Box &box, const LuCatalogQuery::Filter &filter, double simplifyMetres = 20.0,
                  int maxDrives = 1000);
    // The first `limit` drives through the place (all for 0); the answer
    // tells how many there are in all.
    int askNear(const LuCatalogQuery::Place &place, const LuCatalogQuery::Filter &filter, int limit = 0);
    // The files of a trip, every channel, as paths on this machine.
    int askTripFiles(qint64 tripId);

    // How often a lost server is tried again, and how often a library that
    // sends no notifications is looked at; tests shorten them.
    void setRetryInterval(int ms);
    void setPollInterval(int ms);

    // For a window that switches libraries: stops the index, lets both
    // threads end without waiting for them (unless the index reads through
    // a shared cache and pool: then for the index's thread), and deletes
    // the service once they have (or with the application). No signal
    // comes from it after this.
    void retire();

signals:
    // `ok` false: `message` says why, in a sentence; `damaged`: a rebuild
    // from the archive can mend it.
    void opened(bool ok, const QString &message, bool damaged);
    void indexProgress(const LuCatalogIndexer::Progress &progress);
    void indexed(const LuCatalogIndexer::Result &result);
    // `to` as made a folder name; `message`: why not, when `ok` is false.
    void cameraRenamed(bool ok, const QString &from, const QString &to, const QString &message);
    void drivesAnswered(int request, const QVector<LuCatalogQuery::Day> &days);
    void routesAnswered(int request, const QVector<LuCatalogQuery::Route> &routes);
    void nearAnswered(int request, const QVector<LuCatalogQuery::Moment> &moments, qint64 total);
    void tripFilesAnswered(int request, qint64 tripId, const QStringList &paths);
    // A question failed: the library went bad under it, is not open, or is
    // offline (then wentOffline() came first).
    void questionFailed(int request, const QString &message, bool damaged);
    // The server cannot be reached (again `message` when the reason
    // changes); the service keeps trying.
    void wentOffline(const QString &message);
    // Connected again: questions are answered again.
    void backOnline();
    // Another process changed the trips: at most once a second. What this
    // service's own index changes is told by indexed().
    void changed();

private:
    // What the questions' thread reports comes through its connection.
    friend class LuCatalogConnection;
    template <typename Result, typename Question, typename Answer>
    int ask(Question question, Answer answer);
    void runIndex(const QString &archiveRoot, bool rebuild);
    // Runs `work` on the index's thread, after what is queued there.
    void onIndexThread(std::function<void()> work);
    void startNextIndex();
    // What the questions' thread reports.
    void openedAs(bool ok, const QString &message, bool damaged, bool writable);
    void noteOffline(const QString &message);
    void cameBack(bool writable);
    void noteChanged();

    QString m_path;
    bool m_server = false;
    QString m_archiveFolder;
    QThread *m_questions;
    QThread *m_indexThread;
    LuCatalogConnection *m_reader;
    int m_lastRequest = 0;
    bool m_writable = true;
    bool m_offline = false;
    bool m_retired = false;
    bool m_indexing = false;
    QString m_pendingIndex; // an archive waiting for the index running now
    bool m_pendingRebuild = false;
    std::shared_ptr<LuCatalogIndexer> m_indexer;
    LuTrackCache *m_tracks = nullptr;
    QThreadPool *m_trackPool = nullptr;
    int m_trackPriority = 0;
};

Q_DECLARE_METATYPE(LuCatalogIndexer::Progress)
Q_DECLARE_METATYPE(LuCatalogIndexer::Result)
Q_DECLARE_METATYPE(QVector<LuCatalogQuery::Day>)
Q_DECLARE_METATYPE(QVector<LuCatalogQuery::Route>)
Q_DECLARE_METATYPE(QVector<LuCatalogQuery::Moment>)
