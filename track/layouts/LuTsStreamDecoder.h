#pragma once

#include <QtGlobal>

// GPS that some recorders write into a transport stream on PIDs 0x1e4,
// 0x300 or 0xe1b without listing them in a program map, as exiftool reads it
// with -ee3. exiftool does not read such a stream record by record: it
// gathers each PID's payload into pieces (from a PES start, or from any
// packet when none is pending, handed on once 256 bytes are held, at the
// PID's next unit start, or at the end of the scan) and takes at most one fix
// from each piece. The track gives what exiftool gives, so the pieces are
// gathered the same way:
//  - text pieces starting "$GPSINFO," or "$GSNRINFO,": the fix is the
//    piece's first line "$GPSINFO,flags,yyyy.mm.dd hh:mm:ss,ddmm.mmmm,
//    dddmm.mmmm,km/h,?,course,..." (signed positions), when any line of the
//    piece is a "$GPSINFO" one;
//  - binary pieces holding 'A' and the hemispheres at 24 (or 188): the
//    freeGPS fix record they hold, read as a freeGPS block.
// Pieces of the forms exiftool knows but this reader does not (records
// without a time, enciphered positions) give no line, but they end the
// stream where exiftool ends it. A program map that lists one of the PIDs
// turns it into an ordinary stream from then on: no more fixes from it.
class LuTrackOutput;

class LuTsStreamDecoder
{
public:
    // 0 when a line was written, else -1. The packet size (188, or 192 with
    // a time code first) is found as exiftool finds it; any file name.
    static int procTsStreams(const char *path, LuTrackOutput &out);
};
