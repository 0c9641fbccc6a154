#pragma once

// A "gps0" box of consecutive 80-byte RMCINFO records, at the top level or
// directly inside "moov".
class LuTrackOutput;

class LuGps0Decoder
{
public:
    // 0 when a "gps0" box was found (even without one valid record), else -1.
    static int procGps0VideoFile(const char *path, LuTrackOutput &out);
};
