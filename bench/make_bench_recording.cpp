// Writes one benchmark recording: make_bench_recording LAYOUT PATH
// (LAYOUT: freegps, gpsindex, or a layout name of dravelo-track layouts read
// after the player's own: nmea-free, nmea-udat, gpmd, freegps-index,
// gps0-32, riff-trailer, text-track, camm, uuid-records, udta-text,
// gps-box-records, freegps-scan, ts-streams).
#include "BenchRecordings.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    BenchRecordings::Layout layout;
    if (argc != 3 || !BenchRecordings::fromName(argv[1], layout)) {
        std::fprintf(stderr, "usage: make_bench_recording LAYOUT PATH\n");
        return 2;
    }
    if (!BenchRecordings::write(layout, QFile::decodeName(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
