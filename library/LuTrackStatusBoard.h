#pragma once

#include "LuTrackStatus.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>
#include <memory>

class LuTrackCache;

// The track status of every recording the list shows, by file path: what is
// known at once (a status cached with the track, a file that is gone) comes
// back from status() directly; the rest is read in the background, on the
// pool shared with the window's own requests for tracks but behind them
// (LuTrackCache::BackgroundPriority), and announced by statusChanged().
// Keyed by path, not by row, so that any arrangement of the list can ask
// for it.
//
// Reading a track may extract it from the video (the track then sits in the
// cache for the player): the files a trip needs next go first (prefer), and
// those no longer in the list are dropped before they are read (retain).
class LuTrackStatusBoard : public QObject
{
    Q_OBJECT

public:
    explicit LuTrackStatusBoard(QObject *parent = nullptr);
    // Drops the recordings not read yet and waits for those being read.
    ~LuTrackStatusBoard() override;

    // Drops the recordings not read yet, waits for those being read, and
    // reads no more: before the cache or the pool it was given goes.
    void stop();
    // Reads through this cache on this pool (both outlive the board), as
    // many at once as the pool has threads but one; until told, through a
    // cache and a pool of one thread of its own.
    void setTrackReading(LuTrackCache &cache, QThreadPool &pool);

    // Pending while the recording is being read.
    LuTrackStatus status(const QString &filePath);
    // Only what status() has found so far: no look at the disk, no read
    // queued, so that whole lists can be summarised at once.
    LuTrackStatus knownStatus(const QString &filePath) const { return m_known.value(filePath); }
    // Reads these next, in this order, before anything asked earlier.
    void prefer(const QStringList &filePaths);
    // Forgets the recordings waiting to be read that are not among these.
    void retain(const QSet<QString> &filePaths);
    // Recordings waiting to be read, the one being read included.
    int pending() const;

signals:
    void statusChanged(const QString &filePath, const LuTrackStatus &status);

private:
    void startReaders();
    void readOne();

    QHash<QString, LuTrackStatus> m_known;
    // Shared with the readers, and kept by them to their last unlock.
    struct Sync {
        QMutex lock;
        QWaitCondition readerDone;
        bool gone = false; // a read the pool starts later does nothing
        int running = 0;
    };
    const std::shared_ptr<Sync> m_sync = std::make_shared<Sync>();
    std::deque<QString> m_queue;
    QSet<QString> m_waiting; // queued or being read
    int m_readers = 0; // reads started on the pool and not finished
    bool m_stopping = false;
    LuTrackCache *m_cache;
    QThreadPool *m_pool;
    std::unique_ptr<LuTrackCache> m_ownCache;
    std::unique_ptr<QThreadPool> m_ownPool;
};
