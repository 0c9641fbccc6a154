#include "LuTrackLine.h"

#include "LuCLocale.h"

#include <cmath>
#include <cstdio>

namespace {
const char *formatOf(LuTrackLine::Style style)
{
    switch (style) {
    case LuTrackLine::TransportStream:
        return "%c20%.2d%.2d%.2d%.2d%.2d%.2d,%f,%c,%f,%c,%.2f,%.2f,%d,%d,%d,%f\n";
    case LuTrackLine::FourDigitYear:
        return "%c%.4d%.2d%.2d%.2d%.2d%.2d,%f,%c,%f,%c,%.2f,%.2f,%d,%d,%d\n";
    case LuTrackLine::TwoDigitYear:
        break;
    }
    return "%c20%.2d%.2d%.2d%.2d%.2d%.2d,%f,%c,%f,%c,%.2f,%.2f,%d,%d,%d\n";
}

template <typename... Args>
QByteArray printLine(const char *format, Args... args)
{
    // Usual lines fit in 256 bytes; a huge value just takes a second pass
    // with a buffer of the exact size, so nothing is ever cut.
    char buffer[256] = {};
    const int needed = std::snprintf(buffer, sizeof buffer, format, args...);
    if (needed < 0)
        return QByteArray();
    if (static_cast<size_t>(needed) < sizeof buffer)
        return QByteArray(buffer, needed);
    QByteArray line(needed, '\0');
    std::snprintf(line.data(), static_cast<size_t>(needed) + 1, format, args...);
    return line;
}
}

QByteArray LuTrackLine::format(Style style, const LuTrackFix &fix)
{
    LuTrackFix f = fix;
    f.status = letterOr(f.status, 'V');
    f.ns = letterOr(f.ns, 'N');
    f.ew = letterOr(f.ew, 'E');
    LuCLocale cLocale;
    const char *fmt = formatOf(style);
    if (style == TransportStream)
        return printLine(fmt, f.status, f.year, f.month, f.day, f.hour, f.minute, f.second, f.latitude, f.ns,
                         f.longitude, f.ew, f.speedKnots, f.course, f.gx, f.gy, f.gz, 0.0);
    return printLine(fmt, f.status, f.year, f.month, f.day, f.hour, f.minute, f.second, f.latitude, f.ns,
                     f.longitude, f.ew, f.speedKnots, f.course, f.gx, f.gy, f.gz);
}

double LuTrackFix::toNmea(double degrees, char &letter, char positive, char negative)
{
    letter = degrees < 0 ? negative : positive;
    const double a = std::fabs(degrees);
    const double whole = std::floor(a);
    return whole * 100.0 + (a - whole) * 60.0;
}
