#pragma once

// Where a fix can lie. A position outside comes from a damaged or misread
// record: written into a track line it would break the route of the whole
// file on the map (an infinite latitude, a 300-digit number). Decoders drop
// such records as they drop a broken time; the line writer and the track
// reader check again.
// A speed or a course says nothing about the position beside it, so it never
// costs the fix: one no vehicle has (a misread float of 1e27 knots) is
// written and read as 0. A speed counts from 0 up (a standing car's reading
// that dips below 0 is 0: averaged in, it would pull a trip's mean speed
// below what was driven); a course keeps its sign (some recorders sign it).
// Plain C++: the extraction runs without Qt Core.
class LuFixRange
{
public:
    // Faster than anything a camera records from; a misread float or
    // double is far beyond it.
    static constexpr double MaxSpeedKnots = 2000.0;
    static constexpr double MaxCourse = 360.0;

    // Signed decimal degrees.
    static bool latitude(double degrees) { return degrees >= -90.0 && degrees <= 90.0; }
    static bool longitude(double degrees) { return degrees >= -180.0 && degrees <= 180.0; }
    // NaN fails every comparison, so these also refuse it; infinities are
    // outside the bounds. A speed from 0 up, a course of either sign.
    static bool speedKnots(double knots) { return knots >= 0.0 && knots <= MaxSpeedKnots; }
    static bool course(double degrees) { return degrees >= -MaxCourse && degrees <= MaxCourse; }
    // What a track line holds for the value: itself, or 0 outside. A speed
    // of -0 is 0, so that no line carries "-0.00".
    static double speedOrZero(double knots) { return knots > 0.0 && knots <= MaxSpeedKnots ? knots : 0.0; }
    static double courseOrZero(double degrees) { return course(degrees) ? degrees : 0.0; }

    // The unsigned ddmm.mmmm (dddmm.mmmm) form of a track line's position
    // field, within `maxDegrees`, its minutes below 60: 10599.457 is no
    // place (99 minutes), whatever degree a reader would make of it.
    static bool nmea(double value, double maxDegrees);
    // The whole degrees and the minutes of such a value (0 <= minutes < 100
    // for any finite value from 0 up).
    static void split(double value, double &degrees, double &minutes);

    static bool position(double latitude, double longitude) { return LuFixRange::latitude(latitude) && LuFixRange::longitude(longitude); }
};
