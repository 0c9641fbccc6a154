#pragma once

#include "LuCardTally.h"
#include "LuRemovableVolumes.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>

#include <functional>

class LuVolumeWatcher;

// The cards that come in while the program runs, each looked at once off
// the caller's thread: what it holds, and how much of it the archive has
// (LuCardTally). arrived() tells a volume that holds recordings, once per
// insertion; a volume without any (a stick of documents) is not told. A
// volume gone before its look ended is not told either; left() tells each
// volume that goes.
class LuCardArrivals : public QObject
{
    Q_OBJECT

public:
    // The archive the cards are weighed against, asked when one comes.
    using ArchiveFolder = std::function<QString()>;

    LuCardArrivals(LuVolumeWatcher *watcher, ArchiveFolder archive, QObject *parent = nullptr);
    // Waits for the looks still going on.
    ~LuCardArrivals() override;

signals:
    void arrived(const LuRemovableVolumes::Volume &volume, const LuCardTally::Result &tally);
    void left(const LuRemovableVolumes::Volume &volume);

private:
    void look(const LuRemovableVolumes::Volume &volume);
    void looked(quint64 insertion, const LuRemovableVolumes::Volume &volume, const LuCardTally::Result &tally);

    ArchiveFolder m_archive;
    QHash<QString, quint64> m_inside; // the volumes in, by root: the insertion each is
    quint64 m_insertions = 0;
    QThreadPool m_pool;
};

Q_DECLARE_METATYPE(LuCardTally::Result)
