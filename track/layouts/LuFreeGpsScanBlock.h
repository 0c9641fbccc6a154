#pragma once

#include <QtGlobal>

struct LuTrackFix;

// One "freeGPS " block found by scanning the media data (no "gps " index
// points at it), in the forms exiftool reads there, told apart in its order:
//  - [an enciphered ring buffer of 52-byte records, "ATC" at 0x45: read by
//    LuFreeGpsRingBuffer, which keeps what it read across blocks]
//  - 'A' at 60, hemispheres at 72 and 88: doubles, ddmm.mmmm and knots;
//  - 'A' at 72 and the hemispheres after it: with "IQS" at 16, positions in
//    1e-7 degrees and speed in cm/s; else floats, ddmm.mmmm and knots;
//  - 'A' at 60, hemispheres at 68 and 76 (a block of 112 bytes or more):
//    floats, ddmm.mmmm and km/h;
//  - [not read: 'A' and the hemispheres at 16, records without a time]
//  - 'A' at 28, hemispheres at 40 and 56: doubles, ddmm.mmmm and knots;
//  - anything else: one big-endian record at 0x32 (speed in cm/s, course,
//    date and time to the tenth of a second, positions in 1e-7 degrees),
//    only with a plausible date -- exiftool reads no further record of it.
// Little-endian times and dates take the year as 2000 + it below 2000.
// A record whose time cannot be a clock time (exiftool prints it as it is),
// or whose position is not a number, gives no fix.
class LuFreeGpsScanBlock
{
public:
    // `block`: `available` bytes from the block's size field on; `length`:
    // the size the block declares.
    static bool decode(const uchar *block, qint64 available, qint64 length, LuTrackFix &fix);
    // The bytes every form lies in.
    static constexpr qint64 MaxFormBytes = 136;
};
