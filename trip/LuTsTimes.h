#pragma once

#include <QtGlobal>

#include <optional>

class LuVideoFile;

// The time an MPEG transport stream spans, from its packets' clocks read at
// the head and at the tail of the file only (never the middle: a three
// minute recording is 100 MB or more).
//
// Presentation times (PTS) of the elementary streams give the span: from
// the earliest at the head to the latest at the tail plus that stream's
// frame interval (the last frame plays for one), which is what players
// show as the length. A stream without presentation times leaves the
// program clock (PCR), head to tail. Both clocks are 33-bit and may wrap
// once inside a file.
//
// Packets of 188 bytes, or 192 (a time code before each, as on discs) are
// found from the head; a run of bytes out of step (a write cut short) is
// stepped over by looking for the next place where packets line up again.
class LuTsTimes
{
public:
    static constexpr int ClockHz = 90000;
    // Read at the head (the first packets after the tables carry the first
    // times), at the tail first and at the tail at most: the tail window
    // grows fourfold until a stream's presentation time is found in it (a
    // large key frame may fill the last few hundred KiB).
    static constexpr qint64 HeadBytes = 64 * 1024;
    static constexpr qint64 FirstTailBytes = 64 * 1024;
    static constexpr qint64 MaxTailBytes = 8 * 1024 * 1024;

    // Seconds from the first to the end of the last frame; none when the
    // file is no transport stream or carries no clock.
    static std::optional<double> span(const LuVideoFile &file);
};
