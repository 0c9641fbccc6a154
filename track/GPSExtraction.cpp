#include "GPSExtraction.h"

#include "LuBoxRecordsDecoder.h"
#include "LuCammDecoder.h"
#include "LuExtractionState.h"
#include "LuPrintSink.h"
#include "LuFreeGpsDecoder.h"
#include "LuFreeGpsIndexDecoder.h"
#include "LuFreeGpsScanDecoder.h"
#include "LuGps0Decoder.h"
#include "LuGpmfDecoder.h"
#include "LuGps0VariantDecoder.h"
#include "LuGpsBoxDecoder.h"
#include "LuNmeaLogDecoder.h"
#include "LuTextTrackDecoder.h"
#include "LuTrackLayouts.h"
#include "LuTrailerDecoder.h"
#include "LuTsDecoder.h"
#include "LuTsStreamDecoder.h"

#include <mutex>

namespace {
std::mutex g_extraction;
LuTrackLayouts::Layout g_layout = LuTrackLayouts::None;
unsigned g_runs = 0;

// A decoder has found a track only when it wrote a line: one that reports
// success over an empty file (a "gps0" box of another layout, an empty
// chunk table) must not hide the decoders after it.
bool found(int result)
{
    return result >= 0 && LuExtractionState::linesWritten() > 0;
}

int run(int (*decoder)(const char *), const char *videoPath)
{
    LuExtractionState::setLinesWritten(0);
    return decoder(videoPath);
}

// The player's own order. Returns the layout that gave the track, or None.
LuTrackLayouts::Layout firstDecoders(const char *videoPath, int kind)
{
    if (found(run(&LuTrailerDecoder::procJLVideoFile, videoPath)))
        return LuTrackLayouts::Trailer;
    if (found(run(&LuGps0Decoder::procGps0VideoFile, videoPath)))
        return LuTrackLayouts::Gps0;
    switch (kind) {
    case 1:
        if (found(run(&LuGpsBoxDecoder::procGpsBoxVideoFile, videoPath)))
            return LuExtractionState::haisiFlag() ? LuTrackLayouts::Haisi : LuTrackLayouts::GpsIndex;
        // An "_haisi" track without a line has not given the track.
        LuExtractionState::setHaisiFlag(false);
        if (found(run(&LuFreeGpsDecoder::procFreeGpsVideoFile, videoPath)))
            return LuTrackLayouts::FreeGps;
        break;
    case 0:
        if (found(run(&LuFreeGpsDecoder::procFreeGpsVideoFile, videoPath)))
            return LuTrackLayouts::FreeGps;
        break;
    case 2:
        if (found(run(&LuTsDecoder::procTsVideoFile, videoPath)))
            return LuTrackLayouts::TransportStream;
        break;
    default:
        break;
    }
    return LuTrackLayouts::None;
}

// The layouts beyond the player's own, whatever the kind: each looks for its
// own structure first and costs next to nothing when it is absent.
LuTrackLayouts::Layout otherDecoders(const char *videoPath)
{
    if (found(run(&LuNmeaLogDecoder::procFreeBoxLog, videoPath)))
        return LuTrackLayouts::NmeaFree;
    if (found(run(&LuNmeaLogDecoder::procUdatLog, videoPath)))
        return LuTrackLayouts::NmeaUdat;
    if (found(run(&LuGpmfDecoder::procGpmdTrack, videoPath)))
        return LuTrackLayouts::Gpmd;
    if (found(run(&LuFreeGpsIndexDecoder::procFreeGpsIndex, videoPath)))
        return LuTrackLayouts::FreeGpsBlocks;
    if (found(run(&LuGps0VariantDecoder::procGps0Records32, videoPath)))
        return LuTrackLayouts::Gps0Records32;
    if (found(run(&LuGps0VariantDecoder::procRiffTrailer, videoPath)))
        return LuTrackLayouts::RiffTrailer;
    if (found(run(&LuTextTrackDecoder::procTextTrack, videoPath)))
        return LuTrackLayouts::TextTrack;
    if (found(run(&LuCammDecoder::procCammTrack, videoPath)))
        return LuTrackLayouts::Camm;
    if (found(run(&LuBoxRecordsDecoder::procUuidRecords, videoPath)))
        return LuTrackLayouts::UuidRecords;
    if (found(run(&LuBoxRecordsDecoder::procUdtaText, videoPath)))
        return LuTrackLayouts::UdtaText;
    if (found(run(&LuBoxRecordsDecoder::procGpsBoxRecords, videoPath)))
        return LuTrackLayouts::GpsBoxRecords;
    // Last: exiftool too scans the media data only when nothing else gave a track.
    if (found(run(&LuFreeGpsScanDecoder::procFreeGpsScan, videoPath)))
        return LuTrackLayouts::FreeGpsScan;
    // A transport stream is told by its sync bytes, whatever its name, as
    // exiftool tells it; the box layouts above find nothing in one.
    if (found(run(&LuTsStreamDecoder::procTsStreams, videoPath)))
        return LuTrackLayouts::TsStreams;
    return LuTrackLayouts::None;
}
}

int extractGPSInfo(const char *videoPath, const char *trackPath, int kind)
{
    std::lock_guard<std::mutex> lock(g_extraction);
    LuPrintSink::print("RMCINFO size %d\n", 80);
    LuExtractionState::setTrackPath(trackPath);
    LuExtractionState::setHaisiFlag(false);
    g_layout = LuTrackLayouts::None;
    ++g_runs;
    if (!videoPath)
        return -1;

    LuTrackLayouts::Layout layout = firstDecoders(videoPath, kind);
    if (layout == LuTrackLayouts::None)
        layout = otherDecoders(videoPath);
    g_layout = layout;
    if (layout != LuTrackLayouts::Haisi)
        LuExtractionState::setHaisiFlag(false);
    return layout == LuTrackLayouts::None ? -1 : 0;
}

int haisiFlag()
{
    return LuExtractionState::haisiFlag() ? 1 : 0;
}

const char *lastTrackLayout()
{
    std::lock_guard<std::mutex> lock(g_extraction);
    return LuTrackLayouts::name(g_layout);
}

unsigned extractionCount()
{
    std::lock_guard<std::mutex> lock(g_extraction);
    return g_runs;
}

namespace {
// Case-insensitive for ASCII letters; in a UTF-8 name, the long s (U+017F)
// also matches 's', as Unicode case folding makes it.
size_t matchAt(const char *name, const char *pattern)
{
    size_t n = 0;
    for (const char *p = pattern; *p; ++p) {
        const char c = name[n];
        if (*p == 's' && c == '\xc5' && name[n + 1] == '\xbf') {
            n += 2;
            continue;
        }
        if (c == 0 || (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != *p)
            return 0;
        ++n;
    }
    return n;
}

bool contains(const char *name, const char *pattern)
{
    for (const char *at = name; *at; ++at)
        if (matchAt(at, pattern))
            return true;
    return false;
}
}

int trackKindForFileName(const char *fileName)
{
    if (!fileName)
        return 0;
    if (contains(fileName, ".mp4"))
        return 1;
    if (contains(fileName, ".mov"))
        return 0;
    if (contains(fileName, ".ts"))
        return 2;
    return 0;
}
