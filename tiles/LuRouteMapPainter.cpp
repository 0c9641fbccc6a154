/*
 * Draws Web Mercator pictures in two ways. draw() fits a route's bounding box into the fixed
 * picture size, then keeps the chosen zoom and top-left world pixel in mutable members, so
 * pixelOf() can place points on that picture afterwards. ground() renders a box given in degrees
 * at a zoom chosen from its width, then resamples it to rows spaced evenly in latitude. Both go
 * through mercator(), which fills the sea, paints land and lakes from the world shapes, then lays
 * any tiles over them. Tiles above the source's own zoom are cut from a lower-zoom tile and
 * enlarged.
 */
#include "LuRouteMapPainter.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kSea(0xaa, 0xd3, 0xdf);
const QColor kLand(0xf2, 0xef, 0xe9);
const QColor kBorder(0xa0, 0x8f, 0xb0);
// Clamping to this latitude keeps tan and 1/cos finite in project(); at it, y reaches about 0 at
// the top and about size at the bottom, so the world is square.
constexpr double kMaxLat = 85.0511287798;
// Pixels kept free on each side when draw() chooses its zoom.
constexpr int kMargin = 24;

// Web Mercator: the world is 256 * 2^z pixels wide.
QPointF project(double lat, double lng, int z)
{
    // x grows linearly with longitude and y follows the Mercator formula; at z = 0 the world is
    // 256 pixels, so lat 0, lng 0 lands at (128, 128) and lng 180 at x = 256.
    const double size = 256.0 * std::ldexp(1.0, z);
    const double phi = std::clamp(lat, -kMaxLat, kMaxLat) * M_PI / 180;
    const double x = (lng + 180) / 360 * size;
    const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / M_PI) / 2 * size;
    return {x, y};
}

// The inverse of project() at the same zoom; latitude is not clamped here, so pixels above or
// below the world give latitudes past kMaxLat.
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

// maxZoom is the highest zoom the source has tiles for; draw() and drawTiles() enlarge tiles above
// it.
void LuRouteMapPainter::setTiles(TileSource tiles, int maxZoom)
{
    m_tiles = std::move(tiles);
    m_tilesMaxZoom = maxZoom;
}

// Meaningful only after draw() has set m_zoom and m_origin; before that it uses zoom 0 and a zero
// origin.
QPointF LuRouteMapPainter::pixelOf(const Point &p) const
{
    return project(p.lat, p.lng, m_zoom) - m_origin;
}

QImage LuRouteMapPainter::draw(const QVector<Point> &route) const
{
    QImage image;
    // The bounds start inverted, so south <= north afterwards means at least one valid point was
    // seen.
    double south = 90, north = -90, west = 180, east = -180;
    for (const Point &p : route) {
        // Points with non-finite or out-of-range coordinates are ignored here and again when the
        // path is built, so they neither stretch the box nor get drawn.
        if (!std::isfinite(p.lat) || !std::isfinite(p.lng) || std::abs(p.lat) > 90 || std::abs(p.lng) > 180)
            continue;
        south = std::min(south, p.lat);
        north = std::max(north, p.lat);
        west = std::min(west, p.lng);
        east = std::max(east, p.lng);
    }
    const bool anyPoint = south <= north;
    if (!anyPoint) {
        // With no valid point, a fixed world view is framed and returned without a route or pins.
        south = -60;
        north = 75;
        west = -180;
        east = 180;
    }
    // With tiles, the zoom goes at most two levels past the source's own, so each tile is enlarged
    // up to four times; tiles to 14 cap it at 16. It never goes past kMaxZoom.
    const int cap = m_tiles ? std::min(kMaxZoom, std::max(m_tilesMaxZoom, 0) + 2) : kMaxZoom;
    m_zoom = 0;
    // Takes the largest zoom at which the box fits inside the margins; if none fits, zoom 0 is
    // kept and the route may overflow the picture.
    for (int z = cap; z >= 0; --z) {
        const QPointF a = project(north, west, z), b = project(south, east, z);
        if (b.x() - a.x() <= m_size.width() - 2 * kMargin && b.y() - a.y() <= m_size.height() - 2 * kMargin) {
            m_zoom = z;
            break;
        }
    }
    // Centres the box in the picture; m_zoom and m_origin must be set before pixelOf() is used in
    // the loop below.
    const QPointF centre = (project(north, west, m_zoom) + project(south, east, m_zoom)) / 2;
    m_origin = centre - QPointF(m_size.width() / 2.0, m_size.height() / 2.0);

    image = mercator({m_zoom, m_origin, m_size});
    if (!anyPoint)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    bool first = true;
    Point lastValid;
    for (const Point &p : route) {
        if (!std::isfinite(p.lat) || !std::isfinite(p.lng) || std::abs(p.lat) > 90 || std::abs(p.lng) > 180)
            continue;
        // Kept even when its segment is skipped below, so the end pin sits on the true last point.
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
    // elementAt(0) is the moveTo of the first valid point; anyPoint guarantees the path is not
    // empty.
    pin(path.elementAt(0), QColor(0x2e, 0xa0, 0x43));
    pin(pixelOf(lastValid), QColor(0xd0, 0x3b, 0x2f));
    return image;
}

QImage LuRouteMapPainter::mercator(const Frame &frame) const
{
    // Layer order is sea fill, land, lakes as sea over land, then tiles over everything; a null
    // tile leaves the world drawing visible.
    QImage image(frame.size, QImage::Format_RGB32);
    image.fill(kSea);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawWorld(painter, frame);
    if (m_tiles)
        drawTiles(painter, frame);
    return image;
}

QImage LuRouteMapPainter::ground(double west, double south, double east, double north, const QSize &size) const
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(kSea);
    // An empty size, or an empty or inverted box, gives plain sea.
    if (size.isEmpty() || !(east > west) || !(north > south))
        return out;
    south = std::clamp(south, -kMaxLat, kMaxLat);
    north = std::clamp(north, -kMaxLat, kMaxLat);
    // The zoom whose pixels are no larger than the picture's.
    const double wanted = std::log2(size.width() / (east - west) * 360.0 / 256.0);
    // Pixels per degree times 360/256 equals 2^zoom. For example, 256 pixels over 0.1 degrees
    // gives 3600, log2 about 11.81, and ceil(11.56) = 12. The 0.25 allows a zoom just under the
    // exact one, and the result is clamped to 0..kMaxZoom + 2.
    const int zoom = std::clamp(int(std::ceil(wanted - 0.25)), 0, kMaxZoom + 2);
    const QPointF a = project(north, west, zoom), b = project(south, east, zoom);
    Frame frame;
    frame.zoom = zoom;
    // The frame is snapped to whole world pixels and made one pixel larger than the box, so its
    // far edge is still drawn.
    frame.origin = QPointF(std::floor(a.x()), std::floor(a.y()));
    frame.size = QSize(int(std::ceil(b.x() - frame.origin.x())) + 1, int(std::ceil(b.y() - frame.origin.y())) + 1);
    const QImage drawn = mercator(frame);
    // Mercator's rows drawn where their latitude falls on the even one:
    // across a few kilometres the two differ by less than a pixel, across a
    // country they would not.
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF columns(a.x() - frame.origin.x(), 0, b.x() - a.x(), 1);
    for (int y = 0; y < size.height(); ++y) {
        // Each output row takes the latitude at its centre, spaced evenly: with a height of 100,
        // row 0 sits 0.5% of the span below north.
        const double lat = north - (y + 0.5) / size.height() * (north - south);
        const double row = project(lat, west, zoom).y() - frame.origin.y();
        // One source row, with the box's columns stretched across the whole output width.
        painter.drawImage(QRectF(0, y, size.width(), 1), drawn,
                          QRectF(columns.x(), std::floor(row), columns.width(), 1));
    }
    return out;
}

void LuRouteMapPainter::drawWorld(QPainter &painter, const Frame &frame) const
{
    const QRectF view(QPointF(0, 0), QSizeF(frame.size));
    // What the picture shows, in degrees: rings wholly outside are skipped
    // before projecting their points.
    const Point topLeft = unproject(frame.origin, frame.zoom);
    const Point bottomRight = unproject(frame.origin + QPointF(frame.size.width(), frame.size.height()), frame.zoom);
    // x is longitude and y is latitude, starting at the west/south corner, the same layout as
    // Country::bounds, so intersects() compares like with like.
    const QRectF seen(QPointF(topLeft.lng, bottomRight.lat), QPointF(bottomRight.lng, topLeft.lat));
    const auto shapes = [&](const QVector<LuWorldShapes::Country> &list) {
        QPainterPath path;
        // Even-odd filling makes inner rings into holes; all rings of one list share this single
        // path.
        path.setFillRule(Qt::OddEvenFill);
        for (const LuWorldShapes::Country &country : list) {
            for (int i = 0; i < country.rings.size(); ++i) {
                if (!country.bounds[i].intersects(seen))
                    continue;
                const LuWorldShapes::Ring &ring = country.rings[i];
                QPolygonF polygon;
                polygon.reserve(ring.size());
                for (const QPointF &p : ring)
                    polygon.append(project(p.y(), p.x(), frame.zoom) - frame.origin);
                // A second cull after projecting: a ring whose degree bounds met the view may
                // still fall outside the picture's pixels.
                if (!polygon.boundingRect().intersects(view))
                    continue;
                path.addPolygon(polygon);
                path.closeSubpath();
            }
        }
        return path;
    };
    if (!m_world.isEmpty()) {
        painter.setPen(QPen(kBorder, 1));
        painter.setBrush(kLand);
        painter.drawPath(shapes(m_world));
    }
    if (!m_lakes.isEmpty()) {
        // Lakes are filled with the sea colour and no border, painting water over the land just
        // drawn.
        painter.setPen(Qt::NoPen);
        painter.setBrush(kSea);
        painter.drawPath(shapes(m_lakes));
    }
}

void LuRouteMapPainter::drawTiles(QPainter &painter, const Frame &frame) const
{
    // Past the tiles' own zoom, each of theirs is cut into the ones asked.
    const int own = std::clamp(m_tilesMaxZoom, 0, frame.zoom);
    const int shift = frame.zoom - own;
    const int n = 1 << frame.zoom;
    // The range of frame tiles; y is clamped to the world but x is not and is wrapped below, so
    // views past the antimeridian repeat the world.
    const int x0 = int(std::floor(frame.origin.x() / 256)), y0 = std::max(0, int(std::floor(frame.origin.y() / 256)));
    const int x1 = int(std::floor((frame.origin.x() + frame.size.width()) / 256));
    const int y1 = std::min(n - 1, int(std::floor((frame.origin.y() + frame.size.height()) / 256)));
    QHash<quint64, QImage> fetched;
    for (int tx = x0; tx <= x1; ++tx)
        for (int ty = y0; ty <= y1; ++ty) {
            // Wraps x into 0..n-1; for example, n = 4 and tx = -1 give 3.
            const int x = ((tx % n) + n) % n;
            const int px = x >> shift, py = ty >> shift;
            // Fetched tiles are remembered for this call, null ones included, so the frame tiles
            // cut from one source tile fetch it only once.
            const quint64 key = (quint64(px) << 32) | quint64(py);
            auto found = fetched.find(key);
            if (found == fetched.end())
                found = fetched.insert(key, m_tiles(own, px, py));
            const QImage &tile = *found;
            if (tile.isNull())
                continue;
            const double part = tile.width() / double(1 << shift); // tiles of 512 pixels too
            // The frame tile's share of the source tile. With shift 2 and a 256-pixel tile, part
            // is 64, and frame tile (1000, 2001) reads the square at (0, 64) of source tile (250,
            // 500).
            const QRectF source((x - (px << shift)) * part, (ty - (py << shift)) * part, part, part);
            painter.drawImage(QRectF(tx * 256.0 - frame.origin.x(), ty * 256.0 - frame.origin.y(), 256, 256), tile,
                              source);
        }
}
