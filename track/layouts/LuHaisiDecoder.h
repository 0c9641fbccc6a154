#pragma once

struct LuBox;
class LuVideoFile;

// A GPS track whose chunks are 716-byte records of little-endian
// numerator/denominator pairs (the "_haisi" layout).
class LuTrackOutput;

class LuHaisiDecoder
{
public:
    // 0 when every chunk held a plausible record (an empty table too): the
    // "_haisi" flag is then set. -1 at the first implausible record.
    static int readHaisiChunks(const LuVideoFile &file, const LuBox &stco, LuTrackOutput &out);
};
