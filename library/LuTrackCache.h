#pragma once

#include "LuTrackSummary.h"

#include "LuTrackReader.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

// The player's cache of the tracks it extracted from videos. A video's
// track is kept as <gps folder>/<name>_<size>.txt; the chunk-record
// layout's as <name>_<size>_haisi.txt, its G values on the finer scale
// whether fresh or cached; that of a video ending in the text records'
// trailer as <name>_<size>_trailer.txt (older builds kept it under the plain
// name with its G values cut to whole g: that one is not read). A track is
// taken from there, or extracted from the video into it and then read.
//
// Safe on any thread, one instance shared by all who read tracks (the
// list's background reader, playback, the index): extractions of different
// videos run side by side, and a request for a video whose extraction is
// under way waits for that one and takes its result, so that two requests
// for one video extract it once. A track is published by a rename: another
// player sees it whole or not at all.
class LuTrackCache
{
public:
    struct Track {
        // A track file was read; it may have held no sample. False when the
        // video has no track and none is cached: the next request tries again.
        bool loaded = false;
        // Where the track is cached: the plain path, the text trailer's, or
        // the chunk-record layout's beside either when that is where it was
        // found or extracted to.
        QString path;
        // The layout it was extracted with; empty when taken from the cache.
        QString layout;
        // G values on the chunk-record layout's finer scale.
        bool fineScale = false;
        LuTrackSummary summary;
    };

    // Where the track of a video named `fileName`, `size` bytes long, is
    // cached: by the name up to its first dot, and the size, so that a
    // copy of the recording elsewhere finds it too.
    static QString trackPathFor(const QString &fileName, qint64 size);
    // The chunk-record layout's name beside `trackPath`.
    static QString fineScalePath(const QString &trackPath);
    // The name of the track of a video with a text trailer, beside
    // `trackPath` (itself when it is that name already).
    static QString textTrailerPath(const QString &trackPath);
    // The container kind the extractor is told, from the file name.
    static int containerKind(const QString &fileName);

    // Places in the queue of a pool shared by the readers of tracks: a
    // request of the window first, the list's background reads last.
    enum Priority { BackgroundPriority = 0, IndexPriority = 1, RequestPriority = 2 };

    // Extracts with the player's layouts, or another reader's (a test's).
    explicit LuTrackCache(LuTrackReader reader = LuTrackReader());
    LuTrackCache(const LuTrackCache &) = delete;
    LuTrackCache &operator=(const LuTrackCache &) = delete;

    // The track of the video at `videoPath` (named `fileName`), cached at
    // `trackPath` (as trackPathFor gives it): from the cache, or extracted.
    // Seconds for a long recording on a slow card, and it may wait for an
    // extraction of the same video: not for the window's thread.
    Track load(const QString &videoPath, const QString &fileName, const QString &trackPath);

    // How many extractions this cache ran.
    int extractions() const { return m_extractions.load(); }
    // Requests waiting now for the extraction of their video that another
    // request runs.
    int waiting() const { return m_waiting.load(); }

private:
    struct InFlight;
    bool extract(const QString &videoPath, const QString &fileName, Track &track);

    const LuTrackReader m_reader;
    std::atomic<int> m_extractions{0};
    std::atomic<int> m_waiting{0};
    // The extractions under way, by the track path asked for.
    QMutex m_lock;
    QHash<QString, std::shared_ptr<InFlight>> m_inFlight;
};
