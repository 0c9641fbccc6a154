/*
 * Loads missing tracks for a set of file models and emits loaded() once every model asked has
 * answered, either by its finish signal or by being destroyed. The constructor drops null and
 * repeated models. start() connects the answers before it asks, so a load that finishes at once is
 * still counted. arrived() removes each answer from the waiting set.
 */
#include "LuTrackLoads.h"

#include "LuFileInfoModel.h"

LuTrackLoads::LuTrackLoads(const QList<LuFileInfoModel *> &files, LuTrackCache &tracks, QThreadPool &pool,
                           QObject *parent)
    : QObject(parent)
    , m_tracks(tracks)
    , m_pool(pool)
{
    for (LuFileInfoModel *file : files)
        if (file && !m_files.contains(file))
            m_files << file;
}

void LuTrackLoads::start()
{
    if (m_started)
        return;
    m_started = true;
    for (const QPointer<LuFileInfoModel> &file : qAsConst(m_files)) {
        if (!file || file->trackLoaded())
            continue;
        // Each file answers once, by its signal or by going away.
        m_waiting.insert(file.data());
        LuFileInfoModel *model = file.data();
        connect(model, &LuFileInfoModel::trackLoadFinished, this, [this, model] { arrived(model); });
        connect(model, &QObject::destroyed, this, [this, model] { arrived(model); });
    }
    for (const QPointer<LuFileInfoModel> &file : qAsConst(m_files))
        if (file && !file->trackLoaded())
            file->loadTrackAsync(m_tracks, m_pool);
    if (m_waiting.isEmpty())
        QMetaObject::invokeMethod(this, &LuTrackLoads::loaded, Qt::QueuedConnection);
}

void LuTrackLoads::arrived(const QObject *file)
{
    // A second answer from the same model, such as a finish followed by destruction, removes
    // nothing, so loaded() is emitted at most once.
    if (m_waiting.remove(file) && m_waiting.isEmpty())
        emit loaded();
}
