#include "LuTrailerDecoder.h"

#include "LuBytes.h"
#include "LuCLocale.h"
#include "LuPrintSink.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
const int RecordBytes = 132;
const int HeaderBytes = 28; // size, "skip", 20 unused bytes

float finite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}
}

bool LuTrailerDecoder::locate(const LuVideoFile &file, Block &block)
{
    block = Block();
    const qint64 fileSize = file.size();
    uchar tail[16];
    if (fileSize >= 16 && file.readExact(fileSize - 16, tail, sizeof tail)) {
        for (int k = 0; k <= 8; ++k) {
            if (std::memcmp(tail + k, "&&&&", 4) != 0)
                continue;
            block.size = LuBytes::be32(tail + k + 4);
            block.start = fileSize - qint64(block.size) - k + 8;
            block.end = fileSize - k;
        }
    }
    // A size pointing before the start of the file (or a block that would
    // begin past its end) gives no track.
    if (block.start <= 0 || block.start > block.end)
        return false;
    uchar header[8];
    return file.readExact(block.start, header, 8) && std::memcmp(header + 4, "skip", 4) == 0;
}

bool LuTrailerDecoder::holdsTrailer(const char *path)
{
    const LuVideoFile file(path);
    Block block;
    return file.isOpen() && locate(file, block);
}

int LuTrailerDecoder::procJLVideoFile(const char *path, LuTrackOutput &out)
{
    LuPrintSink::print("%s begin...\n", "procJLVideoFile");
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    LuPrintSink::print("Filesize:%lld\n", static_cast<long long>(file.size()));

    Block block;
    const bool found = locate(file, block);
    if (block.end > 0)
        LuPrintSink::print("size = %x\n", block.size);
    LuPrintSink::print("gps pos = %llx\n", static_cast<long long>(block.start));
    uchar header[HeaderBytes];
    if (!found || !file.readExact(block.start, header, HeaderBytes))
        return -1;
    const qint64 start = block.start;
    const qint64 end = block.end;
    LuPrintSink::print("packet size %x, real gps pos = %llx\n", LuBytes::be32(header),
                       static_cast<long long>(start + HeaderBytes));

    LuTrackWriter writer(out);
    if (!writer.open())
        return -1;
    int result = -1;
    LuCLocale cLocale; // "%f" in the record pattern reads a decimal point
    for (qint64 p = start + HeaderBytes; p < end; p += RecordBytes) {
        char text[RecordBytes + 1] = {};
        // The block ends at the marker: a last, partial record is read up
        // to there only, the rest of the buffer staying zero.
        const qint64 wanted = qMin<qint64>(RecordBytes, end - p);
        if (file.readAt(p, text, wanted) != wanted)
            break;
        LuPrintSink::print("gps buf: %s\n", text);
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        char latLetter = 0, lonLetter = 0, xSign = 0, ySign = 0, zSign = 0;
        float lat = 0, lon = 0, kmh = 0, x = 0, y = 0, z = 0;
        std::sscanf(text, "%4d/%2d/%2d %2d:%2d:%2d %c:%f %c:%f %f km/h x:%c%f y:%c%f z:%c%f", &year, &month, &day,
                    &hour, &minute, &second, &latLetter, &lat, &lonLetter, &lon, &kmh, &xSign, &x, &ySign, &y, &zSign,
                    &z);
        if (xSign == '-')
            x = -x;
        if (ySign == '-')
            y = -y;
        if (zSign == '-')
            z = -z;
        if (!(quint32(year) <= 3000 && month >= 1 && month <= 12 && day >= 1 && day <= 31))
            break;
        lat = finite(lat);
        lon = finite(lon);
        LuTrackFix f;
        f.status = (lat != 0.0f || lon != 0.0f) ? 'A' : 'V';
        f.year = year;
        f.month = month;
        f.day = day;
        f.hour = hour;
        f.minute = minute;
        f.second = second;
        f.latitude = lat;
        f.ns = latLetter;
        f.longitude = lon;
        f.ew = lonLetter;
        f.speedKnots = finite(kmh) / 1.852;
        f.course = 0;
        // The records give g with two decimals: 2.50 g stays 2.50 g, in the
        // unit of every other layout's lines (cut to whole g, an impact of
        // 2.5 g against a resting 0.99 read as 2 against 0).
        f.setG(x, y, z);
        writer.write(LuTrackLine::FourDigitYear, f);
        result = 0;
    }
    if (!writer.close())
        result = -1;
    return result;
}
