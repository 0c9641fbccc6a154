#pragma once

#include <QString>

// One hour of records (3600, one a second) in a sparse file of about 1.5 GiB,
// in the freeGPS layout or the "gps " index layout: what a long drive leaves
// on the camera's card; and one hour of records in each layout read after the
// player's own (the records only, no media data around them). Shared by the
// benchmark and the comparison script.
class BenchRecordings
{
public:
    enum Layout {
        FreeGps,
        GpsIndex,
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
        FreeGpsScan, // freeGPS blocks of 32 KiB between video samples, no index
        TsStreams,   // transport stream, a PES packet of $GPSINFO text a second
    };
    // "freegps", "gpsindex", then the layout names of dravelo-track layouts.
    static bool fromName(const char *name, Layout &layout);

    static const int Records = 3600;
    static const qint64 Spacing = 13 * 32768; // 3600 x 416 KiB = about 1.5 GiB

    static bool write(Layout layout, const QString &path);
};
