#pragma once

// Where a fix can lie. A value outside comes from a damaged or misread
// record: written into a track line it would break the route of the whole
// file on the map (an infinite latitude, a 300-digit number, a speed of
// 1e27 knots). Decoders drop such records as they drop a broken time; the
// line writer and the track reader check again.
// Plain C++: the extraction runs without Qt Core.
class LuFixRange
{
public:
    // Faster than anything a camera records from; a misread float or
    // double is far beyond it.
    static constexpr double MaxSpeedKnots = 2000.0;

    // Signed decimal degrees.
    static bool latitude(double degrees) { return degrees >= -90.0 && degrees <= 90.0; }
    static bool longitude(double degrees) { return degrees >= -180.0 && degrees <= 180.0; }
    // NaN fails every comparison, so these also refuse it; infinities are
    // outside the bounds.
    static bool speedKnots(double knots) { return knots >= 0.0 && knots <= MaxSpeedKnots; }
    static bool course(double degrees) { return degrees >= 0.0 && degrees <= 360.0; }

    // The unsigned ddmm.mmmm (dddmm.mmmm) form of a track line's position
    // field, within `maxDegrees`.
    static bool nmea(double value, double maxDegrees);

    static bool position(double latitude, double longitude) { return LuFixRange::latitude(latitude) && LuFixRange::longitude(longitude); }
};
