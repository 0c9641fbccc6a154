/*
 * Holds the extraction's process-wide state in file-local globals behind static accessors. Only
 * the setters change these values, and nothing resets them between extractions.
 */
#include "LuExtractionState.h"

namespace {
std::string g_trackPath;
bool g_haisi = false;
unsigned g_tsPackets = 0;
int g_lines = 0;
}

void LuExtractionState::setLinesWritten(int lines)
{
    g_lines = lines;
}

int LuExtractionState::linesWritten()
{
    return g_lines;
}

void LuExtractionState::setTrackPath(const char *path)
{
    // A null path is stored as the empty string.
    g_trackPath = path ? path : "";
}

const std::string &LuExtractionState::trackPath()
{
    return g_trackPath;
}

void LuExtractionState::setHaisiFlag(bool on)
{
    g_haisi = on;
}

bool LuExtractionState::haisiFlag()
{
    return g_haisi;
}

int LuExtractionState::nextTsPacketCount()
{
    // Unsigned so that the count wraps instead of overflowing.
    return static_cast<int>(++g_tsPackets);
}
