#include "LuTrackStatusBoard.h"

#include "LuTrackProbe.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>

#include <algorithm>

LuTrackStatusBoard::LuTrackStatusBoard(QObject *parent)
    : QObject(parent)
{
    // Extractions run one at a time in the process anyway; one reader leaves
    // the other core to playback.
    m_pool.setMaxThreadCount(1);
    qRegisterMetaType<LuTrackStatus>();
}

LuTrackStatusBoard::~LuTrackStatusBoard()
{
    {
        QMutexLocker lock(&m_lock);
        m_stopping = true;
        m_queue.clear();
    }
    m_pool.waitForDone();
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
    QMutexLocker lock(&m_lock);
    if (!m_waiting.contains(filePath)) {
        m_waiting.insert(filePath);
        m_queue.push_back(filePath);
        startReader();
    }
    return LuTrackStatus();
}

void LuTrackStatusBoard::prefer(const QStringList &filePaths)
{
    QStringList wanted;
    for (const QString &path : filePaths)
        if (!m_known.contains(path) && status(path).state == LuTrackStatus::Pending)
            wanted << path;
    QMutexLocker lock(&m_lock);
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
    QMutexLocker lock(&m_lock);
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
    QMutexLocker lock(&m_lock);
    return m_waiting.size();
}

void LuTrackStatusBoard::startReader()
{
    // Called with the lock held.
    if (m_readerRunning || m_stopping || m_queue.empty())
        return;
    m_readerRunning = true;
    m_pool.start([this] { readQueue(); });
}

void LuTrackStatusBoard::readQueue()
{
    for (;;) {
        QString path;
        {
            QMutexLocker lock(&m_lock);
            if (m_stopping || m_queue.empty()) {
                m_readerRunning = false;
                return;
            }
            path = m_queue.front();
            m_queue.pop_front();
        }
        const LuTrackStatus read = LuTrackProbe::probe(path);
        // Delivered on this object's thread; dropped if it is gone by then.
        QMetaObject::invokeMethod(this, [this, path, read] {
            {
                QMutexLocker lock(&m_lock);
                m_waiting.remove(path);
            }
            m_known.insert(path, read);
            emit statusChanged(path, read);
        }, Qt::QueuedConnection);
    }
}
