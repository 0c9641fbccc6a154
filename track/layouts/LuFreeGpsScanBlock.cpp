#include "LuFreeGpsScanBlock.h"

#include "LuBytes.h"
#include "LuFixRange.h"
#include "LuTrackLine.h"

#include <cmath>
#include <cstring>

namespace {
const double KmhPerKnot = 1.852;
const double KnotsPerMetrePerSecond = 3.6 / 1.852;

bool isNs(uchar c)
{
    return c == 'N' || c == 'S';
}

bool isEw(uchar c)
{
    return c == 'E' || c == 'W';
}

int le(const uchar *b, int at)
{
    return LuBytes::le32(b + at);
}

double finiteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// ddmm.mmmm to degrees as exiftool turns it (the whole degrees truncated
// towards zero, so a negative value keeps its sign).
double degrees(double ddmm)
{
    const double whole = std::trunc(ddmm / 100);
    return whole + (ddmm - whole * 100) / 60;
}

// The parts every little-endian form shares: a plausible clock time and a
// month, the year taken from 2000 on, the signed position in degrees.
bool finish(LuTrackFix &f, qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second,
            double latitude, uchar ns, double longitude, uchar ew)
{
    if (month < 1 || month > 12)
        return false; // as exiftool
    if (year < 2000)
        year += 2000;
    if (year > 9999 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 ||
        second < 0)
        return false; // no clock time; exiftool prints it as it is
    if (!LuFixRange::position(ns == 'S' ? -latitude : latitude, ew == 'W' ? -longitude : longitude))
        return false;
    f.status = 'A';
    f.setTime(int(year), int(month), int(day), int(hour), int(minute), int(second));
    f.setLatitude(ns == 'S' ? -latitude : latitude);
    f.setLongitude(ew == 'W' ? -longitude : longitude);
    return true;
}

// The little-endian 32-bit fields read as exiftool's unsigned ones.
qint64 u(const uchar *b, int at)
{
    return qint64(quint32(LuBytes::le32(b + at)));
}

// Where a form of doubles keeps its fields: hour, minute, second; year,
// month, day; ddmm.mmmm latitude, its letter, longitude, its letter; knots
// then course; three accelerations in thousandths of g.
struct DoublesForm {
    int clock, date, latitude, ns, longitude, ew, speed, g;
};

bool doubles(const uchar *b, const DoublesForm &at, bool absolute, LuTrackFix &f)
{
    const auto position = [&](int offset) {
        const double v = LuBytes::leDouble(b + offset);
        return degrees(absolute ? std::fabs(v) : v);
    };
    if (!finish(f, u(b, at.date), u(b, at.date + 4), u(b, at.date + 8), u(b, at.clock), u(b, at.clock + 4),
                u(b, at.clock + 8), position(at.latitude), b[at.ns], position(at.longitude), b[at.ew]))
        return false;
    f.speedKnots = finiteOr0(LuBytes::leDouble(b + at.speed));
    f.course = finiteOr0(LuBytes::leDouble(b + at.speed + 8));
    f.setG(le(b, at.g) / 1000.0, le(b, at.g + 4) / 1000.0, le(b, at.g + 8) / 1000.0); // thousandths of g
    return true;
}
}

bool LuFreeGpsScanBlock::decode(const uchar *b, qint64 available, qint64 length, LuTrackFix &f)
{
    if (length < 82 || available < 72)
        return false;
    const auto has = [&](qint64 bytes) { return available >= bytes; };
    if (has(0x48) && std::memcmp(b + 0x45, "ATC", 3) == 0)
        return false; // enciphered ring buffer: not read
    if (has(90) && b[60] == 'A' && b[61] == 0 && isNs(b[72]) && b[73] == 0 && isEw(b[88]) && b[89] == 0)
        return has(136) && doubles(b, {48, 112, 64, 72, 80, 88, 96, 124}, false, f);
    if (has(75) && b[72] == 'A' && isNs(b[73]) && isEw(b[74])) {
        if (!has(0x5c))
            return false;
        const qint64 year = u(b, 60), month = u(b, 64), day = u(b, 68), hour = u(b, 48), minute = u(b, 52),
                     second = u(b, 56);
        if (std::memcmp(b + 16, "IQS", 3) == 0) {
            if (!finish(f, year, month, day, hour, minute, second, std::fabs(le(b, 0x4c) / 1e7), b[73],
                        std::fabs(le(b, 0x50) / 1e7), b[74]))
                return false;
            f.speedKnots = le(b, 0x54) / 100.0 * KnotsPerMetrePerSecond;
            return true;
        }
        if (!finish(f, year, month, day, hour, minute, second, degrees(LuBytes::leFloat(b + 0x4c)), b[73],
                    degrees(LuBytes::leFloat(b + 0x50)), b[74]))
            return false;
        f.speedKnots = finiteOr0(LuBytes::leFloat(b + 0x54));
        f.course = finiteOr0(LuBytes::leFloat(b + 0x58));
        return true;
    }
    if (has(78) && b[60] == 'A' && b[61] == 0 && isNs(b[68]) && b[69] == 0 && isEw(b[76]) && b[77] == 0 &&
        length >= 112) {
        if (!has(112) ||
            !finish(f, u(b, 88), u(b, 92), u(b, 96), u(b, 48), u(b, 52), u(b, 56),
                    degrees(LuBytes::leFloat(b + 0x40)), b[68], degrees(LuBytes::leFloat(b + 0x48)), b[76]))
            return false;
        f.speedKnots = finiteOr0(LuBytes::leFloat(b + 0x50)) / KmhPerKnot; // km/h
        f.course = finiteOr0(LuBytes::leFloat(b + 0x54));
        f.setG(le(b, 100) / 1000.0, le(b, 104) / 1000.0, le(b, 108) / 1000.0); // thousandths of g
        return true;
    }
    if (b[16] == 'A' && isNs(b[17]) && isEw(b[18]) && b[19] == 0)
        return false; // records without a time: not read
    if (b[28] == 'A' && isNs(b[40]) && has(57) && isEw(b[56]))
        return has(104) && doubles(b, {16, 80, 32, 40, 48, 56, 64, 92}, true, f);
    // The big-endian record at 0x32.
    const int year = LuBytes::be16(b + 0x36), month = b[0x38], day = b[0x39], hour = b[0x3a], minute = b[0x3b];
    const int tenths = LuBytes::be16(b + 0x3c);
    if (year < 2000 || year > 2200 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 59 || minute > 59 ||
        tenths > 600)
        return false; // exiftool's own checks
    if (hour > 23 || tenths >= 600)
        return false; // no clock time
    f.status = 'A';
    f.setTime(year, month, day, hour, minute, tenths / 10);
    f.setLatitude(qint32(LuBytes::be32(b + 0x3f)) / 1e7);
    f.setLongitude(qint32(LuBytes::be32(b + 0x43)) / 1e7);
    f.speedKnots = LuBytes::be16(b + 0x32) / 100.0 * KnotsPerMetrePerSecond;
    double course = qint16(LuBytes::be16(b + 0x34)) / 100.0;
    if (course < 0)
        course += 360;
    f.course = course;
    return true;
}
