// A map file given in the settings, over arbitrary bytes: opened as the map
// opens it (PMTiles or MBTiles by its first bytes) and, when accepted, every
// tile of the first zoom levels and a few deep ones read. What must hold: no
// read past the file, no tile larger than the reader's bound, zoom levels
// and bounds that make sense for an accepted file.
#include "FuzzInput.h"
#include "LuMapFile.h"

#include <QFile>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = [] {
        silenceDiagnostics();
        return scratchFolder() + QStringLiteral("/map.pmtiles");
    }();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            fuzzFailure("cannot write the map file", path);
    }
    LuMapFile::Opened opened = LuMapFile::open(path);
    if (!opened.file) {
        if (opened.problem == LuMapFile::Problem::None)
            fuzzFailure("a refused file without a reason");
        return 0;
    }
    const LuMapFile::Info &info = opened.file->info();
    if (info.minZoom < 0 || info.maxZoom > 26 || info.minZoom > info.maxZoom || info.west >= info.east
        || info.south >= info.north || info.mimeType.isEmpty())
        fuzzFailure("an accepted file with impossible zooms, bounds or type");
    auto check = [&](int z, int x, int y) {
        const auto tile = opened.file->tile(z, x, y);
        if (tile && tile->size() > LuMapFile::kMaxTileBytes)
            fuzzFailure("a tile past the bound");
    };
    for (int z = 0; z <= 3; ++z)
        for (int x = 0; x < (1 << z); ++x)
            for (int y = 0; y < (1 << z); ++y)
                check(z, x, y);
    check(14, 8718, 5685);
    check(26, (1 << 26) - 1, 0);
    check(27, 0, 0);
    check(3, -1, 9);
    return 0;
}
