#include "LuTrackStatus.h"

#include <QJsonValue>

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
        // one or more. Any other count was not written by it (an edit, a
        // damaged cache): not known, so that the recording is read again.
        const QJsonValue count = json.value(QStringLiteral("samples"));
        const double points = count.toDouble();
        if (!count.isDouble() || !(points >= 1 && points <= std::numeric_limits<int>::max())
            || points != std::floor(points))
            return s;
        s.state = Track;
        s.layout = json.value(QStringLiteral("layout")).toString();
        s.samples = int(points);
        s.startTime = json.value(QStringLiteral("startTime")).toString();
        s.endTime = json.value(QStringLiteral("endTime")).toString();
    }
    return s;
}

bool LuTrackStatus::operator==(const LuTrackStatus &o) const
{
    return state == o.state && reason == o.reason && layout == o.layout && samples == o.samples
        && startTime == o.startTime && endTime == o.endTime;
}
