#pragma once

#include <QtGlobal>

#include "LuBox.h"

class LuVideoFile;

// The one bounded reader of MP4/MOV box headers, over a recording on disk
// or over bytes already in memory (a movie box read whole). It walks box
// headers inside a region, entering the containers it is told to. A child
// can never reach past its parent, and the top level ends at the real end
// of the bytes: no size a damaged file claims makes it read past them.
//
// Size forms: a 32-bit size always; a size of 1 with the 64-bit size after
// the type where LargeSize is asked for; a size of 0 ("to the end of the
// file") where ToEndOfFile is asked for. Some track layouts are recognised
// only by walks that ignore these forms, so each caller says which it
// honours.
//
// The walk ends (next() returns false), never loops, on:
//   - the end of the region: a clean end;
//   - a header that does not fit in what is left of its parent, a size
//     below the header's own (or a form not honoured), a box that runs past
//     its parent's end, a read that fails, too deep a nesting: damaged().
// A box that runs past the end of the bytes themselves (a recording cut
// short, as when the camera lost power) is handed out marked truncated:
// skipping it ends the walk as damaged, entering it bounds its children by
// the end of the bytes, and a decoder reads what the file holds of it.
class LuBoxWalker
{
public:
    enum SizeForm {
        PlainSize = 0,
        LargeSize = 1, // size 1: the 64-bit size follows the type
        ToEndOfFile = 2, // size 0: the box ends where the file does
        EverySize = LargeSize | ToEndOfFile,
    };
    // The forms the track layouts' walks are written for.
    static constexpr int IgnoreLargeSize = PlainSize;
    static constexpr int HonourLargeSize = LargeSize;

    LuBoxWalker(const LuVideoFile &file, qint64 begin, qint64 end, int sizeForms = PlainSize);
    // Over the `size` bytes at `bytes`, which must outlive the walker;
    // offsets are into them.
    LuBoxWalker(const void *bytes, qint64 size, qint64 begin, qint64 end, int sizeForms = PlainSize);

    bool next(LuBox &box);
    // Continue after the box.
    void skip(const LuBox &box);
    // Continue with the box's first child; the children end at the box's end.
    void enter(const LuBox &box);
    // End the walk.
    void stop() { m_done = true; }
    bool done() const { return m_done; }
    // The walk ended before its region did: a size or header that does not
    // fit, or a box cut short by the end of the file and skipped.
    bool damaged() const { return m_damaged; }
    qint64 position() const { return m_position; }

    // The first box of `type` among the children of the region (not
    // entered), or false at its end.
    bool find(const char *type, LuBox &box);

private:
    static constexpr int MaxDepth = 8;

    LuBoxWalker(const LuVideoFile *file, const uchar *bytes, qint64 size, qint64 begin, qint64 end, int sizeForms);

    bool read(qint64 offset, uchar *buffer, int length) const;
    bool fail();

    const LuVideoFile *m_file = nullptr;
    const uchar *m_bytes = nullptr;
    qint64 m_size = 0; // of the file or the bytes
    qint64 m_position;
    qint64 m_ends[MaxDepth];
    int m_depth = 0; // index of the innermost region in m_ends
    int m_sizeForms;
    bool m_done = false;
    bool m_damaged = false;
};
