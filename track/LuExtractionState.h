#pragma once

#include <string>

// The process-wide state of the track extraction: the track file path given
// to the entry point, the "_haisi" flag and the count of transport-stream GPS
// packets (diagnostics only, never reset), and the lines the last decoder
// wrote. One extraction runs at a time; the
// entry point serialises its callers.
class LuExtractionState
{
public:
    static void setTrackPath(const char *path);
    static const std::string &trackPath();
    static void setHaisiFlag(bool on);
    static bool haisiFlag();
    static int nextTsPacketCount();
    // Lines written to the track file since the last decoder opened it.
    static void setLinesWritten(int lines);
    static int linesWritten();
};
