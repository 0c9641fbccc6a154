#pragma once

#include <QtGlobal>

struct LuTrackFix;

// GPS carried as the samples of a "text"-handler track (and the binary
// "PNDM" samples some recorders put in a "tx3g" subtitle track), one track
// line a sample that holds a fix, in the text forms exiftool knows, tried in
// its order:
//  - NMEA RMC sentences (with or without the "$"; the first of the sample;
//    an RMC of status 'V' gives a no-fix line);
//  - "$G:yyyy-mm-dd hh:mm:ss-N<deg>-E<deg>-S<km/h>" with "$GS:x,y,z";
//  - 282-byte samples whose text is XOR-masked with 0xAA;
//  - "A,ddmmyy,hhmmss.sss,ddmm.mmmm,N,dddmm.mmmm,E,km/h,altM,x,y,z;";
//  - text in a substitution cipher ending "*hh~", holding "X..Y..Z..G.." and
//    an RMC sentence;
//  - text shifted by a constant, led by a NUL and ended by a line feed;
//  - "PNDM" binary samples (latitude and longitude in 2^31/180 units, mph)
//    whose time is the movie's creation date plus the sample's time: the
//    creation date is taken as the recorder's clock, with no zone applied.
// Length-prefixed samples and a trailing "encd" box are unwrapped first.
class LuTrackOutput;

class LuTextTrackDecoder
{
public:
    // 0 when a line was written, else -1.
    static int procTextTrack(const char *path, LuTrackOutput &out);

    // One sample. `clock`: the creation date plus the sample's start, in
    // seconds since 1970, or -1 when unknown. False when it gives no line.
    static bool decodeSample(const char *data, int size, qint64 clock, LuTrackFix &fix);
};
