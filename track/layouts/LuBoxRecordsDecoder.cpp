/*
 * Decodes three layouts of fix records, each kept in a single box. Each entry point opens the
 * file, finds its box with findBox and feeds a LuTrackWriter that opens on the first line written.
 * A fix is written only when its clock lies in years 1 to 9999. The uuid records stream through a
 * LuTableReader, the GPS box is read one record at a time, and the udta text is read whole and
 * split at 0xFE bytes. Each entry point returns 0 only when the writer closes having written a
 * line.
 */
#include "LuBoxRecordsDecoder.h"

#include "LuBoxWalker.h"
#include "LuBytes.h"
#include "LuMediaTrack.h"
#include "LuPrintSink.h"
#include "LuTableReader.h"
#include "LuTrackLine.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
const uchar RecordsUuid[16] = {0x9b, 0x63, 0x0f, 0x8d, 0x63, 0x74, 0x40, 0xec,
                               0x82, 0x04, 0xbc, 0x5f, 0xf5, 0x09, 0x17, 0x28};
// This is 66 years of 365 days plus 17 leap days; subtracting it turns seconds since 1904 into
// epoch seconds.
const qint64 Epoch1904 = qint64(66 * 365 + 17) * 24 * 3600;
// Converts by miles to kilometres, then kilometres to nautical miles.
const double KnotsPerMph = 1.609344 / 1.852;
const double KmhPerKnot = 1.852;
// The text records of a "udta" box are read this far at most.
const qint64 MaxUdtaBytes = 16 * 1024 * 1024;

bool setClock(LuTrackFix &f, qint64 seconds)
{
    // The bounds are the epoch seconds of the first second of year 1 and the last second of year
    // 9999.
    if (seconds < -62135596800LL || seconds > 253402300799LL)
        return false;
    f.setEpochTime(seconds);
    return true;
}

// The first box the walk meets for which `wanted` holds, top level and (when
// `inMoov`) the children of "moov".
template <typename Wanted>
bool findBox(const LuVideoFile &file, bool inMoov, Wanted wanted, LuBox &found)
{
    LuBoxWalker walker(file, 0, file.size(), LuBoxWalker::HonourLargeSize);
    LuBox box;
    while (walker.next(box)) {
        // When inMoov is set, "moov" is entered rather than tested, so it never matches itself.
        if (inMoov && box.is("moov")) {
            walker.enter(box);
            continue;
        }
        if (wanted(box)) {
            found = box;
            return true;
        }
        walker.skip(box);
    }
    return false;
}

int digits(const char *p, const char *end)
{
    int n = 0;
    while (p + n < end && p[n] >= '0' && p[n] <= '9')
        ++n;
    return n;
}

int number(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// One text record of the "udta" form; false when it gives no fix.
bool udtaRecord(const char *p, const char *end, LuTrackFix &f)
{
    // yyyymmddhhmmss and one character, twice
    if (end - p < 30 || digits(p, end) < 14 || digits(p + 15, end) < 14)
        return false;
    f.status = 'A';
    // Digits 0-3 give the year, then two digits each for month, day, hour, minute and second. The
    // second timestamp at p + 15 is checked but not used.
    f.setTime(number(p, 4), number(p + 4, 2), number(p + 6, 2), number(p + 8, 2), number(p + 10, 2),
              number(p + 12, 2));
    // Byte 30 comes after both 15-character timestamps.
    const char *c = p + 30;
    if (c >= end || (*c != 'N' && *c != 'S'))
        return false;
    f.ns = *c++;
    int n = digits(c, end);
    if (n == 0 || n > 15)
        return false;
    // The value is ten-thousandths of ddmm.mm, so 35401234 becomes 3540.1234; it is not converted
    // to degrees here.
    f.latitude = std::strtod(std::string(c, size_t(n)).c_str(), nullptr) / 1e4;
    c += n;
    if (c >= end || (*c != 'E' && *c != 'W'))
        return false;
    f.ew = *c++;
    n = digits(c, end);
    if (n == 0 || n > 15)
        return false;
    f.longitude = std::strtod(std::string(c, size_t(n)).c_str(), nullptr) / 1e4;
    c += n;
    // altitude [-+]dddd, then km/h
    if (end - c < 5 || (*c != '+' && *c != '-') || digits(c + 1, end) < 4)
        return true;
    c += 5;
    n = digits(c, end);
    if (n == 0)
        return true;
    // Converts km/h to knots, so 37.04 becomes 20.
    f.speedKnots = std::strtod(std::string(c, size_t(qMin(n, 15))).c_str(), nullptr) / KmhPerKnot;
    c += n;
    // The first three signed accelerations, thousandths of g.
    int g[3];
    // Each value needs a sign and 1 to 9 digits. A shorter run keeps the fix but sets no G values.
    for (int k = 0; k < 3; ++k) {
        if (c >= end || (*c != '+' && *c != '-'))
            return true;
        const int m = digits(c + 1, end);
        if (m == 0 || m > 9)
            return true;
        g[k] = number(c + 1, m) * (*c == '-' ? -1 : 1);
        c += 1 + m;
    }
    // For example, +1000 gives 1.0 g.
    f.setG(g[0] / 1000.0, g[1] / 1000.0, g[2] / 1000.0);
    return true;
}
}

int LuBoxRecordsDecoder::procUuidRecords(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    LuBox uuid;
    // Matches a box whose first 16 payload bytes equal RecordsUuid.
    const bool found = findBox(file, true, [&file](const LuBox &box) {
        uchar id[16];
        return box.is("uuid") && box.end() - box.payload() >= 16 && file.readExact(box.payload(), id, 16) &&
            std::memcmp(id, RecordsUuid, 16) == 0;
    }, uuid);
    if (!found)
        return -1;
    LuPrintSink::print("uuid box of fix records at %lld\n", static_cast<long long>(uuid.offset));
    LuTrackWriter writer(out);
    writer.openOnFirstLine();
    const qint64 end = qMin(uuid.end(), file.size());
    // The count is left at its maximum, so the box's extent alone decides how many 20-byte records
    // are read.
    LuTableReader records(file, uuid.payload() + 33, end, 0xffffffffu, 20);
    while (const uchar *r = records.next()) {
        LuTrackFix f;
        if (!setClock(f, qint64(LuBytes::be32(r)) - Epoch1904))
            continue;
        f.status = 'A';
        // A signed 32-bit value where 2^31 is 180 degrees, so 0x20000000 gives 45.
        f.setLatitude(qint32(LuBytes::be32(r + 12)) * 180.0 / 2147483648.0);
        f.setLongitude(qint32(LuBytes::be32(r + 16)) * 180.0 / 2147483648.0);
        f.speedKnots = LuBytes::be16(r + 4) * KnotsPerMph;
        writer.write(LuTrackLine::FourDigitYear, f);
    }
    return writer.close() && writer.lines() > 0 ? 0 : -1;
}

int LuBoxRecordsDecoder::procGpsBoxRecords(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    LuBox gps;
    if (!findBox(file, false, [](const LuBox &box) { return box.is("GPS "); }, gps))
        return -1;
    qint64 created = 0;
    if (!LuMediaTrack::creationTime(file, created))
        return -1; // the records carry no date
    LuPrintSink::print("GPS box of 36-byte records at %lld\n", static_cast<long long>(gps.offset));
    LuTrackWriter writer(out);
    writer.openOnFirstLine();
    const qint64 end = qMin(gps.end(), file.size());
    static const uchar Zero[36] = {};
    uchar r[36];
    // The loop needs bytes after each record: a payload of exactly 72 bytes yields only its first
    // record.
    for (qint64 at = gps.payload(); at + 36 < end; at += 36) {
        if (!file.readExact(at, r, 36) || std::memcmp(r, Zero, 36) == 0)
            break;
        LuTrackFix f;
        if (!setClock(f, created + qint64(quint32(LuBytes::le32(r + 8)))))
            continue;
        f.status = 'A';
        // thousandths of ddmm.mm
        f.latitude = quint32(LuBytes::le32(r + 17)) / 1e3;
        // Any byte other than 'S' counts as N, and likewise anything but 'W' counts as E.
        f.ns = r[16] == 'S' ? 'S' : 'N';
        f.longitude = quint32(LuBytes::le32(r + 22)) / 1e3;
        f.ew = r[21] == 'W' ? 'W' : 'E';
        // Thousandths of km/h to knots: 37040 gives 20.
        f.speedKnots = quint32(LuBytes::le32(r + 12)) / 1e3 / KmhPerKnot;
        writer.write(LuTrackLine::FourDigitYear, f);
    }
    return writer.close() && writer.lines() > 0 ? 0 : -1;
}

int LuBoxRecordsDecoder::procUdtaText(const char *path, LuTrackOutput &out)
{
    static const char Mark[] = "VIDEOUUUUUUUUUUUUUUUUUUUUUU";
    const int markLength = int(sizeof Mark - 1);
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    LuBox udta;
    const bool found = findBox(file, false, [&](const LuBox &box) {
        char head[sizeof Mark];
        return box.is("udta") && box.end() - box.payload() >= markLength &&
            file.readExact(box.payload(), head, markLength) && std::memcmp(head, Mark, size_t(markLength)) == 0;
    }, udta);
    if (!found)
        return -1;
    LuPrintSink::print("udta text records at %lld\n", static_cast<long long>(udta.offset));
    // At most 16 MiB of the payload is read, clamped to the file, so the buffer size never comes
    // from the box size alone.
    const qint64 length = qMin(qMin(udta.end(), file.size()) - udta.payload(), MaxUdtaBytes);
    std::vector<char> text(static_cast<size_t>(length));
    if (!file.readExact(udta.payload(), text.data(), length))
        return -1;
    LuTrackWriter writer(out);
    writer.openOnFirstLine();
    const char *end = text.data() + text.size();
    // A record runs from after a pair of 0xFE bytes to the next 0xFE or to the end of the text.
    for (const char *p = text.data(); end - p >= 2; ++p) {
        if (uchar(p[0]) != 0xfe || uchar(p[1]) != 0xfe)
            continue;
        const char *record = p + 2;
        const char *recordEnd = record;
        while (recordEnd < end && uchar(*recordEnd) != 0xfe)
            ++recordEnd;
        LuTrackFix f;
        if (recordEnd > record && udtaRecord(record, recordEnd, f))
            writer.write(LuTrackLine::FourDigitYear, f);
        // After ++p the scan resumes at recordEnd, so the 0xFE that ends one record can begin the
        // next marker pair.
        p = recordEnd - 1;
    }
    return writer.close() && writer.lines() > 0 ? 0 : -1;
}
