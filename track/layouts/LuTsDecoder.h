#pragma once

// An MPEG transport stream whose GPS packets (0x47 0x43 0x00) carry one
// RMCINFO at bytes 10-89.
class LuTrackOutput;

class LuTsDecoder
{
public:
    // 0 when a line was written, else -1 (the track file is created first).
    static int procTsVideoFile(const char *path, LuTrackOutput &out);
};
