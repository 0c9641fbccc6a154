#pragma once

#include "LuWorldShapes.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QVector>

#include <functional>

// A picture of a route on its map, drawn with QPainter for films and
// reports made without the window: raster tiles where there are some (a
// raster map file, online tiles kept once seen), else the world's land and
// sea from the shipped Natural Earth data. Web Mercator, 256-pixel tiles;
// the zoom is the largest that shows the whole route with a margin.
class LuRouteMapPainter
{
public:
    struct Point
    {
        double lat = 0;
        double lng = 0;
    };
    // A tile's picture, or a null image where there is none.
    using TileSource = std::function<QImage(int z, int x, int y)>;

    explicit LuRouteMapPainter(const QSize &size);

    void setTiles(TileSource tiles, int maxZoom);
    void setWorld(QVector<LuWorldShapes::Country> world) { m_world = std::move(world); }
    // Large lakes, water over the world's land (tiles draw over both).
    void setLakes(QVector<LuWorldShapes::Country> lakes) { m_lakes = std::move(lakes); }
    void setRouteColor(const QColor &color) { m_routeColor = color; }

    QImage draw(const QVector<Point> &route) const;
    // The ground alone (sea, land, lakes, tiles) of a box in degrees, x
    // even in longitude and y in latitude, as a small route map frames a
    // few kilometres; tiles at the zoom that gives each pixel its own, or
    // the nearest the tiles have, enlarged.
    QImage ground(double west, double south, double east, double north, const QSize &size) const;
    // The zoom draw() chose for the last picture, and where a point lands on it.
    int zoom() const { return m_zoom; }
    QPointF pixelOf(const Point &p) const;

    static constexpr int kMaxZoom = 17;

private:
    // A Web Mercator picture: its zoom, the world pixel of its top left.
    struct Frame
    {
        int zoom = 0;
        QPointF origin;
        QSize size;
    };
    QImage mercator(const Frame &frame) const;
    void drawWorld(QPainter &painter, const Frame &frame) const;
    void drawTiles(QPainter &painter, const Frame &frame) const;

    QSize m_size;
    TileSource m_tiles;
    int m_tilesMaxZoom = 0;
    QVector<LuWorldShapes::Country> m_world;
    QVector<LuWorldShapes::Country> m_lakes;
    QColor m_routeColor{0x52, 0x98, 0xff};
    mutable int m_zoom = 0;
    mutable QPointF m_origin; // world pixel of the picture's top left at m_zoom
};
