/*
 * Implements the trip value's helpers: bounding boxes grown from points or from other boxes, route
 * points packed into fixed 12-byte records and back, and trip-event kinds mapped to short keys and
 * to display words.
 */
#include "LuCatalogTrip.h"

#include "LuTripEvents.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPointBytes = 12;
constexpr double kUnitsPerDegree = 1e7;
}

// An invalid box takes its first point as both corners. Later points only widen it.
void LuCatalogTrip::Box::add(double latitude, double longitude)
{
    if (!valid) {
        minLatitude = maxLatitude = latitude;
        minLongitude = maxLongitude = longitude;
        valid = true;
        return;
    }
    minLatitude = std::min(minLatitude, latitude);
    maxLatitude = std::max(maxLatitude, latitude);
    minLongitude = std::min(minLongitude, longitude);
    maxLongitude = std::max(maxLongitude, longitude);
}

// Adding the other box's two opposite corners widens this box to cover it. An invalid box adds
// nothing.
void LuCatalogTrip::Box::add(const Box &other)
{
    if (!other.valid)
        return;
    add(other.minLatitude, other.minLongitude);
    add(other.maxLatitude, other.maxLongitude);
}

// A part with no points gives an invalid box.
LuCatalogTrip::Box LuCatalogTrip::Part::box() const
{
    Box b;
    for (const Point &p : points)
        b.add(p.latitude, p.longitude);
    return b;
}

QByteArray LuCatalogTrip::pack(const QVector<Point> &points)
{
    QByteArray bytes(points.size() * kPointBytes, Qt::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(bytes.data());
    for (const Point &p : points) {
        // Rounds to the nearest 1e-7 degree, so latitude 48.85837 is written as 488583700. Even
        // 180 degrees gives 1.8e9, which fits a signed 32-bit integer.
        qToLittleEndian<qint32>(qint32(std::lround(p.latitude * kUnitsPerDegree)), out);
        qToLittleEndian<qint32>(qint32(std::lround(p.longitude * kUnitsPerDegree)), out + 4);
        qToLittleEndian<qint32>(qint32(p.second), out + 8);
        out += kPointBytes;
    }
    return bytes;
}

QVector<LuCatalogTrip::Point> LuCatalogTrip::unpack(const QByteArray &bytes)
{
    QVector<Point> points;
    // Only whole records are read: 25 bytes give two points, and the last byte is ignored.
    const int count = bytes.size() / kPointBytes;
    points.reserve(count);
    const uchar *in = reinterpret_cast<const uchar *>(bytes.constData());
    for (int i = 0; i < count; ++i, in += kPointBytes)
        points.append({qFromLittleEndian<qint32>(in) / kUnitsPerDegree, qFromLittleEndian<qint32>(in + 4) / kUnitsPerDegree,
                       qFromLittleEndian<qint32>(in + 8)});
    return points;
}

QStringList LuCatalogTrip::eventKeys()
{
    return {QStringLiteral("braking"), QStringLiteral("acceleration"), QStringLiteral("impact")};
}

QString LuCatalogTrip::eventKey(int tripEventKind)
{
    switch (tripEventKind) {
    case LuTripEvents::HarshBraking:
        return QStringLiteral("braking");
    case LuTripEvents::HarshAcceleration:
        return QStringLiteral("acceleration");
    case LuTripEvents::Impact:
        return QStringLiteral("impact");
    }
    // Kinds without a key give an empty string.
    return QString();
}

QString LuCatalogTrip::eventName(const QString &key)
{
    for (LuTripEvents::Kind kind : {LuTripEvents::HarshBraking, LuTripEvents::HarshAcceleration, LuTripEvents::Impact})
        if (eventKey(kind) == key)
            return QLatin1String(LuTripEvents::kindName(kind));
    // A key no kind produces is returned unchanged, so it still shows as words.
    return key;
}
