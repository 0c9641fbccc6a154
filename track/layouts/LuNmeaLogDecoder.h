#pragma once

// GPS logs kept as text in a box (LuNmeaLog), in the two places recorders
// put them:
//  - a "gps " box inside a top-level "free" box whose first child is one of
//    "cprt", "sttm", "ptnm", "ptrh", "thum", "gps " or "3gf ". Beside it, a
//    "3gf " box of 10-byte acceleration records (big-endian: time code in ms
//    from the start, X, Y, Z as 16-bit tenths) and an "sttm" box (the start
//    time in ms, the clock of the "[time code]" before each sentence) give
//    each fix the G values of the last record at or before it;
//  - a top-level "udat" box.
class LuTrackOutput;

class LuNmeaLogDecoder
{
public:
    // 0 when a line was written, else -1.
    static int procFreeBoxLog(const char *path, LuTrackOutput &out);
    static int procUdatLog(const char *path, LuTrackOutput &out);
};
