/*
 * Decodes a GPS track whose chunk table points at fixed records. The first 64 bytes of each chunk
 * are read, checked for a plausible date, turned into a LuTrackFix and written through a
 * LuTrackWriter, which must open before any chunk is read. The table reader gets a lookahead that
 * reports each entry's offset and the 64 bytes to come, and the loop then reads that same offset
 * with readExact. The first unreadable chunk or implausible date stops the loop with -1. Only a
 * run that ends with 0 and a closed writer sets the output's fine scale.
 */
#include "LuHaisiDecoder.h"

#include "LuBox.h"
#include "LuBytes.h"
#include "LuTableReader.h"
#include "LuTrackOutput.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <cmath>

namespace {
// Only the first 64 of the 716 bytes carry values.
const int UsedBytes = 64;

// numerator / denominator in single precision; 0 when either is 0, so that
// no infinity or NaN ever reaches a track line.
float ratio(qint32 numerator, qint32 denominator)
{
    if (numerator == 0 || denominator == 0)
        return 0.0f;
    return static_cast<float>(numerator) / static_cast<float>(denominator);
}
}

int LuHaisiDecoder::readHaisiChunks(const LuVideoFile &file, const LuBox &stco, LuTrackOutput &out)
{
    LuTrackWriter writer(out);
    if (!writer.open())
        return -1;
    int result = 0;
    LuTableReader chunks = LuTableReader::chunkOffsets(file, stco);
    chunks.setLookahead([](const uchar *entry, qint64 &offset, qint64 &length) {
        offset = LuBytes::be32(entry);
        length = UsedBytes;
        return true;
    });
    uchar r[UsedBytes];
    while (const uchar *entry = chunks.next()) {
        const qint64 at = LuBytes::be32(entry);
        // A chunk that lies beyond the file is skipped and leaves the result 0, so a table that
        // points only past the end still succeeds with no lines.
        if (!file.contains(at, UsedBytes))
            continue; // a chunk beyond the end of the file is not decoded
        if (!file.readExact(at, r, UsedBytes)) {
            result = -1;
            break;
        }
        const qint32 year = LuBytes::le32(r + 60);
        const qint32 month = LuBytes::le32(r + 56);
        const qint32 day = LuBytes::le32(r + 52);
        // Casting to quint32 makes a negative year a huge value, so one comparison rejects both a
        // negative year and one above 3000; for example, year -1 becomes 4294967295 and stops the
        // decode.
        if (!(quint32(year) <= 3000 && month >= 1 && month <= 12 && day >= 1 && day <= 31)) {
            result = -1;
            break;
        }
        const float lat = ratio(LuBytes::le32(r + 20), LuBytes::le32(r + 24));
        const float lon = ratio(LuBytes::le32(r + 28), LuBytes::le32(r + 32));
        LuTrackFix f;
        f.status = LuBytes::le32(r + 16) == 1 ? 'A' : 'V';
        f.year = year;
        f.month = month;
        f.day = day;
        f.hour = LuBytes::le32(r + 0);
        f.minute = LuBytes::le32(r + 4);
        f.second = LuBytes::le32(r + 8);
        f.latitude = std::fabs(lat);
        // Only a positive value gives 'N' (or 'E'), so a position of exactly 0, including one from
        // a zero numerator or denominator, is written as 'S' (or 'W').
        f.ns = lat > 0 ? 'N' : 'S';
        f.longitude = std::fabs(lon);
        f.ew = lon > 0 ? 'E' : 'W';
        f.speedKnots = ratio(LuBytes::le32(r + 36), LuBytes::le32(r + 40));
        f.course = ratio(LuBytes::le32(r + 44), LuBytes::le32(r + 48));
        writer.write(LuTrackLine::TwoDigitYear, f);
    }
    if (!writer.close())
        result = -1;
    if (result == 0)
        out.setFineScale(true);
    return result;
}
