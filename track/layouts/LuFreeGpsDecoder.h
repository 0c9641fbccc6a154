#pragma once

struct LuBox;
class LuVideoFile;

// 112-byte records in "free"/"GPS" boxes that sit a fixed distance (the GPS
// offset, from the audio sample description) after the audio chunks.
class LuTrackOutput;

class LuFreeGpsDecoder
{
public:
    // 0 when the last chunk table decoded gave a line, else -1.
    static int procFreeGpsVideoFile(const char *path, LuTrackOutput &out);
    static int readFreeGpsChunks(const LuVideoFile &file, const LuBox &stco, int gpsOffset, LuTrackOutput &out);
};
