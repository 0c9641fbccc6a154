#pragma once

#include <QtGlobal>

struct LuTrackFix;

// A "camm" camera-metadata track: each sample holds records of a 2-byte
// reserved field, a 2-byte type and a body whose size the type fixes
// (little-endian). One track line a sample holding a position record:
//  - type 6 (60 bytes): GPS time (seconds, double; since 1980-01-06 unless
//    it lies within five years of the movie's creation date, then since
//    1970, as exiftool reads it), fix mode (0: none), latitude, longitude
//    (doubles, degrees), velocities east and north (m/s, giving speed and
//    course);
//  - type 5 (28 bytes): latitude and longitude only; the time is the
//    movie's creation date plus the sample's time, taken as the recorder's
//    clock (no zone applied).
// A type 3 record (acceleration in m/s2) in the same sample gives the G
// values.
class LuTrackOutput;

class LuCammDecoder
{
public:
    // 0 when a line was written, else -1.
    static int procCammTrack(const char *path, LuTrackOutput &out);

    // `created`: the creation date in seconds since 1970 (or -1); `clock`:
    // it plus the sample's start (or -1).
    static bool decodeSample(const uchar *data, qint64 size, qint64 created, qint64 clock, LuTrackFix &fix);
};
