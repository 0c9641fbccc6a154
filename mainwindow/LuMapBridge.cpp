#include "LuMapBridge.h"

#include "LuLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {
// A tag is the window's own, short; anything longer did not come from it.
constexpr int kMaxTag = 200;

bool isLatitude(double v)
{
    return std::isfinite(v) && v >= -90.0 && v <= 90.0;
}
// Leaflet counts longitudes on past ±180 when the world is panned round.
bool isLongitude(double v)
{
    return std::isfinite(v) && std::fabs(v) <= 720.0;
}
// A trip's id as the page was given it: a whole number from 1 up to 2^53,
// beyond which a script's numbers are no longer exact (and past 2^63 the
// conversion to an integer is undefined). 1.9 is no id, not drive 1.
bool isTripId(double v)
{
    return v >= 1.0 && v <= 9007199254740992.0 && v == std::floor(v);
}
}

void LuMapBridge::notify(const QString &kind, const QString &json)
{
    // The whole value, wrapped, so that a plain number parses too.
    const QJsonDocument doc = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(json).toUtf8());
    const QJsonValue value = doc.isArray() && doc.array().size() == 1 ? doc.array().at(0) : QJsonValue();
    if (kind == QLatin1String("drive") && value.isDouble() && isTripId(value.toDouble())) {
        emit driveClicked(qint64(value.toDouble()));
        return;
    }
    const QJsonObject o = value.toObject();
    if (kind == QLatin1String("drawn")) {
        const QJsonValue tag = o.value(QLatin1String("tag"));
        const double points = o.value(QLatin1String("points")).toDouble(-1);
        if (tag.isString() && tag.toString().size() <= kMaxTag && points >= 0 && points <= 1e9
            && points == std::floor(points)) {
            emit routeDrawn(tag.toString(), int(points));
            return;
        }
    }
    if (kind == QLatin1String("near")) {
        const double lat = o.value(QLatin1String("lat")).toDouble(NAN);
        const double lng = o.value(QLatin1String("lng")).toDouble(NAN);
        if (isLatitude(lat) && isLongitude(lng)) {
            emit nearAsked(lat, std::remainder(lng, 360.0));
            return;
        }
    }
    if (kind == QLatin1String("view")) {
        const double s = o.value(QLatin1String("south")).toDouble(NAN);
        const double w = o.value(QLatin1String("west")).toDouble(NAN);
        const double n = o.value(QLatin1String("north")).toDouble(NAN);
        const double e = o.value(QLatin1String("east")).toDouble(NAN);
        if (isLatitude(s) && isLatitude(n) && isLongitude(w) && isLongitude(e) && s <= n && w <= e) {
            // A view wider than the world is the world.
            if (e - w >= 360.0)
                emit viewChanged(s, -180.0, n, 180.0);
            else
                emit viewChanged(s, std::remainder(w, 360.0), n, std::remainder(e, 360.0));
            return;
        }
    }
    qCWarning(lcMap) << "LuMapBridge::notify" << "dropped" << kind << json.left(200);
}
