#pragma once

#include <QtGlobal>

#include "LuBox.h"

class LuVideoFile;

// The bounded box reader: walks box headers inside a region of the file,
// entering the containers it is told to. A child can never reach past its
// parent, and the top level ends at the real end of the file.
// The walk ends (next() returns false), never loops, on:
//   - the end of the region,
//   - a header that does not fit in what is left of its parent,
//   - a size of 0 ("to the end of the file", not honoured by these walks),
//   - a size below 8 (or 1 where the 64-bit form is not honoured, or a 64-bit
//     size below 16),
//   - a box that runs past its parent's end.
// A box that runs past the end of the file itself (a recording cut short,
// as when the camera lost power) is handed out marked truncated: skipping it
// ends the walk, entering it bounds its children by the end of the file, and
// a decoder reads what the file holds of it.
class LuBoxWalker
{
public:
    enum LargeSize { IgnoreLargeSize, HonourLargeSize };

    LuBoxWalker(const LuVideoFile &file, qint64 begin, qint64 end, LargeSize largeSize = IgnoreLargeSize);

    bool next(LuBox &box);
    // Continue after the box.
    void skip(const LuBox &box);
    // Continue with the box's first child; the children end at the box's end.
    void enter(const LuBox &box);
    // End the walk.
    void stop() { m_done = true; }
    bool done() const { return m_done; }
    qint64 position() const { return m_position; }

private:
    static constexpr int MaxDepth = 8;

    const LuVideoFile &m_file;
    qint64 m_position;
    qint64 m_ends[MaxDepth];
    int m_depth = 0; // index of the innermost region in m_ends
    LargeSize m_largeSize;
    bool m_done = false;
};
