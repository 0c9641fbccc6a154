/*
 * Gives each inserted volume one tally on a two-thread pool and brings the result back to this
 * object's thread. look numbers the insertion and records that number under the volume's root, and
 * the queued answer reaches looked, which drops it unless the root still maps to the same number.
 * The removal handler erases the root, so a card pulled out, or pulled and inserted again, before
 * its tally ends is never reported for the stale insertion.
 */
#include "LuCardArrivals.h"

#include "LuArchiveLog.h"
#include "LuVolumeWatcher.h"

#include <QtDebug>

LuCardArrivals::LuCardArrivals(LuVolumeWatcher *watcher, ArchiveFolder archive, QObject *parent)
    : QObject(parent)
    , m_archive(std::move(archive))
{
    m_pool.setMaxThreadCount(2);
    connect(watcher, &LuVolumeWatcher::inserted, this, &LuCardArrivals::look);
    connect(watcher, &LuVolumeWatcher::removed, this, [this](const LuRemovableVolumes::Volume &volume) {
        m_inside.remove(volume.rootPath);
        emit left(volume);
    });
}

LuCardArrivals::~LuCardArrivals()
{
    m_pool.waitForDone();
}

void LuCardArrivals::look(const LuRemovableVolumes::Volume &volume)
{
    const quint64 insertion = ++m_insertions;
    m_inside.insert(volume.rootPath, insertion);
    // The archive folder is asked here on the calling thread, once per insertion, and is an empty
    // string when no callback was given.
    const QString archive = m_archive ? m_archive() : QString();
    m_pool.start(QRunnable::create([this, insertion, volume, archive] {
        const LuCardTally::Result tally = LuCardTally::of(volume.rootPath, archive, QVector<LuRemovableVolumes::Volume>{volume});
        // The pool is waited for before this object goes.
        QMetaObject::invokeMethod(
            this, [this, insertion, volume, tally] { looked(insertion, volume, tally); }, Qt::QueuedConnection);
    }));
}

void LuCardArrivals::looked(quint64 insertion, const LuRemovableVolumes::Volume &volume,
                            const LuCardTally::Result &tally)
{
    // value() gives 0 for a root no longer inside, and insertion numbers start at 1, so a removed
    // volume never matches.
    if (m_inside.value(volume.rootPath) != insertion)
        return;
    qCInfo(lcArchive).noquote() << "card" << volume.rootPath << "holds" << tally.recordings << "recordings,"
                                << tally.newRecordings << "new," << tally.newFiles << "new files";
    if (tally.found && tally.recordings > 0)
        emit arrived(volume, tally);
}
