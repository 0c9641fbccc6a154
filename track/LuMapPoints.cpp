/*
 * Builds the JSON points and routes that the map pages take from samples, rounding each coordinate
 * to six decimals. route() keeps only samples with status 'A', in their order.
 */
#include "LuMapPoints.h"

#include "LuGPSModel.h"

#include <cmath>

namespace LuMapPoints {

namespace {
double sixDecimals(double degrees)
{
    // For example, 36.12345678 becomes 36.123457.
    return std::round(degrees * 1e6) / 1e6;
}
}

QJsonObject point(double longitude, double latitude)
{
    return QJsonObject{{QStringLiteral("lng"), sixDecimals(longitude)}, {QStringLiteral("lat"), sixDecimals(latitude)}};
}

QJsonObject point(const LuGPSModel &sample, bool mapDatum)
{
    return mapDatum ? point(sample.longitude(), sample.latitude())
                    : point(sample.wgsLongitude(), sample.wgsLatitude());
}

QJsonArray route(const QVector<LuGPSModel> &samples, bool mapDatum)
{
    QJsonArray out;
    for (const LuGPSModel &s : samples)
        if (s.status() == 'A')
            out.append(point(s, mapDatum));
    return out;
}

} // namespace LuMapPoints
