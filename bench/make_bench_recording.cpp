// Writes one benchmark recording: make_bench_recording freegps|gpsindex PATH
#include "BenchRecordings.h"

#include <QFile>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "freegps") != 0 && std::strcmp(argv[1], "gpsindex") != 0)) {
        std::fprintf(stderr, "usage: make_bench_recording freegps|gpsindex PATH\n");
        return 2;
    }
    const auto layout = std::strcmp(argv[1], "freegps") == 0 ? BenchRecordings::FreeGps : BenchRecordings::GpsIndex;
    if (!BenchRecordings::write(layout, QFile::decodeName(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
