#pragma once

#include "LuTrackLine.h"

#include <cstdio>
#include <memory>

// The track file of one decoder: created or truncated at the path the entry
// point stored, one track line per write, each written whole with its exact
// length.
class LuTrackWriter
{
public:
    LuTrackWriter() = default;
    ~LuTrackWriter();
    LuTrackWriter(const LuTrackWriter &) = delete;
    LuTrackWriter &operator=(const LuTrackWriter &) = delete;

    // Creates or truncates the track file; false when it cannot be created.
    bool open();
    // For the layouts tried after the player's own: the file is created (or
    // truncated) only with the first line, so a decoder that finds no line
    // leaves the file as it was. Failing to create it fails close().
    void openOnFirstLine();
    // Writes nothing for a fix outside LuTrackLine::inRange(); a speed or
    // course outside LuFixRange as 0.
    void write(LuTrackLine::Style style, const LuTrackFix &fix);
    int lines() const { return m_lines; }
    // Flushes and closes; false when any write failed (disk full, ...).
    bool close();

private:
    static constexpr size_t BufferBytes = 64 * 1024;
    std::FILE *m_file = nullptr;
    std::unique_ptr<char[]> m_buffer; // outlives m_file (closed first)
    bool m_lazy = false;
    int m_lines = 0;
    bool m_failed = false;
};
