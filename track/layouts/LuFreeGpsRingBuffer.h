#pragma once

#include <QtGlobal>

#include <vector>

struct LuTrackFix;

// The enciphered form of the scanned "freeGPS " blocks ("ATC" at 0x45): each
// block holds the recorder's whole ring buffer of 52-byte records, of which
// usually one is new. Read as exiftool reads it: every record deciphered
// (bytes 0x00-0x14 and 0x18-0x1b XOR the byte at 0x14, 0x1c and 0x20-0x32
// XOR the byte at 0x1c), a record whose fields pass exiftool's limits
// (hour 24, minute and second 59, year 2200, month 12, day 31) compared
// with the most recent one taken so far, field by field from the year; a
// newer one is taken, an older one after a taken one ends the block, and
// the next block resumes after the last record taken. The time is the
// record's own (hour stored minus one), the position in 1e-7 degrees, the
// speed in cm/s, the course in hundredths of a degree from -180.
// One object per scan: the records taken carry over from block to block.
class LuFreeGpsRingBuffer
{
public:
    static constexpr int RecordsFrom = 0x30;
    static constexpr int RecordBytes = 52;

    // Whether the block (from its size field on) is of this form.
    static bool matches(const uchar *block, qint64 available);

    // The fixes the block adds, in order, into `fixes`. A record taken
    // whose date or clock time cannot be one (exiftool's limits let
    // through hour 24, month 0, ...) moves the reading on but gives no fix.
    void decode(const uchar *block, qint64 length, std::vector<LuTrackFix> &fixes);

private:
    int m_then[6] = {0, 0, 0, 0, 0, 0}; // hour, minute, second, year, month, day
    qint64 m_recent = 0; // where the last record taken lies in its block; 0: none
};
