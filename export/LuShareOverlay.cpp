/*
 * Draws a layout's elements over a video picture for a time on the track. The constructor turns
 * each item's shares into a pixel region, snapped outward to even coordinates and clipped to the
 * frame. It also takes the route for the range, sets the gauge's full scale from the fastest speed
 * sampled once a second, and fits a map projection to the route. paint() draws every region
 * through paintElement(), which dispatches on the element. The route map draws its background,
 * line, north arrow and scale bar once into m_ground and adds only the position dot for each
 * picture. elementState() gives a compact text of the values behind an element at a time, rounded
 * to steps its drawing uses.
 */
#include "LuShareOverlay.h"

#include "LuUnitTexts.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
const char kContext[] = "LuShareOverlay";
const QString kNone = QStringLiteral("–");
// Metres in one degree of latitude; used only to turn map pixels into metres for the scale bar.
constexpr double kMetresPerDegree = 111320.0;
constexpr double kKmhPerMph = 1.609344;
// G samples the trail shows behind the present one.
constexpr double kTrailSeconds = 3.0;

QString tr8(const char *source)
{
    return QCoreApplication::translate(kContext, source);
}

// Rounds down to an even number: 13.4 gives 12, and -0.5 gives -2.
int evenDown(double v)
{
    return int(std::floor(v / 2)) * 2;
}

// Rounds up to an even number: 13.4 gives 14, and 14 stays 14.
int evenUp(double v)
{
    return int(std::ceil(v / 2)) * 2;
}

// The plain ground of the route map when no tiles are at hand.
class PlainGround : public LuRouteBackground
{
public:
    void paint(QPainter &painter, const View &view) const override
    {
        painter.fillRect(view.area, QColor(236, 236, 228, 220));
    }
};

// 1, 2 or 5 times a power of ten, at most `most`.
double roundLength(double most)
{
    // The largest 5, 2 or 1 times a power of ten not above most. For 740, power is 100 and 5 × 100
    // = 500 fits, giving 500. For 140, 500 and 200 are too large, so 100 is returned. The 1e-9
    // floor keeps log10 away from zero and negative input.
    const double power = std::pow(10.0, std::floor(std::log10(std::max(most, 1e-9))));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= most)
            return step * power;
    return power;
}
}

LuShareOverlay::LuShareOverlay(const LuShareTrack &track, const LuShareLayout &layout, const QSize &frame,
                               const Options &options)
    : m_track(track)
    , m_layout(layout)
    , m_frame(frame)
    , m_options(options)
    , m_background(std::make_shared<PlainGround>())
{
    for (const LuShareLayout::Item &item : m_layout.items) {
        const QRectF r(item.place.x() * frame.width(), item.place.y() * frame.height(),
                       item.place.width() * frame.width(), item.place.height() * frame.height());
        // QRect's right and bottom are inclusive, hence the -1. On a 1920-wide frame, x 0.02 and
        // width 0.16 give 38.4 to 345.6, snapped to 38 and 346, so the region spans pixels 38 to
        // 345.
        QRect region(QPoint(evenDown(r.left()), evenDown(r.top())), QPoint(evenUp(r.right()) - 1, evenUp(r.bottom()) - 1));
        m_regions.append(region.intersected(QRect(QPoint(0, 0), frame)));
    }
    m_route = track.route(options.from, options.to);
    m_hasTrack = !m_route.isEmpty();
    double fastest = 0;
    // The speed is sampled only once a second, so a brief peak between samples may be missed. Full
    // scale is the larger of 160 km/h (100 mph) and the peak rounded up to 20: a peak of 173 km/h
    // gives 180.
    for (double t = options.from; t <= options.to; t += 1.0)
        fastest = std::max(fastest, track.at(t).speedKmh);
    const double top = options.miles ? fastest / kKmhPerMph : fastest;
    m_gaugeTop = std::max(options.miles ? 100.0 : 160.0, std::ceil(top / 20.0) * 20.0);
    // placeMap needs at least one route point, hence the m_hasTrack check; m_regions[i] lines up
    // with items[i].
    for (int i = 0; i < m_layout.items.size(); ++i)
        if (m_layout.items[i].element == LuShareLayout::RouteMap && m_hasTrack)
            placeMap(QRectF(m_regions[i]));
}

void LuShareOverlay::placeMap(const QRectF &r)
{
    // Route points hold longitude in x and latitude in y; this is their bounding box.
    double west = m_route.first().x(), east = west, south = m_route.first().y(), north = south;
    for (const QPointF &pt : qAsConst(m_route)) {
        west = std::min(west, pt.x());
        east = std::max(east, pt.x());
        south = std::min(south, pt.y());
        north = std::max(north, pt.y());
    }
    // The same metres per pixel both ways, the route within a margin.
    m_lonScale = std::cos((south + north) / 2 * M_PI / 180.0);
    const QRectF inner = r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1);
    // The 1e-5 floor keeps a single point, or a purely north–south or east–west route, from
    // dividing by zero.
    const double spanX = std::max((east - west) * m_lonScale, 1e-5);
    const double spanY = std::max(north - south, 1e-5);
    // The smaller scale makes both spans fit inside the inner 80%. With an inner box of 200 × 100,
    // spanX 0.02 and spanY 0.005, the scales are 10000 and 20000, so 10000 is used.
    m_perDegree = std::min(inner.width() / spanX, inner.height() / spanY); // pixels per degree of latitude
    m_midLon = (west + east) / 2;
    m_midLat = (south + north) / 2;
    m_view.area = r;
    // The view covers the whole region, not just the inner box, in degrees, so the background
    // fills the entire map.
    m_view.west = m_midLon - r.width() / 2 / m_perDegree / m_lonScale;
    m_view.east = m_midLon + r.width() / 2 / m_perDegree / m_lonScale;
    m_view.south = m_midLat - r.height() / 2 / m_perDegree;
    m_view.north = m_midLat + r.height() / 2 / m_perDegree;
}

QPointF LuShareOverlay::mapPlace(double longitude, double latitude) const
{
    // Latitude grows northward while pixel y grows downward, hence the subtraction.
    return QPointF(m_view.area.center().x() + (longitude - m_midLon) * m_lonScale * m_perDegree,
                   m_view.area.center().y() - (latitude - m_midLat) * m_perDegree);
}

// Without a track, every element but Time and GForce gives an empty text. Gauge counts
// quarter-degree steps over its 240° sweep, Heading gives whole and half degrees, and RouteMap
// gives quarter pixels.
QString LuShareOverlay::elementState(int index, double seconds) const
{
    const LuShareTrack::Values v = m_track.at(seconds);
    if (!m_hasTrack && m_layout.items.at(index).element != LuShareLayout::Time
        && m_layout.items.at(index).element != LuShareLayout::GForce)
        return QString();
    const QString none = QStringLiteral("-");
    switch (m_layout.items.at(index).element) {
    case LuShareLayout::Speed:
        return v.fix ? QString::number(std::lround(speedShown(v.speedKmh))) : none;
    case LuShareLayout::Gauge:
        // A step of the needle: a quarter of a degree of its sweep.
        return v.fix ? QString::number(std::lround(std::clamp(speedShown(v.speedKmh) / m_gaugeTop, 0.0, 1.0) * 960)) : none;
    case LuShareLayout::Time:
        return v.recorderTime.toString(Qt::ISODate);
    case LuShareLayout::Coordinates:
        return v.fix ? QStringLiteral("%1 %2").arg(v.latitude, 0, 'f', 5).arg(v.longitude, 0, 'f', 5) : none;
    case LuShareLayout::Heading:
        return v.fix ? QStringLiteral("%1 %2").arg(std::lround(v.heading) % 360).arg(std::lround(v.heading * 2)) : none;
    case LuShareLayout::GForce: {
        // The trail ends at the sample shown: it moves with the samples.
        const QVector<QPointF> trail = m_track.gTrail(seconds, 3.0);
        return QStringLiteral("%1 %2 %3 %4").arg(v.sample).arg(v.gX).arg(v.gY).arg(trail.size());
    }
    case LuShareLayout::RouteMap: {
        if (!v.fix)
            return none;
        const QPointF at = mapPlace(v.longitude, v.latitude);
        return QStringLiteral("%1 %2").arg(std::lround(at.x() * 4)).arg(std::lround(at.y() * 4));
    }
    case LuShareLayout::ElementCount:
        break;
    }
    return QString();
}

// A null background is ignored, so the current one (PlainGround unless one was set) stays.
void LuShareOverlay::setRouteBackground(std::shared_ptr<const LuRouteBackground> background)
{
    if (background)
        m_background = std::move(background);
}

double LuShareOverlay::speedShown(double kmh) const
{
    return m_options.miles ? kmh / kKmhPerMph : kmh;
}

void LuShareOverlay::paint(QPainter &painter, double seconds) const
{
    for (int i = 0; i < m_regions.size(); ++i)
        paintElement(i, painter, seconds);
}

void LuShareOverlay::panel(QPainter &p, const QRectF &r) const
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    const double radius = std::min(r.width(), r.height()) * 0.12;
    p.drawRoundedRect(r, radius, radius);
}

void LuShareOverlay::text(QPainter &p, const QRectF &r, const QString &s, double size, int flags, bool bold) const
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Font sizes below 6 pixels are raised to 6.
    font.setPixelSize(std::max(6, int(size)));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, flags, s);
}

void LuShareOverlay::paintElement(int index, QPainter &painter, double seconds) const
{
    const LuShareLayout::Item &item = m_layout.items.at(index);
    const QRectF r(m_regions.at(index));
    const LuShareTrack::Values v = m_track.at(seconds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    switch (item.element) {
    case LuShareLayout::Speed:
        speed(painter, r, v);
        break;
    case LuShareLayout::Gauge:
        gauge(painter, r, v);
        break;
    case LuShareLayout::Time:
        time(painter, r, v);
        break;
    case LuShareLayout::Coordinates:
        coordinates(painter, r, v);
        break;
    case LuShareLayout::Heading:
        heading(painter, r, v);
        break;
    case LuShareLayout::GForce:
        gForce(painter, r, v, seconds);
        break;
    case LuShareLayout::RouteMap:
        routeMap(painter, r, v);
        break;
    case LuShareLayout::ElementCount:
        break;
    }
    painter.restore();
}

void LuShareOverlay::speed(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const
{
    panel(p, r);
    const QString unit = LuUnitTexts::speedUnit(m_options.miles ? 1 : 0);
    // Without a track, the panel shows only the translated no-track text in place of a number.
    if (!m_hasTrack) {
        text(p, r, tr8("无轨迹"), r.height() * 0.3, Qt::AlignCenter);
        return;
    }
    const QString number = v.fix ? QString::number(std::lround(speedShown(v.speedKmh))) : kNone;
    // The number is right-aligned in the left 64%, and the unit starts at 68%, leaving a gap
    // between them.
    const QRectF numberBox(r.left(), r.top(), r.width() * 0.64, r.height());
    text(p, numberBox, number, r.height() * 0.62, Qt::AlignRight | Qt::AlignVCenter, true);
    text(p, r.adjusted(r.width() * 0.68, 0, 0, 0), unit, r.height() * 0.22, Qt::AlignLeft | Qt::AlignVCenter);
}

void LuShareOverlay::gauge(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const
{
    const double side = std::min(r.width(), r.height());
    const QRectF dial(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawEllipse(dial);
    // 240 degrees from the lower left round to the lower right.
    const QRectF arc = dial.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1);
    QPen track(QColor(255, 255, 255, 90), side * 0.06, Qt::SolidLine, Qt::FlatCap);
    p.setPen(track);
    // Qt measures arcs in sixteenths of a degree, counterclockwise positive. From 210° (lower
    // left), -240° sweeps clockwise to -30° (lower right).
    p.drawArc(arc, 210 * 16, -240 * 16);
    if (!m_hasTrack || !v.fix)
        return;
    const double share = std::clamp(speedShown(v.speedKmh) / m_gaugeTop, 0.0, 1.0);
    QPen filled(QColor(255, 170, 40), side * 0.06, Qt::SolidLine, Qt::FlatCap);
    p.setPen(filled);
    p.drawArc(arc, 210 * 16, -int(240 * 16 * share));
    // At share 0.5 the angle is 90°, so the needle points straight up. Its y is subtracted because
    // pixel y grows downward.
    const double angle = (210.0 - 240.0 * share) * M_PI / 180.0;
    const QPointF tip(dial.center().x() + std::cos(angle) * side * 0.36, dial.center().y() - std::sin(angle) * side * 0.36);
    p.setPen(QPen(Qt::white, side * 0.03, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(dial.center(), tip);
}

void LuShareOverlay::time(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const
{
    panel(p, r);
    QString s = kNone;
    if (v.recorderTime.isValid()) {
        s = v.recorderTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The offset text is added only when the recorder's clock knows its UTC offset.
        if (m_track.clock().utcOffset())
            s += QLatin1Char(' ') + LuRecorderClock::offsetText(*m_track.clock().utcOffset());
    }
    text(p, r.adjusted(r.height() * 0.3, 0, -r.height() * 0.3, 0), s, r.height() * 0.6, Qt::AlignLeft | Qt::AlignVCenter);
}

void LuShareOverlay::coordinates(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const
{
    panel(p, r);
    QString s = m_hasTrack ? kNone : tr8("无轨迹");
    if (m_hasTrack && v.fix)
        s = QStringLiteral("%1 %2  %3 %4")
                .arg(std::abs(v.latitude), 0, 'f', 5)
                .arg(v.latitude < 0 ? QLatin1Char('S') : QLatin1Char('N'))
                .arg(std::abs(v.longitude), 0, 'f', 5)
                .arg(v.longitude < 0 ? QLatin1Char('W') : QLatin1Char('E'));
    text(p, r.adjusted(r.height() * 0.3, 0, -r.height() * 0.3, 0), s, r.height() * 0.55, Qt::AlignLeft | Qt::AlignVCenter);
}

void LuShareOverlay::heading(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const
{
    panel(p, r);
    // The arrow's box is the smaller of the panel's height and 35% of its width; the words begin
    // just past it.
    const double side = std::min(r.height(), r.width() * 0.35);
    const QRectF needle(r.left() + side * 0.15, r.center().y() - side * 0.4, side * 0.8, side * 0.8);
    const QRectF words = r.adjusted(side * 1.05, 0, -side * 0.1, 0);
    if (!m_hasTrack) {
        text(p, words, tr8("无轨迹"), r.height() * 0.35, Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    if (!v.fix) {
        text(p, words, kNone, r.height() * 0.5, Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    p.save();
    p.translate(needle.center());
    // QPainter rotates clockwise, and the arrow is drawn pointing up, so heading 0 points north
    // and 90 points right.
    p.rotate(v.heading);
    QPainterPath arrow;
    const double h = needle.height() / 2;
    arrow.moveTo(0, -h);
    arrow.lineTo(h * 0.55, h);
    arrow.lineTo(0, h * 0.5);
    arrow.lineTo(-h * 0.55, h);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 170, 40));
    p.drawPath(arrow);
    p.restore();
    // The modulo turns a heading of 359.6, which rounds to 360, into 0.
    const QString s = QStringLiteral("%1° %2").arg(std::lround(v.heading) % 360).arg(LuUnitTexts::compassPoint(v.heading));
    text(p, words, s, std::min(r.height() * 0.5, words.width() / 3.2), Qt::AlignLeft | Qt::AlignVCenter);
}

void LuShareOverlay::gForce(QPainter &p, const QRectF &r, const LuShareTrack::Values &v, double seconds) const
{
    const double side = std::min(r.width(), r.height());
    const QRectF dial(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawEllipse(dial);
    p.setPen(QPen(QColor(255, 255, 255, 110), std::max(1.0, side * 0.012)));
    p.setBrush(Qt::NoBrush);
    // The scale is 0.44 × side for one g, so this 0.22 circle marks half a g.
    p.drawEllipse(dial.center(), side * 0.22, side * 0.22); // half a g
    p.drawLine(QPointF(dial.left() + side * 0.08, dial.center().y()), QPointF(dial.right() - side * 0.08, dial.center().y()));
    p.drawLine(QPointF(dial.center().x(), dial.top() + side * 0.08), QPointF(dial.center().x(), dial.bottom() - side * 0.08));
    // One g at the rim; sideways to the right, forwards up.
    const double scale = side * 0.44;
    // Values beyond ±1 g are pinned to the rim so they stay inside the dial.
    const auto place = [&](double x, double y) {
        return QPointF(dial.center().x() + std::clamp(x, -1.0, 1.0) * scale,
                       dial.center().y() - std::clamp(y, -1.0, 1.0) * scale);
    };
    const QVector<QPointF> trail = m_track.gTrail(seconds, kTrailSeconds);
    for (int i = 1; i < trail.size(); ++i) {
        // Opacity rises from 60 toward 210 along the trail, so the newest segment is the
        // brightest.
        p.setPen(QPen(QColor(255, 170, 40, 60 + 150 * i / trail.size()), side * 0.025, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(place(trail[i - 1].x(), trail[i - 1].y()), place(trail[i].x(), trail[i].y()));
    }
    // Without a sample at this time, the trail is still drawn but the current dot is not.
    if (!v.sample)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(place(v.gX, v.gY), side * 0.05, side * 0.05);
}

void LuShareOverlay::routeMap(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const
{
    if (!m_hasTrack) {
        panel(p, r);
        text(p, r, tr8("无轨迹"), r.height() * 0.12, Qt::AlignCenter);
        return;
    }
    // The cache is rebuilt only when the region's size changes; on the first call m_ground is
    // null, so it is always built then.
    if (m_ground.size() != r.size().toSize()) {
        m_ground = QImage(r.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        m_ground.fill(Qt::transparent);
        QPainter ground(&m_ground);
        ground.setRenderHint(QPainter::Antialiasing);
        ground.setRenderHint(QPainter::TextAntialiasing);
        // The ground is drawn in frame coordinates, so it is shifted to land at the image's
        // origin.
        ground.translate(-r.topLeft());
        routeGround(ground, r);
    }
    p.drawImage(r.topLeft(), m_ground);
    // Only the position dot is drawn per picture, on top of the cached ground.
    if (v.fix) {
        const double unit = std::min(r.width(), r.height());
        p.setPen(QPen(Qt::white, std::max(1.0, unit * 0.012)));
        p.setBrush(QColor(220, 30, 30));
        p.drawEllipse(mapPlace(v.longitude, v.latitude), unit * 0.035, unit * 0.035);
    }
}

void LuShareOverlay::routeGround(QPainter &p, const QRectF &r) const
{
    p.save();
    p.setClipRect(r);
    m_background->paint(p, m_view);
    QPolygonF line;
    for (const QPointF &pt : m_route)
        line << mapPlace(pt.x(), pt.y());
    const double unit = std::min(r.width(), r.height());
    p.setPen(QPen(QColor(30, 90, 200), std::max(2.0, unit * 0.02), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
    // North arrow in the upper right.
    const QPointF n(r.right() - unit * 0.09, r.top() + unit * 0.1);
    QPainterPath arrow;
    arrow.moveTo(n + QPointF(0, -unit * 0.06));
    arrow.lineTo(n + QPointF(unit * 0.035, unit * 0.04));
    arrow.lineTo(n + QPointF(-unit * 0.035, unit * 0.04));
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawPath(arrow);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(6, int(unit * 0.07)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(n.x() - unit * 0.08, n.y() + unit * 0.04, unit * 0.16, unit * 0.09), Qt::AlignCenter, QStringLiteral("N"));
    // Scale bar in the lower left: a round length up to a third of the width.
    const double metresPerPixel = kMetresPerDegree / m_perDegree;
    const double metres = roundLength(r.width() / 3 * metresPerPixel);
    const double length = metres / metresPerPixel;
    const QPointF s(r.left() + unit * 0.06, r.bottom() - unit * 0.07);
    p.setPen(QPen(QColor(40, 40, 40), std::max(1.0, unit * 0.012)));
    p.drawLine(s, s + QPointF(length, 0));
    p.drawLine(s, s - QPointF(0, unit * 0.025));
    p.drawLine(s + QPointF(length, 0), s + QPointF(length, -unit * 0.025));
    font.setBold(false);
    font.setPixelSize(std::max(6, int(unit * 0.055)));
    p.setFont(font);
    const QString label = metres >= 1000 ? QStringLiteral("%1 km").arg(metres / 1000) : QStringLiteral("%1 m").arg(metres);
    // The label box is twice the bar's length, so a label wider than the bar still fits.
    p.drawText(QRectF(s.x(), s.y() - unit * 0.1, length * 2, unit * 0.075), Qt::AlignLeft | Qt::AlignBottom, label);
    p.restore();
}
