#pragma once

#include <QString>

#include <cstdint>

// Ends one track of a finished MP4/MOV file earlier than its media: the
// media edit of the track's edit list (and the track's and the movie's
// durations) is shortened in place, so that players stop presenting there.
//
// A cut that keeps frames past the out point because the frames before it
// refer to them (B-frames) needs this: the muxer always presents every
// frame it was given. Only the movie box is read and rewritten, with the
// same size; the media data is not touched.
class LuMovieEditList
{
public:
    // `trackIndex`: 0-based among the file's tracks, in order. `duration`:
    // the presentation of the media edit, in the track's own time scale
    // (rounded down into the movie's time scale, so that a frame starting
    // at the new end stays hidden). False with `error` set when the file's
    // boxes are not as a muxer writes them; the file is then unchanged.
    static bool shortenMediaEdit(const QString &path, int trackIndex, int64_t duration, QString *error);
};
