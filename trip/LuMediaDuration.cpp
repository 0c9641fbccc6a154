/*
 * Measures how long a recording plays from its container alone. The path overload opens the file;
 * the file overload guesses a transport stream from its first bytes and tries the span of
 * presentation times from LuTsTimes. When that guess fails or gives nothing, it walks the MP4
 * boxes instead. Every figure is range-checked, so a zero, an all-ones "unknown" or a length over
 * MaxSeconds gives no duration.
 */
#include "LuMediaDuration.h"

#include "LuBoxWalker.h"
#include "LuBytes.h"
#include "LuTripLog.h"
#include "LuTsTimes.h"
#include "LuVideoFile.h"

#include <QFile>

#include <cmath>

namespace {
// The version 0 and version 1 forms of "mvhd" and "mdhd" agree on the part
// read here: version and flags, two times, the time scale, the duration.
// All ones is the forms' own "unknown".
std::optional<double> headerSeconds(const LuVideoFile &file, const LuBox &box)
{
    // Version 0 puts the scale at 12 and the duration at 16, after 4 bytes each of version and
    // flags, creation and modification; version 1 widens the two times to 8 bytes, so scale and
    // duration move to 20 and 24. Example: a scale of 90000 and a duration of 5400000 give 60 s.
    uchar h[32];
    const qint64 payload = box.end() - box.payload();
    // At most 32 bytes are read; 20 are enough for version 0, and version 1 checks for its 32 once
    // the version byte is known.
    if (payload < 20 || !file.readExact(box.payload(), h, qMin<qint64>(payload, sizeof h)))
        return std::nullopt;
    quint32 scale;
    quint64 duration;
    if (h[0] == 1) {
        if (payload < 32)
            return std::nullopt;
        scale = LuBytes::be32(h + 20);
        duration = LuBytes::be64(h + 24);
        if (duration == ~quint64(0))
            return std::nullopt;
    } else {
        scale = LuBytes::be32(h + 12);
        duration = LuBytes::be32(h + 16);
        if (duration == 0xffffffffu)
            return std::nullopt;
    }
    if (scale == 0 || duration == 0)
        return std::nullopt;
    const double seconds = double(duration) / double(scale);
    // Written as a negated comparison so that anything not provably within the limit is rejected.
    if (!(seconds <= LuMediaDuration::MaxSeconds))
        return std::nullopt;
    return seconds;
}

bool looksLikeTransportStream(const LuVideoFile &file)
{
    uchar head[8];
    if (!file.readExact(0, head, sizeof head))
        return false;
    // A movie file opens with a box header: a size, then a type of letters.
    return head[0] == 0x47 || head[4] == 0x47;
}
}

std::optional<double> LuMediaDuration::seconds(const QString &path)
{
    const LuVideoFile file(QFile::encodeName(path).constData());
    if (!file.isOpen()) {
        qCDebug(lcTrip) << "LuMediaDuration::seconds" << path << "cannot be opened";
        return std::nullopt;
    }
    const std::optional<double> s = seconds(file);
    if (!s)
        qCDebug(lcTrip) << "LuMediaDuration::seconds" << path << "gives no duration";
    return s;
}

std::optional<double> LuMediaDuration::seconds(const LuVideoFile &file)
{
    if (looksLikeTransportStream(file)) {
        // A file that looked like a stream but gives no span still gets the movie-box reading.
        if (const std::optional<double> s = transportStreamSeconds(file))
            return s;
    }
    return movieSeconds(file);
}

std::optional<double> LuMediaDuration::movieSeconds(const LuVideoFile &file)
{
    std::optional<double> longestTrack;
    // The walker descends only into moov, trak and mdia and skips every other box, so it reaches
    // mvhd and each track's mdhd without reading media data.
    LuBoxWalker walker(file, 0, file.size(), LuBoxWalker::HonourLargeSize);
    LuBox box;
    while (walker.next(box)) {
        if (box.isOneOf({"moov", "trak", "mdia"})) {
            walker.enter(box);
            continue;
        }
        if (box.is("mvhd")) {
            // A usable movie header ends the search at once; track headers only matter when none
            // is found.
            if (const std::optional<double> s = headerSeconds(file, box))
                return s;
        } else if (box.is("mdhd")) {
            const std::optional<double> s = headerSeconds(file, box);
            // Among tracks, the longest usable media duration is kept.
            if (s && (!longestTrack || *s > *longestTrack))
                longestTrack = s;
        }
        walker.skip(box);
    }
    return longestTrack;
}

std::optional<double> LuMediaDuration::transportStreamSeconds(const LuVideoFile &file)
{
    const std::optional<double> s = LuTsTimes::span(file);
    // The negated comparisons also reject a figure that is not a number, besides a zero, negative
    // or over-long span.
    if (!s || !(*s > 0.0) || !(*s <= MaxSeconds))
        return std::nullopt;
    return s;
}
