/*
 * Turns each sample of a movie's text or subtitle track into a track fix by trying several text
 * and binary layouts in a fixed order, writing one line for each sample that decodes.
 * procTextTrack walks the file's tracks, keeps "text"-handler tracks and "sbtl" tracks of format
 * "tx3g", reads each sample with its clock and hands it to decodeSample. decodeSample first
 * unwraps the sample (a trailing 12-byte "encd" box, a two-byte length prefix), then undoes a
 * constant shift or tries PNDM. It then tries the $G, RMC, masked, comma-record and
 * substitution-cipher parsers in turn, and the first that succeeds fills the fix. The slicing
 * helpers clamp to the text, so short input makes a parser fail instead of reading out of range.
 */
#include "LuTextTrackDecoder.h"

#include "LuBytes.h"
#include "LuFixRange.h"
#include "LuCLocale.h"
#include "LuMediaTrack.h"
#include "LuNmeaLog.h"
#include "LuPrintSink.h"
#include "LuSampleReader.h"
#include "LuTrackLine.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include "LuNumberText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {
// Upper limit handed to the sample reader for the bytes of one sample.
const qint64 MaxSampleBytes = 64 * 1024;
// Divides km/h into knots: 100 km/h / 1.852 ≈ 54.0 knots.
const double KmhPerKnot = 1.852;
const double KmhPerMph = 1.60934;
// Divides m/s² into g: 9.80665 m/s² gives 1 g.
const double StandardGravity = 9.80665;

using Bytes = std::string;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Slices and searches that, like the rest of the player's text code, clamp
// to the text instead of failing: mid(s, 5) of a 3-byte text is empty.
Bytes mid(const Bytes &s, int at, int length = -1)
{
    if (at < 0 || at >= int(s.size()) || length == 0)
        return Bytes();
    // A negative length takes the rest of the text, and substr also clamps a length running past
    // the end: mid("abcdef", 2, 3) is "cde", mid("abcdef", 4, 9) is "ef".
    return s.substr(size_t(at), length < 0 ? Bytes::npos : size_t(length));
}

Bytes left(const Bytes &s, int length)
{
    // A negative length gives an empty text instead of reaching substr as a huge size_t.
    return s.substr(0, size_t(qMax(length, 0)));
}

int indexOf(const Bytes &s, const char *what, int from = 0)
{
    // A start past the end makes find return npos, so the result is -1, not an error.
    const size_t at = s.find(what, size_t(qMax(from, 0)));
    return at == Bytes::npos ? -1 : int(at);
}

int indexOf(const Bytes &s, char what, int from = 0)
{
    const size_t at = s.find(what, size_t(qMax(from, 0)));
    return at == Bytes::npos ? -1 : int(at);
}

bool contains(const Bytes &s, const char *what)
{
    return s.find(what) != Bytes::npos;
}

bool startsWith(const Bytes &s, const char *what)
{
    return s.compare(0, std::strlen(what), what) == 0;
}

// Every piece, empty ones included.
std::vector<Bytes> split(const Bytes &s, char separator)
{
    std::vector<Bytes> parts;
    size_t from = 0;
    for (size_t at; (at = s.find(separator, from)) != Bytes::npos; from = at + 1)
        parts.push_back(s.substr(from, at - from));
    // The piece after the last separator is always added, so "a,,b" gives "a", "", "b", "a," gives
    // "a", "" and an empty text gives one empty piece.
    parts.push_back(s.substr(from));
    return parts;
}

double toDouble(const Bytes &s, bool *ok = nullptr)
{
    return LuNumberText::toDouble(s.data(), s.size(), ok);
}

int toInt(const Bytes &s, bool *ok = nullptr)
{
    return LuNumberText::toInt(s.data(), s.size(), ok);
}

bool allDigits(const Bytes &text)
{
    // An empty field counts as not numeric, so empty date, position or speed slices fail the
    // checks below.
    if (text.empty())
        return false;
    for (char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

// The first RMC sentence of the text ("$" optional), with exiftool's checks
// of its date.
bool rmc(const Bytes &text, LuTrackFix &f)
{
    int at = -1;
    // Takes the first "RMC," that has two uppercase letters (the talker) before it and starts the
    // sentence at those letters.
    for (int i = indexOf(text, "RMC,"); i >= 0; i = indexOf(text, "RMC,", i + 1)) {
        if (i >= 2 && text[i - 1] >= 'A' && text[i - 1] <= 'Z' && text[i - 2] >= 'A' && text[i - 2] <= 'Z') {
            at = i - 2;
            break;
        }
    }
    if (at < 0)
        return false;
    // Any "$" of the text lies before `at`, so exactly one "$" is put in front: "GPRMC,..." and
    // "$GPRMC,..." both become "$GPRMC,...".
    const Bytes sentence = "$" + mid(text, at);
    LuNmeaLog::Fix first;
    // The NMEA reader's fix is also refused when its day is above 31, its month above 12 or its
    // year above 2069.
    if (!LuNmeaLog::firstFix(sentence.data(), sentence.size(), first) || first.day > 31 || first.month > 12 ||
        first.year > 2069)
        return false;
    f = LuNmeaLog::trackFix(first);
    return true;
}

// "$G:yyyy-mm-dd hh:mm:ss-N12.345-E67.890-S55" and "$GS:x,y,z".
bool dollarG(const Bytes &text, LuTrackFix &f)
{
    const int g = indexOf(text, "$G:");
    if (g < 0)
        return false;
    // `d` is the text after "$G:", so the date and time checks below use offsets 0-19 of it.
    const Bytes d = mid(text, g + 3);
    // yyyy-mm-dd hh:mm:ss-
    if (d.size() < 21 || d[4] != '-' || d[7] != '-' || d[10] != ' ' || d[13] != ':' || d[16] != ':' || d[19] != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!isDigit(d[i]))
            return false;
    // Everything after "hh:mm:ss-" split at '-': "N12.345-E67.890-S55" gives "N12.345", "E67.890"
    // and "S55".
    const std::vector<Bytes> parts = split(mid(d, 20), '-');
    if (parts.size() < 3 || parts[0].size() < 2 || parts[1].size() < 2 || parts[2].size() < 2)
        return false;
    const char ns = parts[0][0], ew = parts[1][0];
    if (!(ns == 'N' || ns == 'S') || !(ew == 'E' || ew == 'W') || parts[2][0] != 'S')
        return false;
    bool okLat = false, okLon = false;
    const Bytes lat = mid(parts[0], 1), lon = mid(parts[1], 1);
    // Both coordinates need a decimal point, so whole numbers give no fix.
    if (lat.find('.') == Bytes::npos || lon.find('.') == Bytes::npos)
        return false;
    const double latValue = toDouble(lat, &okLat), lonValue = toDouble(lon, &okLon);
    const Bytes speed = mid(parts[2], 1);
    int end = 0;
    // Only the leading digits of the speed are kept, so "S55\r\n" reads as 55 km/h; no digit gives
    // no fix.
    while (end < int(speed.size()) && isDigit(speed[end]))
        ++end;
    if (!okLat || !okLon || !LuFixRange::position(latValue, lonValue) || end == 0)
        return false;
    f.status = 'A';
    f.setTime(toInt(left(d, 4)), toInt(mid(d, 5, 2)), toInt(mid(d, 8, 2)), toInt(mid(d, 11, 2)), toInt(mid(d, 14, 2)),
            toInt(mid(d, 17, 2)));
    f.setLatitude(ns == 'S' ? -latValue : latValue);
    f.setLongitude(ew == 'W' ? -lonValue : lonValue);
    // 55 km/h becomes about 29.7 knots; a long digit run that reads as infinity is capped at 1e300
    // first.
    f.speedKnots = qMin(toDouble(left(speed, end)), 1e300) / KmhPerKnot;
    const int gs = indexOf(text, "$GS:");
    if (gs >= 0) {
        const std::vector<Bytes> v = split(mid(text, gs + 4), ',');
        if (v.size() >= 3) {
            bool a = false, b = false, c = false;
            int z = 0;
            // The third value keeps an optional leading sign and its digits, dropping what follows
            // it in the text.
            while (z < int(v[2].size()) && (isDigit(v[2][z]) || (z == 0 && (v[2][z] == '-' || v[2][z] == '+'))))
                ++z;
            const int x = toInt(v[0], &a), y = toInt(v[1], &b), zz = toInt(left(v[2], z), &c);
            if (a && b && c) {
                // exiftool's arrangement and scale (thousandths of g).
                f.setG((y + 2432) / 1000.0, (zz + 361) / 1000.0, (x - 3708) / 1000.0);
            }
        }
    }
    return true;
}

Bytes unmasked(const Bytes &data, int at, int length)
{
    // Each byte is XORed with 0xAA; the caller has already checked that the sample is long enough
    // for every slice.
    Bytes out = mid(data, at, length);
    for (char &c : out)
        c = char(uchar(c) ^ 0xaa);
    return out;
}

// 282-byte samples masked with 0xAA: date at 8, N/S and degrees at 38, E/W
// at 47, km/h at 62.
bool masked(const Bytes &data, LuTrackFix &f)
{
    // At least 282 bytes, starting with two NUL bytes.
    if (data.size() < 282 || data[0] != '\0' || data[1] != '\0')
        return false;
    // The sample also needs either 0xAA at bytes 4 and 5 or the four fixed bytes at 2-5.
    const bool shortMark = uchar(data[4]) == 0xaa && uchar(data[5]) == 0xaa;
    if (!shortMark && std::memcmp(data.data() + 2, "\xf2\xe1\xf0\xee", 4) != 0)
        return false;
    // Fourteen digits, yyyymmddhhmmss.
    const Bytes date = unmasked(data, 8, 14);
    if (!allDigits(date))
        return false;
    // Latitude: a letter, 2 degree digits and 6 minute digits; longitude: a letter, 3 degree
    // digits and 6 minute digits.
    const Bytes lat = unmasked(data, 38, 9), lon = unmasked(data, 47, 10);
    if (!(lat[0] == 'N' || lat[0] == 'S') || !allDigits(mid(lat, 1)) || !(lon[0] == 'E' || lon[0] == 'W') ||
        !allDigits(mid(lon, 1)))
        return false;
    f.status = 'A';
    f.setTime(toInt(left(date, 4)), toInt(mid(date, 4, 2)), toInt(mid(date, 6, 2)), toInt(mid(date, 8, 2)),
            toInt(mid(date, 10, 2)), toInt(mid(date, 12, 2)));
    // degrees, then minutes in ten-thousandths
    f.ns = lat[0];
    const Bytes latMinutes = mid(lat, 3), lonMinutes = mid(lon, 4);
    // Kept in ddmm.mmmm form with the letter apart: "N31123456" gives 31 * 100 + 123456 / 1e4 =
    // 3112.3456.
    f.latitude = toInt(mid(lat, 1, 2)) * 100.0 + LuNumberText::toLongLong(latMinutes.data(), latMinutes.size()) / 1e4;
    f.ew = lon[0];
    f.longitude = toInt(mid(lon, 1, 3)) * 100.0 + LuNumberText::toLongLong(lonMinutes.data(), lonMinutes.size()) / 1e4;
    // Three digits at byte 62 (0x3e) give km/h; anything else leaves the speed unset while the fix
    // still counts.
    const Bytes speed = unmasked(data, 0x3e, 3);
    if (allDigits(speed))
        f.speedKnots = toInt(speed) / KmhPerKnot;
    return true;
}

// "A,ddmmyy,hhmmss.sss,ddmm.mmmm,N,dddmm.mmmm,W,km/h,altM,x,y,z;"
bool commaRecord(const Bytes &text, LuTrackFix &f)
{
    if (!startsWith(text, "A,"))
        return false;
    const std::vector<Bytes> a = split(text, ',');
    const int fields = int(a.size());
    // The second field must start with six digits (ddmmyy) and the third with six (hhmmss).
    if (fields < 3 || a[1].size() < 6 || !allDigits(left(a[1], 6)) || a[2].size() < 6 || !allDigits(left(a[2], 6)))
        return false;
    f.status = 'A';
    // Two-digit years are taken as 2000-2099: "010203" gives 1 February 2003.
    f.setTime(2000 + toInt(mid(a[1], 4, 2)), toInt(mid(a[1], 2, 2)), toInt(left(a[1], 2)), toInt(left(a[2], 2)),
            toInt(mid(a[2], 2, 2)), toInt(mid(a[2], 4, 2)));
    // A position field needs `whole` degree digits plus at least three more characters, and the
    // next field's first character must be one of `letters`; the value is stored as read, in
    // ddmm.mmmm form.
    const auto position = [&](int field, int whole, double &value, char &letter, const char *letters) {
        if (fields <= field + 1 || int(a[field].size()) < whole + 3 || !allDigits(left(a[field], whole)) ||
            a[field + 1].empty() || !std::strchr(letters, a[field + 1][0]))
            return false;
        bool ok = false;
        value = toDouble(a[field], &ok);
        letter = a[field + 1][0];
        return ok && std::isfinite(value); // "nan" and "1e999" read as numbers too
    };
    if (!position(3, 2, f.latitude, f.ns, "NS") || !position(5, 3, f.longitude, f.ew, "EW"))
        return false;
    bool ok = false;
    // The speed is taken only with a decimal point; otherwise the speed is left unset.
    if (fields > 7 && a[7].find('.') != Bytes::npos) {
        const double kmh = toDouble(a[7], &ok);
        if (ok && std::isfinite(kmh))
            f.speedKnots = kmh / KmhPerKnot;
    }
    // Accelerations need a twelfth field that ends at a ';'; without the semicolon they are left
    // unset.
    if (fields > 11) {
        bool x = false, y = false, z = false;
        Bytes last = a[11];
        const int semicolon = indexOf(last, ';');
        if (semicolon >= 0) {
            last.resize(size_t(semicolon));
            // m/s2
            const double gx = toDouble(a[9], &x), gy = toDouble(a[10], &y), gz = toDouble(last, &z);
            if (x && y && z) {
                // Turns m/s² into g: 9.80665 gives 1.
                f.setG(gx / StandardGravity, gy / StandardGravity, gz / StandardGravity);
            }
        }
    }
    return true;
}

// Text ending in "*hh~" in a substitution cipher: its "X..Y..Z..G.."
// accelerations (in g) and the RMC after them.
bool substituted(Bytes &text, LuTrackFix &f, bool &accelerations)
{
    const int n = int(text.size());
    if (n < 4 || text[n - 4] != '*' || text[n - 1] != '~')
        return false;
    for (int i : {n - 3, n - 2})
        if (!(isDigit(text[i]) || (text[i] >= 'A' && text[i] <= 'F')))
            return false;
    static const char Table[] = "-I8XQWRVNZOYPUTA0B1C2SJ9K.L,M$D3E4F5G6H7";
    // Everything before "*hh~" is decoded: bytes from '+' (43) up to the table's length are
    // replaced, all others kept.
    Bytes decoded = left(text, n - 4);
    for (char &c : decoded) {
        const int k = uchar(c) - 43;
        if (k >= 0 && k < int(sizeof Table - 1))
            c = Table[k];
    }
    // Each marker is searched after the one before it, so the order must be X, Y, Z, G, then '$'.
    const int x = indexOf(decoded, 'X'), y = indexOf(decoded, 'Y', x + 1), z = indexOf(decoded, 'Z', y + 1),
              g = indexOf(decoded, 'G', z + 1), dollar = indexOf(decoded, '$', g + 1);
    if (x < 0 || y < 0 || z < 0 || g < 0 || dollar < 0)
        return false;
    // The caller's text is replaced only when all markers were found, so the RMC read next sees
    // the decoded text.
    text = decoded;
    bool a = false, b = false, c = false;
    // The numbers between the markers: "X0.12Y-0.03Z0.98G" gives 0.12, -0.03 and 0.98.
    const double gx = toDouble(mid(decoded, x + 1, y - x - 1), &a), gy = toDouble(mid(decoded, y + 1, z - y - 1), &b),
                 gz = toDouble(mid(decoded, z + 1, g - z - 1), &c);
    if (a && b && c) {
        f.setG(gx, gy, gz);
        // Set only when all three numbers read; the sample still counts without them.
        accelerations = true;
    }
    return true;
}

bool pndm(const Bytes &data, qint64 clock, LuTrackFix &f)
{
    const int size = int(data.size());
    // `n` is 0 when the sample starts with "PNDM", else 4 for a four-byte lead whose first byte
    // must be NUL.
    const int n = std::memcmp(data.data(), "PNDM", size_t(qMin(4, size))) == 0 ? 0 : 4;
    if (size < 20 + n || std::memcmp(data.data() + n, "PNDM", 4) != 0 || (n == 4 && data[0] != '\0'))
        return false;
    // Without a clock the sample has no time, so it gives no line.
    if (clock < 0)
        return false; // no time to give the fix
    const uchar *p = reinterpret_cast<const uchar *>(data.data()) + n;
    f.status = 'A';
    f.setEpochTime(clock);
    // Signed big-endian value scaled so 2^31 is 180 degrees: 0x20000000 (2^29) gives 45 degrees.
    f.setLatitude(qint32(LuBytes::be32(p + 12)) * 180.0 / 2147483648.0);
    f.setLongitude(qint32(LuBytes::be32(p + 16)) * 180.0 / 2147483648.0);
    // A 16-bit mph value: 60 mph is 96.56 km/h, about 52.14 knots.
    f.speedKnots = LuBytes::be16(p + 8) * KmhPerMph / KmhPerKnot;
    return true;
}
}

bool LuTextTrackDecoder::decodeSample(const char *bytes, int size, qint64 clock, LuTrackFix &f)
{
    LuCLocale cLocale; // the NMEA reader's numbers have a decimal point
    // Cleared so a failed layout leaves no fields behind for the next one.
    f = LuTrackFix();
    // A negative size gives an empty sample, which every layout refuses.
    Bytes data(bytes, size_t(qMax(size, 0)));
    if (!startsWith(data, "$BEGIN")) {
        static const char Encd[] = "\0\0\0\x0c" "encd\0\0\x01\0";
        if (data.size() >= 12 && data.compare(data.size() - 12, 12, Encd, 12) == 0)
            data.resize(data.size() - 12);
        // A big-endian length equal to the remaining bytes is a prefix: 00 05 followed by five
        // bytes leaves those five.
        if (data.size() >= 2 && int(LuBytes::be16(reinterpret_cast<const uchar *>(data.data()))) == int(data.size()) - 2) {
            // A sample holding only its prefix gives no line.
            if (data.size() == 2)
                return false;
            data.erase(0, 2);
        }
        if (data.size() > 5 && data[0] == '\0' && data.back() == '\n') {
            // Shifted text: the fourth-last character is '*'.
            const int shift = '*' - uchar(data[data.size() - 4]);
            // The leading NUL and the trailing line feed are left out of the shifted text.
            Bytes text = mid(data, 1, int(data.size()) - 2);
            for (char &c : text)
                c = char((uchar(c) + shift) & 0xff);
            const int at = indexOf(text, "RMC");
            // The unshifted sample is kept unless "$" stands three bytes before "RMC" in the
            // shifted text.
            if (at >= 3 && text[at - 3] == '$')
                data = mid(text, at - 3);
        } else if (contains(data, "PNDM")) {
            // A failed PNDM sample falls through to the text layouts.
            if (pndm(data, clock, f))
                return true;
        }
    }
    // $G and RMC are tried here only when a '$' is present; RMC text without '$' is tried again
    // last.
    if (data.find('$') != Bytes::npos) {
        if (dollarG(data, f))
            return true;
        if (rmc(data, f))
            return true;
    }
    if (masked(data, f))
        return true;
    if (commaRecord(data, f))
        return true;
    // The substituted accelerations are kept apart because rmc overwrites the whole fix.
    LuTrackFix g;
    bool accelerations = false;
    if (substituted(data, g, accelerations)) {
        // A decoded cipher text without a valid RMC gives no line instead of trying RMC again.
        if (!rmc(data, f))
            return false;
        if (accelerations) {
            f.gx = g.gx;
            f.gy = g.gy;
            f.gz = g.gz;
        }
        return true;
    }
    // The last chance: an RMC sentence with no '$'.
    return rmc(data, f);
}

int LuTextTrackDecoder::procTextTrack(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    qint64 created = 0;
    // Without a creation time the clock is -1, so PNDM samples give no line.
    const bool hasCreation = LuMediaTrack::creationTime(file, created);
    for (const LuMediaTrack &track : LuMediaTrack::all(file)) {
        const bool text = std::memcmp(track.handler, "text", 4) == 0;
        const bool subtitles = std::memcmp(track.handler, "sbtl", 4) == 0 && std::memcmp(track.format, "tx3g", 4) == 0;
        if (!(text || subtitles) || !track.hasSamples())
            continue;
        LuPrintSink::print("text track '%s' of format '%s'\n", track.handler, track.format);
        LuTrackWriter writer(out);
        writer.openOnFirstLine();
        LuSampleReader samples(file, track);
        std::vector<char> sample;
        while (samples.nextData(sample, MaxSampleBytes)) {
            const qint64 clock = samples.clock(hasCreation ? created : -1, track.timeScale);
            LuTrackFix f;
            const int size = int(sample.size());
            // A subtitle track carries only the binary samples.
            if ((text || std::string_view(sample.data(), sample.size()).find("PNDM") != std::string_view::npos) &&
                decodeSample(sample.data(), size, clock, f))
                writer.write(LuTrackLine::FourDigitYear, f);
        }
        // The first track that closes with lines ends the search; otherwise the next track is
        // tried.
        if (writer.close() && writer.lines() > 0)
            return 0;
    }
    return -1;
}
