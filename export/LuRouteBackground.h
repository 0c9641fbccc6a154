#pragma once

#include <QRectF>

class QPainter;

// What the shared video's route map is drawn on: a plain ground, or map
// tiles where the offline maps can give them. `area` is the map's place in
// the picture; `west`..`east` and `south`..`north` (degrees) what it shows,
// north up, with the same scale both ways at the route's latitude.
class LuRouteBackground
{
public:
    struct View {
        QRectF area;
        double west = 0, east = 0, south = 0, north = 0;
    };
    virtual ~LuRouteBackground() = default;
    virtual void paint(QPainter &painter, const View &view) const = 0;
};
