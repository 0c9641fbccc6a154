#pragma once

struct LuBox;
class LuVideoFile;

// A "gps " index box whose entries point at 112- or 80-byte records; when
// the file has none, a GPS track of 716-byte chunks (LuHaisiDecoder).
class LuTrackOutput;

class LuGpsBoxDecoder
{
public:
    // 0 when a line was written (or an "_haisi" track decoded), else -1.
    static int procGpsBoxVideoFile(const char *path, LuTrackOutput &out);
    static int readGpsIndexBox(const LuVideoFile &file, const LuBox &gpsBox, LuTrackOutput &out);
};
