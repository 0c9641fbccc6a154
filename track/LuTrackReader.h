#pragma once

#include "LuTrackDecoder.h"
#include "LuTrackLayouts.h"

#include <memory>
#include <string>
#include <vector>

class QString;

// Reads the track of one video per call: no state outside the call, so any
// number of threads read at once. Tries the decoders of its table in the
// table's order, round by round (LuTrackDecoder::Round): the player's own
// order first (trailer records, "gps0", then by the name's kind: "gps "
// index or "_haisi" track then freeGPS, freeGPS, or transport stream), then
// the player's own decoders of the container the bytes show that the name
// left out, and only when none of these finds a track the further layouts
// of LuTrackLayouts. The first decoder that writes a line gives the track.
class LuTrackReader
{
public:
    using Decoders = std::vector<std::shared_ptr<const LuTrackDecoder>>;

    struct Result {
        enum Reason { NoReason, NoTrack, CannotOpen };
        LuTrackLayouts::Layout layout = LuTrackLayouts::None;
        // G values on the chunk-record layout's finer scale.
        bool fineScale = false;
        // The track lines, in the C numeric convention whatever the locale:
        // what the track file holds.
        std::string text;
        int lines = 0;
        Reason reason = NoTrack;

        bool found() const { return layout != LuTrackLayouts::None; }
        const char *layoutName() const { return LuTrackLayouts::name(layout); }
        // Writes the lines to `path` (created or truncated); false when it
        // cannot be written whole.
        bool save(const char *path) const;
    };

    // The player's layouts (layouts()).
    LuTrackReader();
    // Another table, for a test's decoders.
    explicit LuTrackReader(Decoders decoders);

    // kind: 1 = MP4, 0 = MOV or unknown, 2 = transport stream.
    // Diagnostics go through LuPrintSink.
    Result read(const char *videoPath, int kind) const;
    // The kind from the file's name.
    Result read(const char *videoPath) const;

    // Every layout the player reads, one decoder each, in the order tried.
    static const Decoders &layouts();

    // Whether the video ends in the trailer of the text records that are
    // tried first for every file ("&&&&", its size, a block beginning with
    // "skip"). Reads a few bytes at the end of the file; false when it
    // cannot be opened.
    static bool holdsTextTrailer(const char *videoPath);
    // The kind for read() from a video file name: case-insensitive
    // substring tests in this order: ".mp4" -> 1, ".mov" -> 0, ".ts" -> 2,
    // else 0. The same on the name's UTF-8 bytes.
    static int kindForFileName(const char *fileName);
    static int kindForFileName(const QString &fileName);

private:
    Decoders m_decoders;
};
