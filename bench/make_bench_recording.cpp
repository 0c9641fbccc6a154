// Writes one benchmark recording: make_bench_recording LAYOUT PATH
// (LAYOUT: freegps, gpsindex, nmea-free, gpmd, freegps-index, gps0-32,
// text-track, camm).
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
