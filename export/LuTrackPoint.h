#pragma once

#include <QDateTime>

// One position of the track handed to the export, in WGS-84.
struct LuTrackPoint {
    QDateTime utc;
    double latitude = 0; // degrees, north positive
    double longitude = 0; // degrees, east positive
    double speedKmh = 0;
    double course = 0; // degrees clockwise from north
};
