#pragma once

#include <QString>

// The track extraction entry point. Tries the recorder layouts in a fixed
// order (trailer records, "gps0", then by kind: "gps " index or "_haisi"
// track then freeGPS, freeGPS, or transport stream) and writes the first track
// found to trackPath, one track line per record, in the C numeric convention
// whatever the locale. kind: 1 = MP4, 0 = MOV or unknown, 2 = transport stream.
// Then the same decoders of the container the file's bytes show (the MP4 ones
// for any box file) that the kind left out.
// Only when none of these finds a track are the further layouts of
// LuTrackLayouts tried, whatever the kind. A decoder that wrote no line has
// found no track: the next one is tried.
// Returns 0 when a track file of at least one line was written, negative when
// the video holds no track (a partial or empty file may then be left at
// trackPath).
// Diagnostics go through LuPrintSink. Calls are serialised: one extraction
// runs at a time in the process.
int extractGPSInfo(const char *videoPath, const char *trackPath, int kind);

// 1 when the last successful extraction used the "_haisi" layout (G-sensor
// values at the finer resolution), else 0.
int haisiFlag();

// The name of the layout that gave the last extraction's track
// (LuTrackLayouts), "none" when it found none.
const char *lastTrackLayout();
// How many extractions ran in this process: tells a caller whether a call
// that may have found a cached track extracted one.
unsigned extractionCount();

// Whether the video ends in the trailer of the text records that
// extractGPSInfo() tries first for every file ("&&&&", its size, a block
// beginning with "skip"). Reads a few bytes at the end of the file; false
// when it cannot be opened.
bool holdsTextTrailer(const char *videoPath);

// The kind for extractGPSInfo() from a video file name: case-insensitive
// substring tests in this order: ".mp4" -> 1, ".mov" -> 0, ".ts" -> 2, else 0.
// The same on the name's UTF-8 bytes.
int trackKindForFileName(const QString &fileName);
int trackKindForFileName(const char *fileName);
