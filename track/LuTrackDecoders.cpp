// The player's table of decoders, in the order the reader tries them.
#include "LuTrackReader.h"

#include "LuBoxRecordsDecoder.h"
#include "LuCammDecoder.h"
#include "LuFreeGpsDecoder.h"
#include "LuFreeGpsIndexDecoder.h"
#include "LuFreeGpsScanDecoder.h"
#include "LuGpmfDecoder.h"
#include "LuGps0Decoder.h"
#include "LuGps0VariantDecoder.h"
#include "LuGpsBoxDecoder.h"
#include "LuNmeaLogDecoder.h"
#include "LuTextTrackDecoder.h"
#include "LuTrackSource.h"
#include "LuTrailerDecoder.h"
#include "LuTsDecoder.h"
#include "LuTsStreamDecoder.h"

namespace {
// The player's own decoders after the two it tries for every kind.
enum Own {
    Everywhere = 0,
    GpsIndexOrHaisi = 1,
    FreeGpsAudio = 2,
    TsPackets = 4,
    NotOwn = 8,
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

class FunctionDecoder : public LuTrackDecoder
{
public:
    using Read = int (*)(const char *path, LuTrackOutput &out);
    FunctionDecoder(LuTrackLayouts::Layout layout, Own own, Read read)
        : m_layout(layout)
        , m_own(own)
        , m_read(read)
    {
    }
    LuTrackLayouts::Layout layout() const override { return m_layout; }
    Round recognise(const LuTrackSource &video) const override
    {
        if (m_own == Everywhere)
            return ByName;
        if (m_own == NotOwn)
            return Further;
        if (ownDecodersOf(video.kindByName()) & m_own)
            return ByName;
        if (ownDecodersOf(video.kindByContent()) & m_own)
            return ByContent;
        return Never;
    }
    int read(const LuTrackSource &video, LuTrackOutput &out) const override { return m_read(video.path(), out); }

private:
    LuTrackLayouts::Layout m_layout;
    Own m_own;
    Read m_read;
};

std::shared_ptr<const LuTrackDecoder> decoder(LuTrackLayouts::Layout layout, Own own, FunctionDecoder::Read read)
{
    return std::make_shared<FunctionDecoder>(layout, own, read);
}
}

const LuTrackReader::Decoders &LuTrackReader::layouts()
{
    using L = LuTrackLayouts;
    // Each further layout looks for its own structure first and costs next
    // to nothing when it is absent.
    static const Decoders table = {
        decoder(L::Trailer, Everywhere, &LuTrailerDecoder::procJLVideoFile),
        decoder(L::Gps0, Everywhere, &LuGps0Decoder::procGps0VideoFile),
        decoder(L::GpsIndex, GpsIndexOrHaisi, &LuGpsBoxDecoder::procGpsBoxVideoFile),
        decoder(L::FreeGps, FreeGpsAudio, &LuFreeGpsDecoder::procFreeGpsVideoFile),
        decoder(L::TransportStream, TsPackets, &LuTsDecoder::procTsVideoFile),
        decoder(L::NmeaFree, NotOwn, &LuNmeaLogDecoder::procFreeBoxLog),
        decoder(L::NmeaUdat, NotOwn, &LuNmeaLogDecoder::procUdatLog),
        decoder(L::Gpmd, NotOwn, &LuGpmfDecoder::procGpmdTrack),
        decoder(L::FreeGpsBlocks, NotOwn, &LuFreeGpsIndexDecoder::procFreeGpsIndex),
        decoder(L::Gps0Records32, NotOwn, &LuGps0VariantDecoder::procGps0Records32),
        decoder(L::RiffTrailer, NotOwn, &LuGps0VariantDecoder::procRiffTrailer),
        decoder(L::TextTrack, NotOwn, &LuTextTrackDecoder::procTextTrack),
        decoder(L::Camm, NotOwn, &LuCammDecoder::procCammTrack),
        decoder(L::UuidRecords, NotOwn, &LuBoxRecordsDecoder::procUuidRecords),
        decoder(L::UdtaText, NotOwn, &LuBoxRecordsDecoder::procUdtaText),
        decoder(L::GpsBoxRecords, NotOwn, &LuBoxRecordsDecoder::procGpsBoxRecords),
        // Last but one: exiftool too scans the media data only when nothing
        // else gave a track.
        decoder(L::FreeGpsScan, NotOwn, &LuFreeGpsScanDecoder::procFreeGpsScan),
        // A transport stream is told by its sync bytes, whatever its name, as
        // exiftool tells it; the box layouts above find nothing in one.
        decoder(L::TsStreams, NotOwn, &LuTsStreamDecoder::procTsStreams),
    };
    return table;
}
