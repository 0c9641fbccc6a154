#include "LuRouteMapPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kSea(0xaa, 0xd3, 0xdf);
const QColor kLand(0xf2, 0xef, 0xe9);
const QColor kBorder(0xa0, 0x8f, 0xb0);
constexpr double kMaxLat = 85.0511287798;
constexpr int kMargin = 24;

// Web Mercator: the world is 256 * 2^z pixels wide.
QPointF project(double lat, double lng, int z)
{
    const double size = 256.0 * std::ldexp(1.0, z);
    const double phi = std::clamp(lat, -kMaxLat, kMaxLat) * M_PI / 180;
    const double x = (lng + 180) / 360 * size;
    const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / M_PI) / 2 * size;
    return {x, y};
}

LuRouteMapPainter::Point unproject(const QPointF &pixel, int z)
{
    const double size = 256.0 * std::ldexp(1.0, z);
    const double lng = pixel.x() / size * 360 - 180;
    const double lat = std::atan(std::sinh(M_PI * (1 - 2 * pixel.y() / size))) * 180 / M_PI;
    return {lat, lng};
}

} // namespace

LuRouteMapPainter::LuRouteMapPainter(const QSize &size)
    : m_size(size)
{
}

void LuRouteMapPainter::setTiles(TileSource tiles, int maxZoom)
{
    m_tiles = std::move(tiles);
    m_tilesMaxZoom = maxZoom;
}

QPointF LuRouteMapPainter::pixelOf(const Point &p) const
{
    return project(p.lat, p.lng, m_zoom) - m_origin;
}

QImage LuRouteMapPainter::draw(const QVector<Point> &route) const
{
    QImage image(m_size, QImage::Format_RGB32);
    image.fill(kSea);
    double south = 90, north = -90, west = 180, east = -180;
    for (const Point &p : route) {
        if (!std::isfinite(p.lat) || !std::isfinite(p.lng) || std::abs(p.lat) > 90 || std::abs(p.lng) > 180)
            continue;
        south = std::min(south, p.lat);
        north = std::max(north, p.lat);
        west = std::min(west, p.lng);
        east = std::max(east, p.lng);
    }
    const bool anyPoint = south <= north;
    if (!anyPoint) {
        south = -60;
        north = 75;
        west = -180;
        east = 180;
    }
    const int cap = m_tiles ? std::min(kMaxZoom, std::max(m_tilesMaxZoom, 0) + 2) : kMaxZoom;
    m_zoom = 0;
    for (int z = cap; z >= 0; --z) {
        const QPointF a = project(north, west, z), b = project(south, east, z);
        if (b.x() - a.x() <= m_size.width() - 2 * kMargin && b.y() - a.y() <= m_size.height() - 2 * kMargin) {
            m_zoom = z;
            break;
        }
    }
    const QPointF centre = (project(north, west, m_zoom) + project(south, east, m_zoom)) / 2;
    m_origin = centre - QPointF(m_size.width() / 2.0, m_size.height() / 2.0);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawWorld(painter);
    if (m_tiles)
        drawTiles(painter);
    if (!anyPoint)
        return image;
    QPainterPath path;
    bool first = true;
    Point lastValid;
    for (const Point &p : route) {
        if (!std::isfinite(p.lat) || !std::isfinite(p.lng) || std::abs(p.lat) > 90 || std::abs(p.lng) > 180)
            continue;
        lastValid = p;
        const QPointF at = pixelOf(p);
        // Points closer than a pixel to the last one drawn add nothing the
        // eye sees, only stroking time (a day's track has 100,000).
        if (first)
            path.moveTo(at);
        else if (QLineF(path.currentPosition(), at).length() >= 0.75)
            path.lineTo(at);
        first = false;
    }
    painter.setPen(QPen(m_routeColor, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    const auto pin = [&](const QPointF &at, const QColor &colour) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(colour);
        painter.drawEllipse(at, 6, 6);
    };
    pin(path.elementAt(0), QColor(0x2e, 0xa0, 0x43));
    pin(pixelOf(lastValid), QColor(0xd0, 0x3b, 0x2f));
    return image;
}

void LuRouteMapPainter::drawWorld(QPainter &painter) const
{
    if (m_world.isEmpty())
        return;
    const QRectF view(QPointF(0, 0), QSizeF(m_size));
    QPainterPath land;
    land.setFillRule(Qt::OddEvenFill);
    // What the picture shows, in degrees: rings wholly outside are skipped
    // before projecting their points.
    const Point topLeft = unproject(m_origin, m_zoom);
    const Point bottomRight = unproject(m_origin + QPointF(m_size.width(), m_size.height()), m_zoom);
    const QRectF seen(QPointF(topLeft.lng, bottomRight.lat), QPointF(bottomRight.lng, topLeft.lat));
    for (const LuWorldShapes::Country &country : m_world) {
        for (int i = 0; i < country.rings.size(); ++i) {
            if (!country.bounds[i].intersects(seen))
                continue;
            const LuWorldShapes::Ring &ring = country.rings[i];
            QPolygonF polygon;
            polygon.reserve(ring.size());
            for (const QPointF &p : ring)
                polygon.append(project(p.y(), p.x(), m_zoom) - m_origin);
            if (!polygon.boundingRect().intersects(view))
                continue;
            land.addPolygon(polygon);
            land.closeSubpath();
        }
    }
    painter.setPen(QPen(kBorder, 1));
    painter.setBrush(kLand);
    painter.drawPath(land);
}

void LuRouteMapPainter::drawTiles(QPainter &painter) const
{
    const int n = 1 << m_zoom;
    const int x0 = int(std::floor(m_origin.x() / 256)), y0 = std::max(0, int(std::floor(m_origin.y() / 256)));
    const int x1 = int(std::floor((m_origin.x() + m_size.width()) / 256));
    const int y1 = std::min(n - 1, int(std::floor((m_origin.y() + m_size.height()) / 256)));
    for (int tx = x0; tx <= x1; ++tx)
        for (int ty = y0; ty <= y1; ++ty) {
            const QImage tile = m_tiles(m_zoom, ((tx % n) + n) % n, ty);
            if (tile.isNull())
                continue;
            painter.drawImage(QRectF(tx * 256.0 - m_origin.x(), ty * 256.0 - m_origin.y(), 256, 256), tile);
        }
}
