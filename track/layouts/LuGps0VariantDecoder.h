#pragma once

// The "gps0"/"gsen" layouts that differ from the player's own "gps0" box of
// 80-byte records (which is tried first):
//  - a top-level "gps0" box of 32-byte records (little-endian: latitude and
//    longitude as doubles in signed dddmm.mmmm, altitude int32 at 16, speed
//    in km/h uint16 at 20, year - 2000, month, day, hour, minute, second at
//    22, course / 2 at 28; a record with an impossible date is skipped),
//    with a top-level "gsen" box of 3-byte records
//    (signed sixteenths of g) beside it, spread evenly over the fixes;
//  - chunks appended after the last box like a RIFF file (four-letter tag,
//    little-endian length): "gps0" of 40-byte "AITG" records (doubles at 4
//    and 12, knots at 24, year - 1900 and the rest at 26, course / 2 at 32,
//    2 for south at 33 and for west at 34, ms since the start at 36) and
//    "gsen" of 12-byte "AITS" records (signed 24ths of g at 4, ms at 8).
//    As exiftool reads them, a chunk's last record is read only when bytes
//    follow it.
class LuTrackOutput;

class LuGps0VariantDecoder
{
public:
    // 0 when a line was written, else -1.
    static int procGps0Records32(const char *path, LuTrackOutput &out);
    static int procRiffTrailer(const char *path, LuTrackOutput &out);
};
