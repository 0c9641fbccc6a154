#pragma once

// A "gps " index box in "moov" whose (position, size) entries point at
// "freeGPS " blocks of the forms LuFreeGpsBlock reads, whatever the file
// name says the container is. One track line a block that gives a fix or
// a no-fix second.
class LuTrackOutput;

class LuFreeGpsIndexDecoder
{
public:
    // 0 when a line was written, else -1.
    static int procFreeGpsIndex(const char *path, LuTrackOutput &out);
};
