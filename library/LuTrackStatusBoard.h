#pragma once

#include "LuTrackStatus.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

// The track status of every recording the list shows, by file path: what is
// known at once (a status cached with the track, a file that is gone) comes
// back from status() directly; the rest is read on a background thread, one
// recording after the other, and announced by statusChanged(). Keyed by
// path, not by row, so that any arrangement of the list can ask for it.
class LuTrackStatusBoard : public QObject
{
    Q_OBJECT

public:
    explicit LuTrackStatusBoard(QObject *parent = nullptr);
    // Drops the recordings not read yet and waits for the one being read.
    ~LuTrackStatusBoard() override;

    // Pending while the recording is being read.
    LuTrackStatus status(const QString &filePath);

signals:
    void statusChanged(const QString &filePath, const LuTrackStatus &status);

private:
    QHash<QString, LuTrackStatus> m_known;
    QSet<QString> m_reading;
    QThreadPool m_pool;
};
