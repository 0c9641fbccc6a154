/*
 * Tests a latitude and longitude against six inclusion rectangles minus six exclusion rectangles.
 * Only inside that area does it apply the WGS-84 to GCJ-02 offset and the GCJ-02 to BD-09
 * transform; outside, both conversions hand back their input. The single instance is built on
 * first use, and its rectangles never change afterwards. Each region test prints one line through
 * LuPrintSink. gpsDistance is a static haversine distance with no region test.
 */
#include "LuChinaLocation.h"

#include "LuLog.h"
#include "LuPrintSink.h"

#include <QtDebug>

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kA = 6378245.0;
constexpr double kEe = 0.006693421622965943;
// Equal to kA × (1 − kEe), kept as a precomputed constant.
constexpr double kAOneMinusEe = 6335552.717000426;
constexpr double kXPi = 52.35987755982988;
constexpr double kEarthRadius = 6378137.0;
}

// Each rectangle is west, north, east, south, in degrees of longitude and latitude.
LuChinaLocation::LuChinaLocation()
    : m_regions{{
          {79.4462, 49.2204, 96.33, 42.8899},
          {109.6872, 54.1415, 135.0002, 39.3742},
          {73.1246, 42.8899, 124.143255, 29.5297},
          {82.9684, 29.5297, 97.0352, 26.7186},
          {97.0253, 29.5297, 124.367395, 20.414096},
          {107.975793, 20.414096, 111.744104, 17.871542},
      }}
    , m_exclusions{{
          {119.921265, 25.398623, 122.497559, 21.785006},
          {101.8652, 22.284, 106.665, 20.0988},
          {106.4525, 21.5422, 108.051, 20.4878},
          {109.0323, 55.8175, 119.127, 50.3257},
          {127.4568, 55.8175, 137.0227, 49.5574},
          {131.2662, 44.8922, 137.0227, 42.5692},
      }}
{
}

LuChinaLocation *LuChinaLocation::instance()
{
    // Created on first call and never deleted; the static initialisation runs once even if several
    // threads call at the same time.
    static LuChinaLocation *const location = new LuChinaLocation;
    return location;
}

// Exclusions apply to whichever region contains the point. For example, lat 22.0, lon 104.0 lies
// in the fifth region but also in the second exclusion (lon 101.8652–106.665, lat 20.0988–22.284),
// so the result is false.
bool LuChinaLocation::isInRegion(double lat, double lon) const
{
    for (const Rectangle &region : m_regions) {
        if (!region.contains(lat, lon))
            continue;
        // Only the first containing region decides.
        for (const Rectangle &exclusion : m_exclusions) {
            if (exclusion.contains(lat, lon)) {
                LuPrintSink::print("in exclude rectangle\n");
                return false;
            }
        }
        LuPrintSink::print("in region rectangle\n");
        return true;
    }
    LuPrintSink::print("out of region rectangle\n");
    return false;
}

// Parameters come lon first, while isInRegion takes lat first. The offsets are built around the
// point (105, 35) and then turned from metres into degrees.
void LuChinaLocation::convert_wgs84_to_gcj02(double lon, double lat, double &lonOut, double &latOut) const
{
    if (!isInRegion(lat, lon)) {
        lonOut = lon;
        latOut = lat;
        qCDebug(lcGeo, "convert_wgs84_to_gcj02 is out of china");
        return;
    }
    const double radLat = lat / 180.0 * kPi;
    const double magic = 1.0 - kEe * std::sin(radLat) * std::sin(radLat);
    const double sqrtMagic = std::sqrt(magic);
    const double x = lon - 105.0;
    const double y = lat - 35.0;

    const double common = (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    double dLat = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    dLat += common;
    dLat += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    dLat += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;

    double dLon = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    dLon += common;
    dLon += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    dLon += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;

    // kAOneMinusEe / magic^1.5 is the meridian radius of curvature, so dividing by it turns dLat
    // metres into degrees of latitude.
    const double newLat = lat + (dLat * 180.0) / ((kAOneMinusEe / (magic * sqrtMagic)) * kPi);
    // kA / sqrtMagic times cos(lat) is the radius of the circle of latitude, which turns dLon
    // metres into degrees of longitude.
    const double newLon = lon + (dLon * 180.0) / ((kA / sqrtMagic) * std::cos(radLat) * kPi);
    latOut = newLat;
    lonOut = newLon;
}

// The region test runs on the GCJ-02 input itself.
void LuChinaLocation::convert_gcj02_to_bd09(double lon, double lat, double &lonOut, double &latOut) const
{
    if (!isInRegion(lat, lon)) {
        lonOut = lon;
        latOut = lat;
        qCDebug(lcGeo, "convert_gcj02_to_bd09 is out of china");
        return;
    }
    const double z = std::sqrt(lon * lon + lat * lat) + 2e-05 * std::sin(lat * kXPi);
    const double theta = std::atan2(lat, lon) + 3e-06 * std::cos(lon * kXPi);
    // z and theta are taken from the value copies before either output is written, so the caller
    // may pass the same variables for input and output.
    lonOut = z * std::cos(theta) + 0.0065;
    latOut = z * std::sin(theta) + 0.006;
}

double LuChinaLocation::gpsDistance(double lon1, double lat1, double lon2, double lat2)
{
    const double phi1 = lat1 * kPi / 180.0;
    const double phi2 = lat2 * kPi / 180.0;
    const double lambda1 = lon1 * kPi / 180.0;
    const double lambda2 = lon2 * kPi / 180.0;
    const double sinDPhi = std::sin((phi1 - phi2) / 2.0);
    const double sinDLambda = std::sin((lambda1 - lambda2) / 2.0);
    const double h = sinDPhi * sinDPhi + std::cos(phi2) * std::cos(phi1) * sinDLambda * sinDLambda;
    // Example: (0, 0) to (1, 0) gives h = sin²(0.5°), so d = 6378137 × π/180 ≈ 111319.4908 m.
    const double d = 2.0 * kEarthRadius * std::asin(std::sqrt(h));
    qCDebug(lcGeo, "--------(%f, %f) to (%f, %f)-----(%f)", lon1, lat1, lon2, lat2, d);
    // Rounds to four decimals, a tenth of a millimetre.
    return std::round(d * 10000.0) / 10000.0;
}
