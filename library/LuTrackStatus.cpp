#include "LuTrackStatus.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

LuTrackStatus LuTrackStatus::unreadable(Reason why)
{
    LuTrackStatus s;
    s.state = Unreadable;
    s.reason = why;
    return s;
}

QJsonObject LuTrackStatus::toJson() const
{
    QJsonObject o;
    if (state == Track) {
        o.insert(QStringLiteral("state"), QStringLiteral("track"));
        o.insert(QStringLiteral("layout"), layout);
        o.insert(QStringLiteral("samples"), samples);
        o.insert(QStringLiteral("startTime"), startTime);
        o.insert(QStringLiteral("endTime"), endTime);
        // Named apart from the "distance" of earlier builds, which counted
        // the way to (0, 0) and back for each second without a fix.
        o.insert(QStringLiteral("fixDistance"), distance);
        o.insert(QStringLiteral("firstFixUtc"), firstFixUtc);
        o.insert(QStringLiteral("firstFixSecond"), firstFixSecond);
    } else if (state == NoTrack) {
        o.insert(QStringLiteral("state"), QStringLiteral("none"));
    }
    return o;
}

LuTrackStatus LuTrackStatus::fromJson(const QJsonObject &json)
{
    LuTrackStatus s;
    const QString state = json.value(QStringLiteral("state")).toString();
    if (state == QLatin1String("none")) {
        s.state = NoTrack;
    } else if (state == QLatin1String("track")) {
        // The prober keeps a track's status only with its count of points,
        // one or more, and its distance. Any other count was not written by
        // it (an edit, a damaged cache), and a status without a distance
        // from fix to fix by an earlier build: not known, so that the
        // recording is read again (from its cached track: cheap).
        const QJsonValue count = json.value(QStringLiteral("samples"));
        const double points = count.toDouble();
        if (!count.isDouble() || !(points >= 1 && points <= std::numeric_limits<int>::max())
            || points != std::floor(points) || !json.value(QStringLiteral("fixDistance")).isDouble())
            return s;
        s.state = Track;
        s.layout = json.value(QStringLiteral("layout")).toString();
        s.samples = int(points);
        s.startTime = json.value(QStringLiteral("startTime")).toString();
        s.endTime = json.value(QStringLiteral("endTime")).toString();
        const double metres = json.value(QStringLiteral("fixDistance")).toDouble();
        s.distance = std::isfinite(metres) && metres >= 0 ? metres : 0;
        s.firstFixUtc = json.value(QStringLiteral("firstFixUtc")).toString();
        s.firstFixSecond = std::max(0, json.value(QStringLiteral("firstFixSecond")).toInt());
    }
    return s;
}

bool LuTrackStatus::operator==(const LuTrackStatus &o) const
{
    return state == o.state && reason == o.reason && layout == o.layout && samples == o.samples
        && startTime == o.startTime && endTime == o.endTime && distance == o.distance && firstFixUtc == o.firstFixUtc
        && firstFixSecond == o.firstFixSecond;
}
