#pragma once

#include <QtGlobal>

class LuVideoFile;

// 132-byte text records appended to the end of the file, found through the
// "&&&&" trailer and its size.
class LuTrackOutput;

class LuTrailerDecoder
{
public:
    // 0 when a line was written, else -1 (the track file untouched when the
    // file has no valid trailer).
    static int procJLVideoFile(const char *path, LuTrackOutput &out);
    // Whether the file ends in such a trailer, its block beginning with
    // "skip": a few bytes read from its end.
    static bool holdsTrailer(const char *path);

private:
    struct Block {
        quint32 size = 0; // as the trailer gives it
        qint64 start = 0; // the block's "skip" header
        qint64 end = 0; // the marker
    };
    static bool locate(const LuVideoFile &file, Block &block);
};
