#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QRectF>
#include <QVector>

// The world's countries from Natural Earth TopoJSON (world-atlas's
// countries-*.json): each country's rings in degrees (x longitude, y
// latitude), for drawing the world where no tiles are.
namespace LuWorldShapes {

using Ring = QVector<QPointF>;
struct Country
{
    QVector<Ring> rings; // outer and inner rings, filled with the even-odd rule
    QVector<QRectF> bounds; // each ring's, in degrees
};

// The countries of a TopoJSON document (or of the map page's quilanworld.js,
// which wraps one); empty if it is none.
QVector<Country> countries(const QByteArray &topojson);
// The polygons of any object of such a document: "lakes" of the map page's
// quilanworldfeatures.js.
QVector<Country> polygons(const QByteArray &topojson, const QString &object);

// A file of the map pages as shipped: the installed copy, else the one
// beside the program (a build tree); empty when neither is there.
QString shippedFile(const QString &name);

} // namespace LuWorldShapes
