#pragma once

#include <QByteArray>
#include <QString>

class LuTripTrack;

// A trip's route as one KML 2.2 document: one placemark per recording
// (named after its file), in the trip's order. A recording whose points all
// carry a time is a gx:Track (time and place together, which globe viewers
// animate); one with points without time a LineString.
class LuKmlWriter
{
public:
    static QByteArray document(const LuTripTrack &track, const QString &name);
};
