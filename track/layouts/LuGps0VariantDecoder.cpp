/*
 * Decodes two alternatives to the 80-byte "gps0" layout. procGps0Records32 keeps the first
 * top-level "gps0" and "gsen" boxes; decodeRecords32 then reads the 32-byte records and gives each
 * fix the "gsen" sample at its proportional index. procRiffTrailer looks for a truncated box whose
 * header looks like a trailer chunk. decodeTrailer walks the little-endian chunks from there, then
 * reads AITG records in order while a TrailerAccelerations cursor moves forward through the AITS
 * records by their millisecond stamps. Both return 0 only when at least one line was written.
 */
#include "LuGps0VariantDecoder.h"

#include "LuBoxWalker.h"
#include "LuBytes.h"
#include "LuPrintSink.h"
#include "LuTableReader.h"
#include "LuTrackLine.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {
const int Record32 = 32;
const int AitgBytes = 40;
const int AitsBytes = 12;
// exiftool's limit for one trailer chunk; larger ones end the trailer.
const quint32 MaxChunkBytes = 0x2000000;

// Signed dddmm.mmmm to the line's unsigned value and letter.
void position(double value, double &out, char &letter, char positive, char negative)
{
    // A value of -12030.5 gives 12030.5 with the negative letter (W for longitude).
    out = std::fabs(value);
    letter = value < 0 ? negative : positive;
}

// The "gsen" box: records of three signed bytes.
struct GsenBox {
    // payload is the file offset of the first 3-byte record. A count of 0 means no "gsen" box was
    // seen.
    qint64 payload = 0;
    qint64 count = 0;
};

int decodeRecords32(const LuVideoFile &file, const LuBox &gps0, const GsenBox &gsen, LuTrackOutput &out)
{
    LuTrackWriter writer(out);
    writer.openOnFirstLine();
    // Trailing bytes short of a full record are ignored. The count is capped to 32 bits for the
    // reader.
    const qint64 count = (gps0.end() - gps0.payload()) / Record32;
    LuTableReader records(file, gps0.payload(), gps0.end(), quint32(qMin<qint64>(count, 0xffffffff)), Record32);
    qint64 index = 0;
    while (const uchar *r = records.next()) {
        const qint64 i = index++;
        const double lat = LuBytes::leDouble(r), lon = LuBytes::leDouble(r + 8);
        // Not-a-number fails this test too. The date is checked as well (the
        // player's own 80-byte records, read at this stride, have none).
        if (!(std::fabs(lat) <= 9000 && std::fabs(lon) <= 18000))
            continue;
        // Bytes 23 to 27 are month, day, hour, minute and second; any one out of range skips the
        // record.
        if (!(r[23] >= 1 && r[23] <= 12 && r[24] >= 1 && r[24] <= 31 && r[25] < 24 && r[26] < 60 && r[27] < 60))
            continue;
        LuTrackFix f;
        f.status = 'A';
        position(lat, f.latitude, f.ns, 'N', 'S');
        position(lon, f.longitude, f.ew, 'E', 'W');
        // The stored speed is km/h: 100 km/h gives ≈ 54.0 knots.
        f.speedKnots = LuBytes::le16(r + 0x14) / 1.852;
        f.year = 2000 + r[22];
        f.month = r[23];
        f.day = r[24];
        f.hour = r[25];
        f.minute = r[26];
        f.second = r[27];
        // The course is stored halved: a stored 90 gives 180°.
        f.course = r[0x1c] * 2;
        if (gsen.count > 0 && count > 0) {
            // No time stamps: the samples are spread evenly over the fixes.
            const qint64 at = gsen.payload + 3 * qMin(gsen.count - 1, i * gsen.count / count);
            uchar g[3];
            // If the read fails, the fix is written without G values.
            if (file.readExact(at, g, 3)) {
                f.setG(qint8(g[0]) / 16.0, qint8(g[1]) / 16.0, qint8(g[2]) / 16.0); // sixteenths of g
            }
        }
        writer.write(LuTrackLine::FourDigitYear, f);
    }
    return writer.close() && writer.lines() > 0 ? 0 : -1;
}

bool isTrailerStart(const uchar *h)
{
    // h[7] is the top byte of the little-endian length, so requiring 0 limits the first chunk to
    // under 16 MiB.
    return (std::memcmp(h, "gpsa", 4) == 0 || std::memcmp(h, "gps0", 4) == 0 || std::memcmp(h, "gsen", 4) == 0 ||
            std::memcmp(h, "gsea", 4) == 0) &&
        h[7] == 0;
}

// Any byte outside letters, digits, '_' and space ends the trailer walk.
bool isWordTag(const uchar *t)
{
    for (int i = 0; i < 4; ++i) {
        const uchar c = t[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ' '))
            return false;
    }
    return true;
}

struct Chunk {
    // data is the payload offset; a length of 0 means the chunk was not found.
    qint64 data = 0;
    qint64 length = 0;
};

// The G values of the "gsen" chunk record at or before `ms` (the first one
// when none is), read forward.
class TrailerAccelerations
{
public:
    TrailerAccelerations(const LuVideoFile &file, const Chunk &gsen)
        : m_file(file)
        , m_chunk(gsen)
    {
    }

    // The cursor only moves forward, so ms values should not decrease between calls. Before the
    // first stamp, the first record is still used.
    void at(quint32 ms, LuTrackFix &f)
    {
        uchar r[AitsBytes];
        // As exiftool reads the chunk: a record only when bytes follow it.
        while (!m_end && m_next + AitsBytes < m_chunk.length) {
            if (!m_file.readExact(m_chunk.data + m_next, r, AitsBytes) || std::memcmp(r, "AITS", 4) != 0) {
                m_end = true;
                break;
            }
            // With stamps 0, 100 and 200 and ms 150, the records at 0 and 100 are taken and 200 is
            // left unread; a later call for 250 resumes at 200.
            if (m_has && quint32(LuBytes::le32(r + 8)) > ms)
                break;
            std::memcpy(m_current, r, AitsBytes);
            m_has = true;
            m_next += AitsBytes;
        }
        if (!m_has)
            return;
        // A stored 24 gives 1 g.
        f.setG(qint8(m_current[4]) / 24.0, qint8(m_current[5]) / 24.0, qint8(m_current[6]) / 24.0); // 24ths of g
    }

private:
    const LuVideoFile &m_file;
    Chunk m_chunk;
    qint64 m_next = 0;
    uchar m_current[AitsBytes] = {};
    bool m_has = false;
    bool m_end = false;
};

int decodeTrailer(const LuVideoFile &file, qint64 start, LuTrackOutput &out)
{
    Chunk gps, gsen;
    for (qint64 at = start;;) {
        uchar h[8];
        // An unreadable header or an all-zero tag ends the trailer.
        if (!file.readExact(at, h, 8) || std::memcmp(h, "\0\0\0\0", 4) == 0)
            break;
        const quint32 length = quint32(LuBytes::le32(h + 4));
        // A chunk that is not a word tag, is too large, or runs past the file ends the walk.
        if (!isWordTag(h) || length >= MaxChunkBytes || !file.contains(at + 8, length))
            break;
        if (std::memcmp(h, "gps0", 4) == 0 && gps.length == 0)
            gps = {at + 8, length};
        else if (std::memcmp(h, "gsen", 4) == 0 && gsen.length == 0)
            gsen = {at + 8, length};
        // Chunks follow one another with no padding.
        at += 8 + length;
    }
    if (gps.length == 0)
        return -1;
    LuTrackWriter writer(out);
    writer.openOnFirstLine();
    TrailerAccelerations g(file, gsen);
    uchar r[AitgBytes];
    for (qint64 pos = 0; pos + AitgBytes < gps.length; pos += AitgBytes) {
        if (!file.readExact(gps.data + pos, r, AitgBytes) || std::memcmp(r, "AITG", 4) != 0)
            break;
        const double lat = LuBytes::leDouble(r + 4), lon = LuBytes::leDouble(r + 12);
        // break rather than continue: the first record off the globe ends the chunk.
        if (!(std::fabs(lat) <= 9000 && std::fabs(lon) <= 18000))
            break;
        LuTrackFix f;
        f.status = 'A';
        f.latitude = std::fabs(lat);
        f.ns = r[0x21] == 2 ? 'S' : 'N';
        f.longitude = std::fabs(lon);
        f.ew = r[0x22] == 2 ? 'W' : 'E';
        // This speed is stored directly in knots.
        f.speedKnots = LuBytes::le16(r + 0x18);
        f.year = 1900 + r[26];
        f.month = r[27];
        f.day = r[28];
        f.hour = r[29];
        f.minute = r[30];
        f.second = r[31];
        f.course = r[0x20] * 2;
        // ms since the start, at 0x24, selects the AITS record.
        if (gsen.length > 0)
            g.at(quint32(LuBytes::le32(r + 0x24)), f);
        writer.write(LuTrackLine::FourDigitYear, f);
    }
    return writer.close() && writer.lines() > 0 ? 0 : -1;
}
}

int LuGps0VariantDecoder::procGps0Records32(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    LuBoxWalker walker(file, 0, file.size(), LuBoxWalker::HonourLargeSize);
    LuBox box, gps0;
    GsenBox gsen;
    bool found = false;
    while (walker.next(box)) {
        if (box.is("gps0") && !found) {
            gps0 = box;
            found = true;
        } else if (box.is("gsen") && gsen.count == 0) {
            gsen.payload = box.payload();
            // The count is clipped to the end of the file, so the reads by index stay inside it.
            gsen.count = (qMin(box.end(), file.size()) - box.payload()) / 3;
        }
        // Boxes are skipped, never entered, so only top-level boxes are seen.
        walker.skip(box);
    }
    if (!found)
        return -1;
    LuPrintSink::print("gps0 box of 32-byte records at %lld\n", static_cast<long long>(gps0.offset));
    return decodeRecords32(file, gps0, gsen, out);
}

int LuGps0VariantDecoder::procRiffTrailer(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    LuBoxWalker walker(file, 0, file.size(), LuBoxWalker::HonourLargeSize);
    LuBox box;
    while (walker.next(box)) {
        uchar h[8];
        // Only a box the walker flags as truncated, whose header looks like a trailer chunk,
        // starts the trailer.
        if (box.truncated && file.readExact(box.offset, h, 8) && isTrailerStart(h)) {
            LuPrintSink::print("RIFF trailer at %lld\n", static_cast<long long>(box.offset));
            return decodeTrailer(file, box.offset, out);
        }
        walker.skip(box);
    }
    return -1;
}
