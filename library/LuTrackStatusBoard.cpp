#include "LuTrackStatusBoard.h"

#include "LuTrackCache.h"
#include "LuTrackProbe.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>

#include <algorithm>

LuTrackStatusBoard::LuTrackStatusBoard(QObject *parent)
    : QObject(parent)
    , m_ownCache(new LuTrackCache)
    , m_ownPool(new QThreadPool)
{
    m_ownPool->setMaxThreadCount(1);
    m_cache = m_ownCache.get();
    m_pool = m_ownPool.get();
    qRegisterMetaType<LuTrackStatus>();
}

LuTrackStatusBoard::~LuTrackStatusBoard()
{
    stop();
}

void LuTrackStatusBoard::stop()
{
    QMutexLocker lock(&m_sync->lock);
    m_stopping = true;
    m_sync->gone = true;
    m_queue.clear();
    while (m_sync->running > 0)
        m_sync->readerDone.wait(&m_sync->lock);
}

void LuTrackStatusBoard::setTrackReading(LuTrackCache &cache, QThreadPool &pool)
{
    QMutexLocker lock(&m_sync->lock);
    // Reads under way finish through what they started with.
    m_cache = &cache;
    m_pool = &pool;
    startReaders();
}

LuTrackStatus LuTrackStatusBoard::status(const QString &filePath)
{
    // A file can go at any time (a card taken out): asked every time.
    if (!QFileInfo::exists(filePath))
        return LuTrackStatus::unreadable(LuTrackStatus::Gone);
    const auto found = m_known.constFind(filePath);
    if (found != m_known.constEnd())
        return *found;
    const LuTrackStatus known = LuTrackProbe::known(filePath);
    if (known.state != LuTrackStatus::Pending) {
        m_known.insert(filePath, known);
        return known;
    }
    QMutexLocker lock(&m_sync->lock);
    if (!m_waiting.contains(filePath)) {
        m_waiting.insert(filePath);
        m_queue.push_back(filePath);
        startReaders();
    }
    return LuTrackStatus();
}

void LuTrackStatusBoard::prefer(const QStringList &filePaths)
{
    QStringList wanted;
    for (const QString &path : filePaths)
        if (!m_known.contains(path) && status(path).state == LuTrackStatus::Pending)
            wanted << path;
    QMutexLocker lock(&m_sync->lock);
    // Moved to the front, the first named first.
    for (auto it = wanted.crbegin(); it != wanted.crend(); ++it) {
        const auto queued = std::find(m_queue.begin(), m_queue.end(), *it);
        if (queued == m_queue.end())
            continue; // being read now
        m_queue.erase(queued);
        m_queue.push_front(*it);
    }
}

void LuTrackStatusBoard::retain(const QSet<QString> &filePaths)
{
    QMutexLocker lock(&m_sync->lock);
    std::deque<QString> kept;
    for (const QString &path : m_queue) {
        if (filePaths.contains(path))
            kept.push_back(path);
        else
            m_waiting.remove(path);
    }
    m_queue.swap(kept);
}

int LuTrackStatusBoard::pending() const
{
    QMutexLocker lock(&m_sync->lock);
    return m_waiting.size();
}

void LuTrackStatusBoard::startReaders()
{
    // Called with the lock held. One task a recording, so that a request of
    // the window queued meanwhile goes before the next; one thread of the
    // pool left to the window's requests (and a core to playback), so that
    // such a request starts at once.
    const int most = std::max(1, m_pool->maxThreadCount() - 1);
    while (!m_stopping && m_readers < int(m_queue.size()) && m_readers < most) {
        ++m_readers;
        m_pool->start(
            [this, sync = m_sync] {
                {
                    QMutexLocker lock(&sync->lock);
                    if (sync->gone)
                        return;
                    ++sync->running;
                }
                readOne();
            },
            LuTrackCache::BackgroundPriority);
    }
}

void LuTrackStatusBoard::readOne()
{
    QString path;
    LuTrackCache *cache = nullptr;
    {
        QMutexLocker lock(&m_sync->lock);
        if (!m_stopping && !m_queue.empty()) {
            path = m_queue.front();
            m_queue.pop_front();
            cache = m_cache;
        }
    }
    if (cache) {
        const LuTrackStatus read = LuTrackProbe::probe(*cache, path);
        // Delivered on this object's thread; dropped if it is gone by then.
        QMetaObject::invokeMethod(this, [this, path, read] {
            {
                QMutexLocker lock(&m_sync->lock);
                m_waiting.remove(path);
            }
            m_known.insert(path, read);
            emit statusChanged(path, read);
        }, Qt::QueuedConnection);
    }
    QMutexLocker lock(&m_sync->lock);
    --m_readers;
    startReaders();
    --m_sync->running;
    m_sync->readerDone.wakeAll();
}
