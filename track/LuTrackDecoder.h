#pragma once

#include "LuTrackLayouts.h"

class LuTrackOutput;
class LuTrackSource;

// One recorder layout (or a family read by one decoder) behind the reader's
// table. Stateless: one decoder serves every extraction at once, each with
// the output it is handed.
class LuTrackDecoder
{
public:
    // When the reader tries a decoder, in the table's order within each.
    enum Round {
        Never = -1,
        // Tried for every file, and those of the container its name tells.
        ByName = 0,
        // The player's own decoders of the container the file's bytes show,
        // when its name said another.
        ByContent = 1,
        // The further layouts, only when the rounds before found nothing.
        Further = 2,
    };

    virtual ~LuTrackDecoder() = default;
    // The layout it reads; the "gps " index decoder tells the chunk-record
    // layout apart through the output's fine scale.
    virtual LuTrackLayouts::Layout layout() const = 0;
    // In which round this video is its to try.
    virtual Round recognise(const LuTrackSource &video) const = 0;
    // Writes the track lines it finds into `out`; negative when it found
    // none. A decoder that wrote no line has found no track whatever it
    // returns.
    virtual int read(const LuTrackSource &video, LuTrackOutput &out) const = 0;
};
