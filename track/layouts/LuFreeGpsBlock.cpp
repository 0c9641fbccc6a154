/*
 * Decodes one "freeGPS " block into an LuTrackFix by trying each known record form in a fixed
 * order, and the first form whose marker bytes match decides the result. decode clears the fix and
 * checks the signature at 4. It then hands the masked-text form to masked and camera-clock NMEA
 * text to nmea, and reads the binary forms in place from little-endian integers and floats.
 * Nothing means no line, Fix a position line, and NoFix a line with only a time. The helpers share
 * no state.
 */
#include "LuFreeGpsBlock.h"

#include "LuBytes.h"
#include "LuNmeaLog.h"
#include "LuTrackLine.h"

#include <cmath>
#include <cstring>

namespace {
const double KmhPerKnot = 1.852;

// An empty run passes.
bool digits(const uchar *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// There is no overflow check: the longest run parsed is nine digits, at most 999999999, which fits
// an int. The 14-digit dates are parsed in pieces of four and two.
int number(const uchar *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

bool hemispheres(uchar ns, uchar ew)
{
    return (ns == 'N' || ns == 'S') && (ew == 'E' || ew == 'W');
}

// A fix needs its hemispheres; a record without a fix (which often leaves
// them 0) a plausible date instead.
bool usable(uchar status, uchar ns, uchar ew, int month, int day)
{
    if (status == 'A')
        return hemispheres(ns, ew);
    // Any status other than 'A' or 'V' fails, and 'V' passes only with a month of 1 to 12 and a
    // day of 1 to 31.
    return status == 'V' && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

float leFloat(const uchar *p)
{
    const float f = LuBytes::leFloat(p);
    // A NaN or infinite float becomes 0, so a garbled field gives a zero value rather than a
    // non-number.
    return std::isfinite(f) ? f : 0.0f;
}

// The first fix of NMEA text (or its no-fix second).
LuFreeGpsBlock::Result nmea(const char *text, size_t length, LuTrackFix &f)
{
    LuNmeaLog::Fix first;
    if (!LuNmeaLog::firstFix(text, length, first))
        return LuFreeGpsBlock::Nothing;
    f = LuNmeaLog::trackFix(first);
    // A first fix with status 'V' still fills `f` with its time and returns NoFix.
    return first.status == 'A' ? LuFreeGpsBlock::Fix : LuFreeGpsBlock::NoFix;
}

LuFreeGpsBlock::Result masked(const uchar *b, qint64 size, LuTrackFix &f)
{
    // At most 0x101 bytes are unmasked. The zero fill makes optional fields past n read as 0,
    // which fails their digit and sign checks.
    uchar t[0x101];
    // decode calls this only with a size of 92 or more, so n lies between 74 and 257.
    const qint64 n = qMin<qint64>(size - 18, qint64(sizeof t));
    std::memset(t, 0, sizeof t);
    for (qint64 i = 0; i < n; ++i)
        t[i] = b[18 + i] ^ 0xaa;
    // ..{8} yyyymmddhhmmss . label{15} N/S 8 digits E/W 9 digits [8 digits km/h]
    if (n < 8 + 14 + 1 + 15 + 1 + 8 + 1 + 9 || !digits(t + 8, 14) || !hemispheres(t[38], t[47]))
        return LuFreeGpsBlock::Nothing;
    if (!digits(t + 39, 8) || !digits(t + 48, 9))
        return LuFreeGpsBlock::Nothing;
    f.status = 'A';
    f.setTime(number(t + 8, 4), number(t + 12, 2), number(t + 14, 2), number(t + 16, 2), number(t + 18, 2),
         number(t + 20, 2));
    f.ns = char(t[38]);
    // The digits 51301234 give 5130.1234, ddmm.mmmm as stored.
    f.latitude = number(t + 39, 8) / 1e4;
    f.ew = char(t[47]);
    f.longitude = number(t + 48, 9) / 1e4;
    if (n >= 65 && digits(t + 57, 8)) {
        // Eight km/h digits such as 00000100 give 100 / 1.852, about 54.0 knots.
        f.speedKnots = number(t + 57, 8) / KmhPerKnot;
    } else if (n >= 65 && (t[57] == '+' || t[57] == '-') && digits(t + 58, 7)) {
        f.speedKnots = number(t + 62, 3) / KmhPerKnot;
    }
    // Accelerations, hundredths of g: three signed three-digit values at 65,
    // or else at 173.
    for (int at : {65, 173}) {
        // A block too short for the fields at 65 is also too short for 173, so the loop breaks
        // rather than continues.
        if (n < at + 12)
            break;
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k)
            ok = (t[at + 4 * k] == '+' || t[at + 4 * k] == '-') && digits(t + at + 4 * k + 1, 3);
        if (!ok)
            continue;
        int *g[3] = {&f.gx, &f.gy, &f.gz};
        for (int k = 0; k < 3; ++k) {
            const int v = number(t + at + 4 * k + 1, 3);
            *g[k] = LuTrackFix::gCounts((t[at + 4 * k] == '-' ? -v : v) / 100.0);
        }
        break;
    }
    return LuFreeGpsBlock::Fix;
}
}

// The first form that matches returns, so each later test relies on the earlier ones having
// failed; moving a test can change which form a block is read as.
LuFreeGpsBlock::Result LuFreeGpsBlock::decode(const uchar *b, qint64 size, LuTrackFix &f)
{
    if (size < 92 || std::memcmp(b + 4, "freeGPS ", 8) != 0)
        return Nothing;
    // The fix is cleared so that no field from a previous call survives into a form that does not
    // set it.
    f = LuTrackFix();
    // A fixed eight-byte marker at 18 selects the XOR-masked text form.
    if (std::memcmp(b + 18, "\xaa\xaa\xf2\xe1\xf0\xee\x54\x54", 8) == 0)
        return masked(b, size, f);

    // Fourteen digits at 52 mark the camera-clock form; the NMEA text is searched for across the
    // whole block.
    if (size >= 66 && digits(b + 52, 14)) {
        const Result r = nmea(reinterpret_cast<const char *>(b), size_t(size), f);
        if (r == Nothing) {
            // No RMC: the camera's own clock keeps the second.
            f.status = 'V';
            f.setTime(number(b + 52, 4), number(b + 56, 2), number(b + 58, 2), number(b + 60, 2), number(b + 62, 2),
                 number(b + 64, 2));
            return NoFix;
        }
        // Raw 32-bit accelerations at 68, 72 and 76 are kept only with a fix.
        if (r == Fix && size >= 80) {
            f.gx = LuBytes::le32(b + 68);
            f.gy = LuBytes::le32(b + 72);
            f.gz = LuBytes::le32(b + 76);
        }
        return r;
    }

    const auto le = [b](int at) { return LuBytes::le32(b + at); };
    // Three zero bytes at 37, plus a usable status at 40 with the month and day at 32 and 36,
    // select this form.
    if (std::memcmp(b + 37, "\0\0\0", 3) == 0 && usable(b[40], b[41], b[42], le(32), le(36))) {
        // The 80-byte fix record at 16.
        int year = le(28);
        // A two-digit year such as 24 becomes 2024.
        if (year < 2000)
            year += 2000;
        f.setTime(year, le(32), le(36), le(16), le(20), le(24));
        f.status = char(b[40]);
        f.ns = char(b[41]);
        f.ew = char(b[42]);
        f.latitude = leFloat(b + 0x2c);
        f.longitude = leFloat(b + 0x30);
        f.speedKnots = leFloat(b + 0x34);
        f.course = leFloat(b + 0x38);
        static const uchar Counting[12] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
        // Twelve zero bytes, or the Counting bytes, at 60 mean no accelerations, and gx, gy and gz
        // keep their defaults.
        if (std::memcmp(b + 60, "\0\0\0\0\0\0\0\0\0\0\0\0", 12) != 0 && std::memcmp(b + 60, Counting, 12) != 0) {
            f.gx = le(60);
            f.gy = le(64);
            f.gz = le(68);
        }
        return f.status == 'A' ? Fix : NoFix;
    }
    if (std::memcmp(b + 21, "\0\0\0A", 4) == 0 && hemispheres(b[25], b[26]))
        return Nothing; // enciphered positions
    if (size >= 100 && b[60] == 'A' && std::memcmp(b + 61, "\0\0\0", 3) == 0 && (b[68] == 'N' || b[68] == 'S') &&
        std::memcmp(b + 69, "\0\0\0", 3) == 0 && (b[76] == 'E' || b[76] == 'W') && std::memcmp(b + 77, "\0\0\0", 3) == 0) {
        f.setTime(le(88), le(92), le(96), le(48), le(52), le(56));
        f.status = 'A';
        f.ns = char(b[68]);
        f.ew = char(b[76]);
        f.latitude = leFloat(b + 0x40);
        f.longitude = leFloat(b + 0x48);
        f.speedKnots = leFloat(b + 0x50) / KmhPerKnot; // stored as km/h
        // The stored course is turned by 180 degrees and wrapped: 270 gives 450, which becomes 90.
        double course = double(leFloat(b + 0x54)) + 180;
        if (course >= 360)
            course -= 360;
        f.course = course;
        return Fix;
    }
    // A fixed seven-byte marker at 60 selects 80 bytes of text stored with each byte raised by 16;
    // bytes below 16 become NUL.
    if (size >= 140 && std::memcmp(b + 60, "4W`b]S<", 7) == 0) {
        char text[80];
        for (int i = 0; i < 80; ++i)
            text[i] = b[60 + i] >= 16 ? char(b[60 + i] - 16) : '\0';
        const Result r = nmea(text, sizeof text, f);
        // A no-fix sentence in this form gives no line.
        return r == Fix ? Fix : Nothing;
    }
    if (b[64] >= 1 && b[64] <= 12 && std::memcmp(b + 65, "\0\0\0", 3) == 0 && b[68] >= 1 && b[68] <= 0x1f &&
        std::memcmp(b + 69, "\0\0\0", 3) == 0 && b[72] == 'A' && hemispheres(b[73], b[74]) &&
        std::memcmp(b + 75, "\0\0\0\0\0", 5) == 0)
        return Nothing; // enciphered positions
    if (size >= 132 && std::memcmp(b + 12, "\xac\0\0\0", 4) == 0)
        return Nothing; // enciphered
    // This form stores the longitude at 0x5c before the latitude at 0x60. A month or day out of
    // range rejects the block.
    if (size >= 108 && b[64] == 'A' && hemispheres(b[65], b[66]) && b[67] == 0) {
        int year = le(68);
        const int month = le(72), day = le(76);
        if (!(month >= 1 && month <= 12 && day >= 1 && day <= 31))
            return Nothing;
        if (year < 2000)
            year += 2000;
        f.setTime(year, month, day, le(80), le(84), le(88));
        f.status = 'A';
        f.ns = char(b[65]);
        f.ew = char(b[66]);
        f.longitude = leFloat(b + 0x5c);
        f.latitude = leFloat(b + 0x60);
        f.speedKnots = leFloat(b + 0x64);
        f.course = leFloat(b + 0x68);
        if (size >= 124) {
            f.setG(le(112) / 1000.0, le(116) / 1000.0, le(120) / 1000.0); // thousandths of g
        }
        return Fix;
    }
    // The 112-byte record: the fix at 48.
    const uchar status = b[72];
    if (!usable(status, b[73], b[74], le(64), le(68)))
        return Nothing;
    int year = le(60);
    if (year < 2000)
        year += 2000;
    f.setTime(year, le(64), le(68), le(48), le(52), le(56));
    f.status = char(status);
    f.ns = char(b[73]);
    f.ew = char(b[74]);
    f.latitude = leFloat(b + 76);
    f.longitude = leFloat(b + 80);
    f.speedKnots = leFloat(b + 84);
    f.course = leFloat(b + 88);
    // With 168 bytes, the doubles at 0x70 and 0x80 replace the floats only when both lie within
    // 0.001. For example, a float of 5130.1235 and a double of 5130.123456 differ by about
    // 0.00004, so the double is kept.
    if (size >= 0xa8) {
        const double lat = LuBytes::leDouble(b + 0x70), lon = LuBytes::leDouble(b + 0x80);
        if (std::fabs(lat - f.latitude) < 0.001 && std::fabs(lon - f.longitude) < 0.001) {
            f.latitude = lat;
            f.longitude = lon;
        }
    }
    return status == 'A' ? Fix : NoFix;
}
