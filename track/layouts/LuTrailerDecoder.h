#pragma once

// 132-byte text records appended to the end of the file, found through the
// "&&&&" trailer and its size.
class LuTrailerDecoder
{
public:
    // 0 when a line was written, else -1 (the track file untouched when the
    // file has no valid trailer).
    static int procJLVideoFile(const char *path);
};
