#pragma once

#include <QtGlobal>

// "freeGPS " blocks that no "gps " index points at, found as exiftool finds
// them with -ee: by scanning the last top-level "mdat" box, from its start,
// in steps of 32 KiB that overlap by 12 bytes, for the 12-byte signature
// 00 xx xx 00 "freeGPS "; a block found is skipped whole by its 32-bit
// size (a size below 12 counts as 12) and the scan goes on after it. As
// exiftool does, the scan gives up when no signature lies in the first
// 20 MB, stops as soon as fewer than 32 KiB of the media data are left, and
// stops at a block that runs past the end of the file. The forms are
// LuFreeGpsScanBlock's, one track line a block that gives a fix.
// Video and sound samples (from the tracks' sample tables) are not
// searched: the blocks lie between them, and reading every byte of an
// hour of video would cost seconds; a signature inside a video or sound
// sample, which exiftool would take for a block, is not looked for.
class LuTrackOutput;

class LuFreeGpsScanDecoder
{
public:
    // 0 when a line was written, else -1.
    static int procFreeGpsScan(const char *path, LuTrackOutput &out);
};
