#pragma once

#include <QByteArray>
#include <QString>

class LuTripTrack;

// A trip's route as one GPX 1.1 document that maps, GPS software and photo
// geotaggers read: one track, one segment per recording in the trip's
// order, one point per fix with WGS-84 decimal degrees, the time in UTC,
// and speed (m/s) and course (degrees) in the widely used
// TrackPointExtension v2.
class LuGpxWriter
{
public:
    static constexpr double MetresPerSecondPerKnot = 1852.0 / 3600.0;

    static QByteArray document(const LuTripTrack &track, const QString &name);
};
