/*
 * Converts ddmm.mmmm positions to decimal degrees and measures the great-circle distance to the
 * last accepted fix. pass uses that distance to replace far jumps, and it carries m_n, the
 * reference point and m_accepted between calls.
 */
#include "LuJumpFilter.h"

#include "LuPrintSink.h"

#include <cmath>

namespace {
const double Pi = 3.14159265358979323846;
}

float LuJumpFilter::toDegrees(float value, char letter, char positive)
{
    // For example, 4807.0380 gives degrees 48, minutes 7.038 and decimal 48.1173; with letter 'S'
    // against 'N' it becomes -48.1173.
    const float degrees = std::trunc(value / 100.0f);
    const float minutes = value - degrees * 100.0f;
    float decimal = minutes / 60.0f + degrees;
    if (letter != positive)
        decimal = -decimal;
    return decimal;
}

float LuJumpFilter::filterDistance(float lat1, float lon1, float lat2, float lon2)
{
    LuPrintSink::print("before distance (%f,%f)--->(%f,%f)\n", lat1, lon1, lat2, lon2);
    const float phi1 = static_cast<float>(lat1 * Pi / 180.0);
    const float phi2 = static_cast<float>(lat2 * Pi / 180.0);
    const float dLambda = static_cast<float>((lon1 - lon2) * Pi / 180.0);
    const double halfPhi = std::sin((double(phi1) - double(phi2)) / 2.0);
    const double halfLambda = std::sin(double(dLambda) / 2.0);
    const double a = halfPhi * halfPhi + std::cos(double(phi1)) * std::cos(double(phi2)) * halfLambda * halfLambda;
    // a lies in [0, 1] for finite angles; clamp so rounding never gives asin(>1).
    const double clamped = a < 0.0 ? 0.0 : (a > 1.0 ? 1.0 : a);
    const float d = static_cast<float>(std::asin(std::sqrt(clamped)) * 12756274.0);
    LuPrintSink::print("---->distance is %f\n", d);
    return d;
}

LuRmcInfo LuJumpFilter::pass(const LuRmcInfo &record)
{
    // A record whose status is not 'A' passes unchanged and never becomes the reference, but it
    // still widens the allowed distance for the next fix.
    if (record.status != 'A') {
        ++m_n;
        return record;
    }
    const float lat = toDegrees(record.latitude, record.ns, 'N');
    const float lon = toDegrees(record.longitude, record.ew, 'E');
    if (m_hasReference) {
        const float d = filterDistance(m_refLatitude, m_refLongitude, lat, lon);
        // With m_n at 2, a fix up to 120 m away is accepted and becomes the new reference; a
        // farther one returns the old accepted record and raises m_n to 3, which allows 160 m next
        // time.
        if (d > static_cast<float>((m_n + 1) * 40)) {
            ++m_n;
            return m_accepted;
        }
    }
    m_hasReference = true;
    m_refLatitude = lat;
    m_refLongitude = lon;
    m_accepted = record;
    m_n = 0;
    return record;
}
