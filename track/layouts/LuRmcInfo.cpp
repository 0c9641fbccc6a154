/*
 * Reads the 80-byte little-endian record into LuRmcInfo and provides the steps a decoder applies
 * before writing: the zero-position and letter rules, a range check and the conversion to
 * LuTrackFix. fromBytes reads bytes 0 to 43 and 52 to 63 only.
 */
#include "LuRmcInfo.h"

#include "LuBytes.h"
#include "LuFixRange.h"

#include <cmath>

namespace {
float finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}
}

LuRmcInfo LuRmcInfo::fromBytes(const uchar *p)
{
    LuRmcInfo r;
    r.hour = LuBytes::le32(p + 0);
    r.minute = LuBytes::le32(p + 4);
    r.second = LuBytes::le32(p + 8);
    r.year = LuBytes::le32(p + 12);
    r.month = LuBytes::le32(p + 16);
    r.day = LuBytes::le32(p + 20);
    // The three letters are kept as stored; applyLetterRule later decides whether the line can
    // carry them.
    r.status = static_cast<char>(p[24]);
    r.ns = static_cast<char>(p[25]);
    r.ew = static_cast<char>(p[26]);
    r.latitude = finite(LuBytes::leFloat(p + 28));
    r.longitude = finite(LuBytes::leFloat(p + 32));
    r.speed = finite(LuBytes::leFloat(p + 36));
    r.course = finite(LuBytes::leFloat(p + 40));
    r.gx = LuBytes::le32(p + 52);
    r.gy = LuBytes::le32(p + 56);
    r.gz = LuBytes::le32(p + 60);
    return r;
}

void LuRmcInfo::applyZeroPositionRule()
{
    // A fix at 0 on just one axis is cleared too: latitude 4807.038 with longitude 0 becomes
    // status 'V' with both coordinates 0.
    if (status != 'V' && (latitude == 0.0f || longitude == 0.0f)) {
        status = 'V';
        latitude = 0;
        longitude = 0;
    }
}

void LuRmcInfo::applyLetterRule()
{
    // Only the coordinates are zeroed here; the letters themselves stay, since LuTrackLine decides
    // how they are written.
    if (!LuTrackLine::lettersAsWritten(status, ns, ew)) {
        latitude = 0;
        longitude = 0;
    }
}

bool LuRmcInfo::positionInRange() const
{
    return LuFixRange::nmea(latitude, 90.0) && LuFixRange::nmea(longitude, 180.0);
}

LuTrackFix LuRmcInfo::toFix() const
{
    LuTrackFix f;
    f.status = status;
    f.year = year;
    f.month = month;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    f.latitude = latitude;
    f.ns = ns;
    f.longitude = longitude;
    f.ew = ew;
    f.speedKnots = speed;
    f.course = course;
    f.gx = gx;
    f.gy = gy;
    f.gz = gz;
    return f;
}
