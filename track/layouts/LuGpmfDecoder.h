#pragma once

#include <QtGlobal>

struct LuTrackFix;

// A timed-metadata track whose samples are of the "gpmd" format, one track
// line a sample, in one of three forms:
//  - GPMF key-length-value telemetry: the last GPS5 row of the sample (the
//    one exiftool shows for it: latitude, longitude, altitude, 2D and 3D
//    speed, int32 divided by the stream's SCAL), GPSU (UTC
//    "yymmddhhmmss.sss"), GPSF (fix: 2 or 3 is a fix, 0 or 1 none) and the
//    last ACCL row (m/s2, divided by its SCAL, in stored order);
//  - "FMAS" records of at least 160 bytes: date and time, hemispheres,
//    degrees, minutes and 1/6000 minutes, speed in mph, course, and three
//    little-endian floats of acceleration in g;
//  - 282-byte text records masked with 0xAA (led by 00 00 f2 e1 f0 ee "TT"),
//    read by LuTextTrackDecoder as exiftool reads them there.
class LuTrackOutput;

class LuGpmfDecoder
{
public:
    // 0 when a line was written, else -1.
    static int procGpmdTrack(const char *path, LuTrackOutput &out);

    // One sample; false when it gives no line.
    static bool decodeSample(const uchar *data, qint64 size, LuTrackFix &fix);
};
