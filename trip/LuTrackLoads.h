#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class LuFileInfoModel;
class LuTrackCache;
class QThreadPool;

// The tracks of some recordings, loaded on a pool's threads through the
// shared cache (ahead of the list's background reads), and one signal on
// the caller's thread once every one is in: an export that needs a trip's
// tracks asks for them here and goes on when they have come, so that the
// thread that asked never waits for a file. A model deleted meanwhile
// counts as in.
class LuTrackLoads : public QObject
{
    Q_OBJECT

public:
    LuTrackLoads(const QList<LuFileInfoModel *> &files, LuTrackCache &tracks, QThreadPool &pool,
                 QObject *parent = nullptr);
    // Asks for the tracks not loaded yet; loaded() follows, queued, even
    // when none was missing.
    void start();
    bool done() const { return m_started && m_waiting.isEmpty(); }

signals:
    void loaded();

private:
    void arrived(const QObject *file);

    QList<QPointer<LuFileInfoModel>> m_files;
    LuTrackCache &m_tracks;
    QThreadPool &m_pool;
    QSet<const QObject *> m_waiting;
    bool m_started = false;
};
