#pragma once

// Three small layouts of fix records kept whole in one box:
//  - a "uuid" box in "moov" of the type 9b630f8d-6374-40ec-8204-bc5ff5091728:
//    from byte 33 of its payload, 20-byte big-endian records (time in
//    seconds since 1904, speed in mph at 4, latitude and longitude at 12
//    and 16 in 2^31/180 units);
//  - a top-level "GPS " box of 36-byte little-endian records (seconds since
//    the start at 8, speed in thousandths of km/h at 12, N/S at 16, latitude
//    in thousandths of ddmm.mm at 17, E/W at 21, longitude at 22), timed by
//    the movie's creation date plus those seconds (the recorder's clock, no
//    zone applied); an all-zero record ends them, and as exiftool reads
//    them the last record counts only when bytes follow it;
//  - a top-level "udta" box beginning "VIDEOUUUU…" of text records, each
//    after 0xFE 0xFE: a date and time, a second one, N/S and digits, E/W and
//    digits (ten-thousandths of ddmm.mm), altitude and km/h, accelerations
//    in thousandths of g.
class LuTrackOutput;

class LuBoxRecordsDecoder
{
public:
    // 0 when a line was written, else -1.
    static int procUuidRecords(const char *path, LuTrackOutput &out);
    static int procGpsBoxRecords(const char *path, LuTrackOutput &out);
    static int procUdtaText(const char *path, LuTrackOutput &out);
};
