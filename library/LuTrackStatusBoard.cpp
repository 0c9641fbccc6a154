#include "LuTrackStatusBoard.h"

#include "LuTrackProbe.h"

#include <QFileInfo>
#include <QMetaObject>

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
    m_pool.clear();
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
    if (!m_reading.contains(filePath)) {
        m_reading.insert(filePath);
        m_pool.start([this, filePath] {
            const LuTrackStatus read = LuTrackProbe::probe(filePath);
            // Delivered on this object's thread; dropped if it is gone by then.
            QMetaObject::invokeMethod(this, [this, filePath, read] {
                m_reading.remove(filePath);
                m_known.insert(filePath, read);
                emit statusChanged(filePath, read);
            }, Qt::QueuedConnection);
        });
    }
    return LuTrackStatus();
}
