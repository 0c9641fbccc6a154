#pragma once

#include <QString>

#include <optional>

class LuVideoFile;

// How long a recording plays, read from its container's headers alone (no
// decoder, no libmpv): a card of thousands of files is measured in the
// time a player would take to open a few of them.
//
//   MP4/MOV: the movie header ("moov/mvhd": duration / time scale, versions
//            0 and 1); when it gives no usable figure, the longest track's
//            media header ("trak/mdia/mdhd").
//   MPEG-TS: the presentation times of one stream at the head and at the
//            tail of the file (plus one frame), or failing those the
//            program clock; a few hundred KiB are read at each end.
//
// A file that cannot be read, has no such header (a recording cut short
// before the camera wrote its movie box), or claims an impossible length
// gives no duration: never a crash, never a read past the file.
class LuMediaDuration
{
public:
    // No recorder writes one file longer than this; a larger figure is a
    // broken header, and taken for one would swallow a day of trips.
    static constexpr double MaxSeconds = 24 * 3600.0;

    static std::optional<double> seconds(const QString &path);
    static std::optional<double> seconds(const LuVideoFile &file);

    // The container's own parts, for callers that already know the kind.
    static std::optional<double> movieSeconds(const LuVideoFile &file);
    static std::optional<double> transportStreamSeconds(const LuVideoFile &file);
};
