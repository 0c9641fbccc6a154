#pragma once

#include "LuTrackStatus.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <deque>

// The track status of every recording the list shows, by file path: what is
// known at once (a status cached with the track, a file that is gone) comes
// back from status() directly; the rest is read on a background thread, one
// recording after the other, and announced by statusChanged(). Keyed by
// path, not by row, so that any arrangement of the list can ask for it.
//
// Reading a track may extract it from the video (the track then sits in the
// cache for the player): the files a trip needs next go first (prefer), and
// those no longer in the list are dropped before they are read (retain).
class LuTrackStatusBoard : public QObject
{
    Q_OBJECT

public:
    explicit LuTrackStatusBoard(QObject *parent = nullptr);
    // Drops the recordings not read yet and waits for the one being read.
    ~LuTrackStatusBoard() override;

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
    void startReader();
    void readQueue();

    QHash<QString, LuTrackStatus> m_known;
    // Shared with the reader thread.
    mutable QMutex m_lock;
    std::deque<QString> m_queue;
    QSet<QString> m_waiting; // queued or being read
    bool m_readerRunning = false;
    bool m_stopping = false;
    QThreadPool m_pool;
};
