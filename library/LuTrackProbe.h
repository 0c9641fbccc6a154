#pragma once

#include "LuTrackStatus.h"

#include <QString>

class LuTrackCache;

// Finds out a recording's track status as `dravelo-track info` does: the
// file checked, its track loaded through the player's cache (extracted when
// not cached yet). The result is kept beside the track in the cache
// ("<name>_<size>.status"), so that the next start knows it at once. Safe
// to run on any thread: it works on values of its own and the cache it is
// given.
class LuTrackProbe
{
public:
    // Reads the file and, when needed, extracts its track: seconds for a
    // long recording on a slow card. Not for the window's thread.
    static LuTrackStatus probe(LuTrackCache &cache, const QString &filePath);
    // Only what is known without reading the recording: the cached status,
    // or a file that is gone; Pending otherwise.
    static LuTrackStatus known(const QString &filePath);

    // Why the file is no playable recording (Damaged, NotAVideo,
    // CannotOpen, Gone), or NoReason. Reads a few box headers.
    static LuTrackStatus::Reason checkContainer(const QString &filePath);

    // Where the status of the track at `trackPath` is kept.
    static QString statusPath(const QString &trackPath);
};
