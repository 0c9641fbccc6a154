#pragma once

#include "LuTrackSummary.h"

#include <QMutex>
#include <QString>

// The player's cache of the tracks it extracted from videos. A video's
// track is kept as <gps folder>/<name>_<size>.txt; the chunk-record
// layout's as <name>_<size>_haisi.txt, its G values on the finer scale
// whether fresh or cached; that of a video ending in the text records'
// trailer as <name>_<size>_trailer.txt (older builds kept it under the plain
// name with its G values cut to whole g: that one is not read). A track is
// taken from there, or extracted from the video into it and then read.
//
// Safe on any thread. The extractor keeps process-wide state, so there is
// one extraction at a time in the process; and a request that had to wait
// for another looks into the cache again before it extracts, so that two
// requests for one video (the list's background reader and playback, say)
// extract it once.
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

    // The track of the video at `videoPath` (named `fileName`), cached at
    // `trackPath` (as trackPathFor gives it): from the cache, or extracted.
    // Seconds for a long recording on a slow card, and it may wait for
    // another extraction: not for the window's thread.
    static Track load(const QString &videoPath, const QString &fileName, const QString &trackPath);

    // Held while the extractor runs; whoever else runs it in this process
    // takes it too.
    static QMutex &extractionLock();
};
