#pragma once

#include "LuBox.h"

#include <vector>

class LuVideoFile;

// One "trak" of the movie as the timed-metadata decoders need it: its
// handler type, the format of its first sample description, and where its
// sample tables lie. Only boxes found whole inside their parents count.
struct LuMediaTrack {
    char handler[5] = {}; // "meta", "text", "vide", ... (NUL-terminated)
    char format[5] = {}; // "gpmd", "camm", "tx3g", ...
    LuBox stsd; // the sample description box (for decoders that need more of it)
    LuBox stsz;
    LuBox stsc;
    LuBox chunkOffsets; // "stco" or "co64"
    bool largeOffsets = false; // "co64"
    LuBox stts;
    quint32 timeScale = 0; // from "mdhd"

    bool hasSamples() const { return stsz.size > 0 && stsc.size > 0 && chunkOffsets.size > 0; }

    // Every track of the top-level "moov" box (at most 64), in file order.
    static std::vector<LuMediaTrack> all(const LuVideoFile &file);
    // The movie's creation date from "mvhd", in seconds since 1970 (the
    // recorder's clock, as it wrote it); false when it is absent or 0.
    static bool creationTime(const LuVideoFile &file, qint64 &seconds);
};
