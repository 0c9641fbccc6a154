#pragma once

#include <vector>

// The recorder layouts the extractor reads, each with a short name (for
// "dravelo-track extract -v", the "layout" field of "info" and the
// "layouts" command) and a one-line description.
class LuTrackLayouts
{
public:
    enum Layout {
        None,
        // Tried first, in the player's own order.
        Trailer,
        Gps0,
        GpsIndex,
        Haisi,
        FreeGps,
        TransportStream,
        // Tried only when none of the above finds a track.
        NmeaFree,
        NmeaUdat,
        Gpmd,
        FreeGpsBlocks,
        Gps0Records32,
        RiffTrailer,
        TextTrack,
        Camm,
        UuidRecords,
        UdtaText,
        GpsBoxRecords,
        FreeGpsScan,
        TsStreams,
    };

    struct Info {
        Layout layout;
        const char *name;
        const char *description;
    };

    // Every layout read, in the order they are tried (None left out).
    static const std::vector<Info> &all();
    static const char *name(Layout layout);
};
