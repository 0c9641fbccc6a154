#pragma once

#include "LuTrackLine.h"

class LuTrackOutput;

// The track lines of one decoder, into the extraction's output: one track
// line per write, each whole with its exact length.
class LuTrackWriter
{
public:
    explicit LuTrackWriter(LuTrackOutput &out)
        : m_out(out)
    {
    }
    LuTrackWriter(const LuTrackWriter &) = delete;
    LuTrackWriter &operator=(const LuTrackWriter &) = delete;

    // Drops what an earlier decoder left; true (an output in memory cannot
    // fail to open).
    bool open();
    // For the layouts tried after the player's own: the output is dropped
    // only with the first line, so a decoder that finds no line leaves it
    // as it was.
    void openOnFirstLine();
    // Writes nothing for a fix outside LuTrackLine::inRange(); a speed or
    // course outside LuFixRange as 0.
    void write(LuTrackLine::Style style, const LuTrackFix &fix);
    int lines() const { return m_lines; }
    // True: kept for the decoders' shape, where a file's close could fail.
    bool close();

private:
    LuTrackOutput &m_out;
    bool m_lazy = false;
    int m_lines = 0;
};
