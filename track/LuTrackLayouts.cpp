/*
 * Holds the list of every layout with its short name and description, and looks a name up from a
 * layout. Both functions read one static list that is built on the first call and kept for the
 * program's whole run. The returned reference and the name pointers therefore stay valid for every
 * caller.
 */
#include "LuTrackLayouts.h"

// The list follows the enum's order after None, so anything that prints it lists the layouts in
// that order.
const std::vector<LuTrackLayouts::Info> &LuTrackLayouts::all()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // call at once (C++11), and it is never rebuilt.
    static const std::vector<Info> layouts = {
        {Trailer, "trailer", "text records appended behind a \"&&&&\" trailer"},
        {Gps0, "gps0", "\"gps0\" box of 80-byte fix records"},
        {GpsIndex, "gps-index", "\"gps \" index box pointing at 112- or 80-byte fix records"},
        {Haisi, "haisi", "GPS track whose chunks are 716-byte records"},
        {FreeGps, "freegps-audio", "freeGPS records at a fixed distance after the sound chunks"},
        {TransportStream, "ts-packets", "MPEG transport stream with GPS packets (PID 0x300)"},
        {NmeaFree, "nmea-free", "NMEA sentences with time codes in a \"gps \" box inside a top-level \"free\" box, "
                                "accelerations in \"3gf \""},
        {NmeaUdat, "nmea-udat", "NMEA sentences (or bracketed GPS log records) in a top-level \"udat\" box"},
        {Gpmd, "gpmd", "\"gpmd\" timed-metadata track: GPMF telemetry (GPS5, GPSU, GPSF, ACCL), FMAS records or masked text records"},
        {FreeGpsBlocks, "freegps-index", "\"gps \" index box pointing at freeGPS blocks of the other forms (text, "
                                         "masked text, fixed-offset binary), whatever the file name"},
        {Gps0Records32, "gps0-32", "top-level \"gps0\" box of 32-byte records, G values from a \"gsen\" box"},
        {RiffTrailer, "riff-trailer", "\"gps0\" and \"gsen\" chunks appended after the last box like a RIFF file"},
        {TextTrack, "text-track", "GPS in the samples of a text track (NMEA, \"$G:\", masked, comma and enciphered "
                                  "forms) or \"PNDM\" samples of a subtitle track"},
        {Camm, "camm", "\"camm\" camera-metadata track, position records of type 6 (time, position, velocity) or 5"},
        {UuidRecords, "uuid-records", "\"uuid\" box in \"moov\" of 20-byte fix records"},
        {UdtaText, "udta-text", "top-level \"udta\" box of text fix records after \"VIDEOUUUU\""},
        {GpsBoxRecords, "gps-box-records", "top-level \"GPS \" box of 36-byte records timed from the creation date"},
        {FreeGpsScan, "freegps-scan", "freeGPS blocks that no index points at, found by scanning the media data between "
                                      "the video and sound samples (the enciphered ring buffer too)"},
        {TsStreams, "ts-streams", "transport stream with GPS on PIDs 0x1e4, 0x300 or 0xe1b that no program map "
                                  "lists: \"$GPSINFO\" text or freeGPS records, gathered as exiftool -ee3 gathers them"},
    };
    return layouts;
}

// A linear search over the nineteen entries, where the first entry whose layout matches gives the
// name. The result is a string literal, so callers need not free or copy it.
const char *LuTrackLayouts::name(Layout layout)
{
    for (const Info &info : all())
        if (info.layout == layout)
            return info.name;
    // None has no entry in the list, so None and any value outside the enum both read as "none".
    return "none";
}
