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
#include "LuVideoFile.h"

#include <cstring>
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

// The player's own decoders after the two it tries for every kind.
enum OwnDecoder {
    GpsIndexOrHaisi = 1,
    FreeGpsAudio = 2,
    TsPackets = 4,
};

// Those the player runs for one container kind (1 MP4, 0 MOV, 2 a transport
// stream); none for another.
int ownDecodersOf(int kind)
{
    switch (kind) {
    case 1:
        return GpsIndexOrHaisi | FreeGpsAudio;
    case 0:
        return FreeGpsAudio;
    case 2:
        return TsPackets;
    default:
        return 0;
    }
}

// `decoders` (OwnDecoder bits) in the player's order.
LuTrackLayouts::Layout ownDecoders(const char *videoPath, int decoders)
{
    if (decoders & GpsIndexOrHaisi) {
        if (found(run(&LuGpsBoxDecoder::procGpsBoxVideoFile, videoPath)))
            return LuExtractionState::haisiFlag() ? LuTrackLayouts::Haisi : LuTrackLayouts::GpsIndex;
        // An "_haisi" track without a line has not given the track.
        LuExtractionState::setHaisiFlag(false);
    }
    if ((decoders & FreeGpsAudio) && found(run(&LuFreeGpsDecoder::procFreeGpsVideoFile, videoPath)))
        return LuTrackLayouts::FreeGps;
    if ((decoders & TsPackets) && found(run(&LuTsDecoder::procTsVideoFile, videoPath)))
        return LuTrackLayouts::TransportStream;
    return LuTrackLayouts::None;
}

// The player's own order. Returns the layout that gave the track, or None.
LuTrackLayouts::Layout firstDecoders(const char *videoPath, int kind)
{
    if (found(run(&LuTrailerDecoder::procJLVideoFile, videoPath)))
        return LuTrackLayouts::Trailer;
    if (found(run(&LuGps0Decoder::procGps0VideoFile, videoPath)))
        return LuTrackLayouts::Gps0;
    return ownDecoders(videoPath, ownDecodersOf(kind));
}

// The kind the file's bytes show, whatever its name: a transport stream (2)
// by its sync bytes (packets of 188 bytes, or 192 with a time code first),
// an MP4 or MOV file by its first box. Both are one box structure, and the
// player's MP4 decoders read every box layout it knows, its MOV one
// included: a box file is 1 whatever its brand. -1 for neither.
int kindOfContent(const char *videoPath)
{
    LuVideoFile file(videoPath);
    unsigned char head[200];
    const qint64 n = file.isOpen() ? file.readAt(0, head, sizeof head) : 0;
    if (n >= 189 && head[0] == 0x47 && head[188] == 0x47)
        return 2;
    if (n >= 197 && head[4] == 0x47 && head[196] == 0x47)
        return 2;
    if (n < 12)
        return -1;
    for (const char *type : {"ftyp", "moov", "mdat", "free", "skip", "wide"})
        if (std::memcmp(head + 4, type, 4) == 0)
            return 1;
    return -1;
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
    // A name that does not say what the file holds (a transport stream saved
    // as .mp4, an MP4 saved as .ts, a "gps " index or an "_haisi" track in a
    // file named .mov): the player's own decoders of the real container that
    // the name left out, before the later layouts. The track then comes out
    // as it would under the right name; a later layout would read the same
    // records without their G values.
    if (layout == LuTrackLayouts::None)
        layout = ownDecoders(videoPath, ownDecodersOf(kindOfContent(videoPath)) & ~ownDecodersOf(kind));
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

bool holdsTextTrailer(const char *videoPath)
{
    return LuTrailerDecoder::holdsTrailer(videoPath);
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
