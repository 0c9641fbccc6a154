/*
 * Finds a track in the text and subtitle tracks of a box file and turns each sample into a track
 * line. procTextTrack walks the file's tracks and reads each sample through LuSampleReader, with a
 * clock taken from the file's creation time, then hands the sample to decodeSample. decodeSample
 * first unwraps the sample: a 12-byte "encd" trailer, a two-byte length prefix, or shifted text.
 * It then tries the record layouts in a fixed order, and the first layout that accepts the bytes
 * fills the LuTrackFix. The first track whose writer closes with at least one line ends the
 * search.
 */
#include "LuTextTrackDecoder.h"

#include "LuBytes.h"
#include "LuCLocale.h"
#include "LuMediaTrack.h"
#include "LuNmeaLog.h"
#include "LuPrintSink.h"
#include "LuSampleReader.h"
#include "LuTrackLine.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// The size limit handed to the sample reader for each sample's bytes.
const qint64 MaxSampleBytes = 64 * 1024;
const double KmhPerKnot = 1.852;
const double KmhPerMph = 1.60934;
// Turns the comma record's m/s² accelerations into g.
const double StandardGravity = 9.80665;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(const QByteArray &text)
{
    // Empty text counts as not all digits, so a field cut short is refused.
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

int rawCounts(double g)
{
    const double r = g * 256.0;
    // Converts g to track-line counts at 256 a g: 1.0 g gives 256 and -0.5 g gives -128. A
    // non-finite value, or one beyond about 7.8 million g, gives 0 instead of overflowing int.
    return std::isfinite(r) && std::fabs(r) < 2.0e9 ? int(std::lround(r)) : 0;
}

// The first RMC sentence of the text ("$" optional), with exiftool's checks
// of its date.
bool rmc(const QByteArray &text, LuTrackFix &f)
{
    int at = -1;
    for (int i = text.indexOf("RMC,"); i >= 0; i = text.indexOf("RMC,", i + 1)) {
        // Needs two capital letters before "RMC,", so "GPRMC," or "GNRMC," match; an "RMC," in the
        // first two bytes does not.
        if (i >= 2 && text[i - 1] >= 'A' && text[i - 1] <= 'Z' && text[i - 2] >= 'A' && text[i - 2] <= 'Z') {
            at = i - 2;
            break;
        }
    }
    if (at < 0)
        return false;
    // A '$' is put in front whether or not the text had one, so "GPRMC,…" and "$GPRMC,…" read the
    // same.
    const QByteArray sentence = "$" + text.mid(at);
    LuNmeaLog::Fix first;
    // A day above 31, a month above 12 or a year after 2069 refuses the sample.
    if (!LuNmeaLog::firstFix(sentence.constData(), size_t(sentence.size()), first) || first.day > 31 ||
        first.month > 12 || first.year > 2069)
        return false;
    f = LuNmeaLog::trackFix(first);
    return true;
}

// "$G:yyyy-mm-dd hh:mm:ss-N12.345-E67.890-S55" and "$GS:x,y,z".
bool dollarG(const QByteArray &text, LuTrackFix &f)
{
    const int g = text.indexOf("$G:");
    if (g < 0)
        return false;
    const QByteArray d = text.mid(g + 3);
    // yyyy-mm-dd hh:mm:ss-
    if (d.size() < 21 || d[4] != '-' || d[7] != '-' || d[10] != ' ' || d[13] != ':' || d[16] != ':' || d[19] != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!isDigit(d[i]))
            return false;
    // Splitting the example's rest on '-' gives "N12.345", "E67.890" and "S55", each led by its
    // letter.
    const QList<QByteArray> parts = d.mid(20).split('-');
    if (parts.size() < 3 || parts[0].size() < 2 || parts[1].size() < 2 || parts[2].size() < 2)
        return false;
    const char ns = parts[0][0], ew = parts[1][0];
    if (!(ns == 'N' || ns == 'S') || !(ew == 'E' || ew == 'W') || parts[2][0] != 'S')
        return false;
    bool okLat = false, okLon = false;
    const QByteArray lat = parts[0].mid(1), lon = parts[1].mid(1);
    // A position without a '.' is refused even when it would parse as a number.
    if (!lat.contains('.') || !lon.contains('.'))
        return false;
    const double latValue = lat.toDouble(&okLat), lonValue = lon.toDouble(&okLon);
    QByteArray speed = parts[2].mid(1);
    int end = 0;
    // The speed is the leading digits of the S part, in km/h; any bytes after them are ignored.
    while (end < speed.size() && isDigit(speed[end]))
        ++end;
    if (!okLat || !okLon || !std::isfinite(latValue) || !std::isfinite(lonValue) || end == 0)
        return false;
    f.status = 'A';
    f.setTime(d.left(4).toInt(), d.mid(5, 2).toInt(), d.mid(8, 2).toInt(), d.mid(11, 2).toInt(), d.mid(14, 2).toInt(),
            d.mid(17, 2).toInt());
    f.setLatitude(ns == 'S' ? -latValue : latValue);
    f.setLongitude(ew == 'W' ? -lonValue : lonValue);
    // The cap keeps a very long digit run finite. For example, 55 km/h gives 29.70 knots.
    f.speedKnots = qMin(speed.left(end).toDouble(), 1e300) / KmhPerKnot;
    const int gs = text.indexOf("$GS:");
    if (gs >= 0) {
        QList<QByteArray> v = text.mid(gs + 4).split(',');
        if (v.size() >= 3) {
            bool a = false, b = false, c = false;
            int z = 0;
            // z covers an optional sign and the digits of the third value, so a ';' or newline
            // after it does not make toInt fail.
            while (z < v[2].size() && (isDigit(v[2][z]) || (z == 0 && (v[2][z] == '-' || v[2][z] == '+'))))
                ++z;
            const int x = v[0].toInt(&a), y = v[1].toInt(&b), zz = v[2].left(z).toInt(&c);
            if (a && b && c) {
                // exiftool's arrangement and scale (thousandths of g).
                f.gx = rawCounts((y + 2432) / 1000.0);
                f.gy = rawCounts((zz + 361) / 1000.0);
                f.gz = rawCounts((x - 3708) / 1000.0);
            }
        }
    }
    return true;
}

QByteArray unmasked(const QByteArray &data, int at, int length)
{
    QByteArray out = data.mid(at, length);
    for (char &c : out)
        c = char(uchar(c) ^ 0xaa);
    return out;
}

// 282-byte samples masked with 0xAA: date at 8, N/S and degrees at 38, E/W
// at 47, km/h at 62.
bool masked(const QByteArray &data, LuTrackFix &f)
{
    // The first two bytes must be zero, and bytes 4 and 5 must both be 0xAA or bytes 2 to 5 must
    // hold the four-byte mark; anything else is not this layout.
    if (data.size() < 282 || data.at(0) != '\0' || data.at(1) != '\0')
        return false;
    const bool shortMark = uchar(data[4]) == 0xaa && uchar(data[5]) == 0xaa;
    if (!shortMark && std::memcmp(data.constData() + 2, "\xf2\xe1\xf0\xee", 4) != 0)
        return false;
    // The date is 14 unmasked digits, yyyyMMddHHmmss.
    const QByteArray date = unmasked(data, 8, 14);
    if (!allDigits(date))
        return false;
    const QByteArray lat = unmasked(data, 38, 9), lon = unmasked(data, 47, 10);
    if (!(lat[0] == 'N' || lat[0] == 'S') || !allDigits(lat.mid(1)) || !(lon[0] == 'E' || lon[0] == 'W') ||
        !allDigits(lon.mid(1)))
        return false;
    f.status = 'A';
    f.setTime(date.left(4).toInt(), date.mid(4, 2).toInt(), date.mid(6, 2).toInt(), date.mid(8, 2).toInt(),
            date.mid(10, 2).toInt(), date.mid(12, 2).toInt());
    // degrees, then minutes in ten-thousandths
    f.ns = lat[0];
    // For example, "N34123456" gives 34 × 100 + 123456 / 1e4 = 3412.3456 in ddmm.mmmm; the
    // longitude takes three degree digits the same way.
    f.latitude = lat.mid(1, 2).toInt() * 100.0 + lat.mid(3).toLongLong() / 1e4;
    f.ew = lon[0];
    f.longitude = lon.mid(1, 3).toInt() * 100.0 + lon.mid(4).toLongLong() / 1e4;
    const QByteArray speed = unmasked(data, 0x3e, 3);
    // Non-digit speed bytes leave the speed at 0, and the fix is kept.
    if (allDigits(speed))
        f.speedKnots = speed.toInt() / KmhPerKnot;
    return true;
}

// "A,ddmmyy,hhmmss.sss,ddmm.mmmm,N,dddmm.mmmm,W,km/h,altM,x,y,z;"
bool commaRecord(const QByteArray &text, LuTrackFix &f)
{
    // Only status A records are read; a V record or other text falls through to the next layout.
    if (!text.startsWith("A,"))
        return false;
    const QList<QByteArray> a = text.split(',');
    if (a.size() < 3 || a[1].size() < 6 || !allDigits(a[1].left(6)) || a[2].size() < 6 || !allDigits(a[2].left(6)))
        return false;
    f.status = 'A';
    // The date is ddmmyy, so the year is 2000 + yy. The time is hhmmss and its fraction is
    // dropped.
    f.setTime(2000 + a[1].mid(4, 2).toInt(), a[1].mid(2, 2).toInt(), a[1].left(2).toInt(), a[2].left(2).toInt(),
            a[2].mid(2, 2).toInt(), a[2].mid(4, 2).toInt());
    // Needs `whole` degree digits plus at least three more characters, and a letter from `letters`
    // in the next field. Fields 3 and 4 are the latitude, 5 and 6 the longitude.
    const auto position = [&](int field, int whole, double &value, char &letter, const char *letters) {
        if (a.size() <= field + 1 || a[field].size() < whole + 3 || !allDigits(a[field].left(whole)) ||
            a[field + 1].isEmpty() || !std::strchr(letters, a[field + 1][0]))
            return false;
        bool ok = false;
        value = a[field].toDouble(&ok);
        letter = a[field + 1][0];
        return ok && std::isfinite(value); // "nan" and "1e999" read as numbers too
    };
    if (!position(3, 2, f.latitude, f.ns, "NS") || !position(5, 3, f.longitude, f.ew, "EW"))
        return false;
    bool ok = false;
    // The speed is read only when the field holds a '.', so an empty or integer field leaves it at
    // 0.
    if (a.size() > 7 && a[7].contains('.')) {
        const double kmh = a[7].toDouble(&ok);
        if (ok && std::isfinite(kmh))
            f.speedKnots = kmh / KmhPerKnot;
    }
    if (a.size() > 11) {
        bool x = false, y = false, z = false;
        QByteArray last = a[11];
        const int semicolon = last.indexOf(';');
        // The accelerations need field 11 to end at ';'. Without it they stay 0, and the fix is
        // still kept.
        if (semicolon >= 0) {
            last.truncate(semicolon);
            // m/s2
            const double gx = a[9].toDouble(&x), gy = a[10].toDouble(&y), gz = last.toDouble(&z);
            if (x && y && z) {
                // For example, 9.80665 m/s² is 1 g, which is 256 counts.
                f.gx = rawCounts(gx / StandardGravity);
                f.gy = rawCounts(gy / StandardGravity);
                f.gz = rawCounts(gz / StandardGravity);
            }
        }
    }
    return true;
}

// Text ending in "*hh~" in a substitution cipher: its "X..Y..Z..G.."
// accelerations (in g) and the RMC after them.
bool substituted(QByteArray &text, LuTrackFix &f, bool &accelerations)
{
    const int n = text.size();
    // Only text ending in '*', two hex digits (digits or capital A–F) and '~' counts; small hex
    // letters are refused.
    if (n < 4 || text[n - 4] != '*' || text[n - 1] != '~')
        return false;
    for (int i : {n - 3, n - 2})
        if (!(isDigit(text[i]) || (text[i] >= 'A' && text[i] <= 'F')))
            return false;
    static const char Table[] = "-I8XQWRVNZOYPUTA0B1C2SJ9K.L,M$D3E4F5G6H7";
    QByteArray decoded = text.left(n - 4);
    for (char &c : decoded) {
        // A byte from 43 up indexes the table; bytes outside it stay as they are.
        const int k = uchar(c) - 43;
        if (k >= 0 && k < int(sizeof Table - 1))
            c = Table[k];
    }
    // Each marker is searched after the one before, so they must come in the order X, Y, Z, G,
    // then '$'.
    const int x = decoded.indexOf('X'), y = decoded.indexOf('Y', x + 1), z = decoded.indexOf('Z', y + 1),
              g = decoded.indexOf('G', z + 1), dollar = decoded.indexOf('$', g + 1);
    if (x < 0 || y < 0 || z < 0 || g < 0 || dollar < 0)
        return false;
    // The decoded text replaces the caller's, so the rmc() that follows in decodeSample reads the
    // decoded sentence. This happens only when all five markers were found.
    text = decoded;
    bool a = false, b = false, c = false;
    const double gx = decoded.mid(x + 1, y - x - 1).toDouble(&a), gy = decoded.mid(y + 1, z - y - 1).toDouble(&b),
                 gz = decoded.mid(z + 1, g - z - 1).toDouble(&c);
    // Accelerations are taken only when all three parse; the flag tells the caller to copy them.
    if (a && b && c) {
        f.gx = rawCounts(gx);
        f.gy = rawCounts(gy);
        f.gz = rawCounts(gz);
        accelerations = true;
    }
    return true;
}

bool pndm(const QByteArray &data, qint64 clock, LuTrackFix &f)
{
    // The mark stands either at byte 0, or at byte 4 after a zero first byte (n = 4). At least 20
    // bytes from the mark are needed.
    const int n = std::memcmp(data.constData(), "PNDM", qMin(4, data.size())) == 0 ? 0 : 4;
    if (data.size() < 20 + n || std::memcmp(data.constData() + n, "PNDM", 4) != 0 || (n == 4 && data.at(0) != '\0'))
        return false;
    // The record carries no time of its own, so the fix takes the sample's clock.
    if (clock < 0)
        return false; // no time to give the fix
    const uchar *p = reinterpret_cast<const uchar *>(data.constData()) + n;
    const QDateTime t = QDateTime::fromSecsSinceEpoch(clock, Qt::UTC);
    f.status = 'A';
    f.setTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
            t.time().second());
    // Signed 32-bit values where 2^31 is 180 degrees: 0x40000000 gives 90.
    f.setLatitude(qint32(LuBytes::be32(p + 12)) * 180.0 / 2147483648.0);
    f.setLongitude(qint32(LuBytes::be32(p + 16)) * 180.0 / 2147483648.0);
    // The speed is two bytes of mph: 100 gives 160.934 km/h, which is 86.90 knots.
    f.speedKnots = LuBytes::be16(p + 8) * KmhPerMph / KmhPerKnot;
    return true;
}
}

bool LuTextTrackDecoder::decodeSample(const char *bytes, int size, qint64 clock, LuTrackFix &f)
{
    LuCLocale cLocale; // QByteArray::toDouble is locale-free; the NMEA reader is not
    // Clears whatever the previous call left in the fix.
    f = LuTrackFix();
    QByteArray data(bytes, size);
    // A sample starting "$BEGIN" skips the unwrapping and the PNDM test and goes straight to the
    // text layouts.
    if (!data.startsWith("$BEGIN")) {
        static const char Encd[] = "\0\0\0\x0c" "encd\0\0\x01\0";
        if (data.endsWith(QByteArray(Encd, 12)))
            data.chop(12);
        // Drops a two-byte big-endian length that equals the rest of the sample: "\0\x05" followed
        // by 5 bytes loses the prefix. A bare prefix of length 0 gives no fix.
        if (data.size() >= 2 && int(LuBytes::be16(reinterpret_cast<const uchar *>(data.constData()))) == data.size() - 2) {
            if (data.size() == 2)
                return false;
            data.remove(0, 2);
        }
        if (data.size() > 5 && data.at(0) == '\0' && data.endsWith('\n')) {
            // Shifted text: the fourth-last character is '*'.
            const int shift = '*' - uchar(data[data.size() - 4]);
            QByteArray text = data.mid(1, data.size() - 2);
            for (char &c : text)
                c = char((uchar(c) + shift) & 0xff);
            const int at = text.indexOf("RMC");
            // The shifted text is kept only when it has a '$' three bytes before "RMC"; otherwise
            // data stays as it was.
            if (at >= 3 && text[at - 3] == '$')
                data = text.mid(at - 3);
        } else if (data.contains("PNDM")) {
            if (pndm(data, clock, f))
                return true;
        }
    }
    // The '$' layouts come first. A sample that none of them accepts falls through to the masked,
    // comma and substituted layouts.
    if (data.contains('$')) {
        if (dollarG(data, f))
            return true;
        if (rmc(data, f))
            return true;
    }
    if (masked(data, f))
        return true;
    if (commaRecord(data, f))
        return true;
    // g takes only the accelerations. The fix itself comes from the RMC in the decoded text, so a
    // substituted text without one gives no fix.
    LuTrackFix g;
    bool accelerations = false;
    if (substituted(data, g, accelerations)) {
        if (!rmc(data, f))
            return false;
        if (accelerations) {
            f.gx = g.gx;
            f.gy = g.gy;
            f.gz = g.gz;
        }
        return true;
    }
    // This last RMC try covers text holding no '$', which skipped the earlier RMC test.
    return rmc(data, f);
}

int LuTextTrackDecoder::procTextTrack(const char *path)
{
    LuVideoFile file(path);
    // Returns -1 when the file cannot be opened, or when no track yields a line.
    if (!file.isOpen())
        return -1;
    qint64 created = 0;
    // Without a creation time the clock is -1, so PNDM samples give no fix.
    const bool hasCreation = LuMediaTrack::creationTime(file, created);
    for (const LuMediaTrack &track : LuMediaTrack::all(file)) {
        const bool text = std::memcmp(track.handler, "text", 4) == 0;
        // "text" tracks try every layout. "sbtl" tracks must be tx3g, and only their samples
        // holding "PNDM" are decoded.
        const bool subtitles = std::memcmp(track.handler, "sbtl", 4) == 0 && std::memcmp(track.format, "tx3g", 4) == 0;
        if (!(text || subtitles) || !track.hasSamples())
            continue;
        LuPrintSink::print("text track '%s' of format '%s'\n", track.handler, track.format);
        LuTrackWriter writer;
        writer.openOnFirstLine();
        LuSampleReader samples(file, track);
        std::vector<char> sample;
        while (samples.nextData(sample, MaxSampleBytes)) {
            const qint64 clock = samples.clock(hasCreation ? created : -1, track.timeScale);
            LuTrackFix f;
            const int size = int(sample.size());
            // A subtitle track carries only the binary samples.
            if ((text || QByteArray::fromRawData(sample.data(), size).contains("PNDM")) &&
                decodeSample(sample.data(), size, clock, f))
                writer.write(LuTrackLine::FourDigitYear, f);
        }
        // The first track that closes with lines ends the search; a track that wrote none lets the
        // next one be tried.
        if (writer.close() && writer.lines() > 0)
            return 0;
    }
    return -1;
}
