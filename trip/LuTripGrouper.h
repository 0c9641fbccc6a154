#pragma once

#include "LuTrip.h"

#include <QString>
#include <QVector>

#include <optional>

// Recordings into trips. Cameras cut a drive into files of one to three
// minutes; a trip puts them back together.
//
//  - Files are told apart by camera (LuRecordingName::camera()): two
//    cameras' files in one folder make two sets of trips.
//  - The channel files of one moment (front, rear, interior) whose stamps
//    lie within ChannelSkewSeconds of each other make one recording, as the
//    player's own sibling look-up allows; a second file of a channel already
//    taken starts a recording of its own.
//  - A recording follows the one before it into the same trip when it
//    starts at most MaxGapSeconds after that one ends (a forward jump of the
//    recorder's clock is a gap like any other). One that starts before the
//    trip's last recording has ended, by more than MaxOverlapSeconds (the
//    stamps' own coarseness), cannot continue it: the clock went back. The
//    files after such a jump continue a trip of their own, so a clock that
//    jumps never merges two drives, and the files inside a trip are always
//    in the order of their stamps, which is the order they were recorded.
//    (A clock set back so far that its new times land just after an
//    earlier drive of the same camera cannot be told from that drive's
//    continuation by names and lengths alone.)
//  - A recording whose length no header gives (a file cut short by power
//    loss, or damaged) counts as the trip's usual file length: the median
//    of the known lengths in the trip so far, else of the camera's, else
//    DefaultFileSeconds. It stays in the trip, marked lengthAssumed.
//  - A user's copy of a recording ("… (1).MP4", "… - Copy.MP4") given
//    with its original, and of the same size, is the same recording and
//    counts once; without its original it stands in for it.
//  - Files whose name carries no stamp cannot be placed in time: each is a
//    trip of its own (not dated), after the dated ones.
class LuTripGrouper
{
public:
    static constexpr int MaxGapSeconds = 10;
    static constexpr int MaxOverlapSeconds = 2;
    static constexpr int ChannelSkewSeconds = 2;
    static constexpr double DefaultFileSeconds = 60.0;

    struct File {
        QString path;
        std::optional<double> seconds; // from LuMediaDuration; none when unknown
    };

    // Trips by start time (then camera); each path counts once.
    static QVector<LuTrip> group(const QVector<File> &files);
};
