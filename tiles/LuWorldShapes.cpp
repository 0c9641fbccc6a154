/*
 * Turns a TopoJSON document into rings of degree points for each geometry. decodeArcs() undoes the
 * quantisation and delta encoding of the shared arc list, and ring() stitches a ring together from
 * arc indices. polygons() walks the Polygon and MultiPolygon geometries of one named object,
 * keeping rings of at least three points along with their bounds in degrees. countries() is
 * polygons() on the "countries" object, and shippedFile() looks up a data file relative to the
 * program's directory.
 */
#include "LuWorldShapes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace LuWorldShapes {

namespace {

// TopoJSON arcs, quantized and delta-encoded, decoded to degrees.
QVector<Ring> decodeArcs(const QJsonObject &topology)
{
    const QJsonObject transform = topology.value(QStringLiteral("transform")).toObject();
    const QJsonArray scale = transform.value(QStringLiteral("scale")).toArray();
    const QJsonArray translate = transform.value(QStringLiteral("translate")).toArray();
    // Without a two-element scale and translate, arcs hold absolute coordinates and are copied
    // unchanged.
    const bool quantized = scale.size() == 2 && translate.size() == 2;
    const double sx = quantized ? scale[0].toDouble() : 1, sy = quantized ? scale[1].toDouble() : 1;
    const double tx = quantized ? translate[0].toDouble() : 0, ty = quantized ? translate[1].toDouble() : 0;
    QVector<Ring> arcs;
    for (const QJsonValue &arcValue : topology.value(QStringLiteral("arcs")).toArray()) {
        Ring arc;
        // The running position restarts at zero for each arc.
        double x = 0, y = 0;
        // Quantised points are deltas from the previous one: with scale (0.01, 0.01), translate
        // (-180, -90) and deltas [100, 50] then [5, -2], the points are (-179, -89.5) and
        // (-178.95, -89.52).
        for (const QJsonValue &p : arcValue.toArray()) {
            const QJsonArray xy = p.toArray();
            if (quantized) {
                x += xy.at(0).toDouble();
                y += xy.at(1).toDouble();
                arc.append(QPointF(x * sx + tx, y * sy + ty));
            } else {
                arc.append(QPointF(xy.at(0).toDouble(), xy.at(1).toDouble()));
            }
        }
        arcs.append(arc);
    }
    return arcs;
}

// A ring from arc indices (~i: arc i reversed); each arc's first point
// repeats the last one of the arc before.
Ring ring(const QJsonArray &indices, const QVector<Ring> &arcs)
{
    Ring out;
    for (const QJsonValue &v : indices) {
        const int i = v.toInt();
        // ~i turns a negative index into the arc it reverses: -1 means arc 0 and -3 means arc 2.
        const int index = i < 0 ? ~i : i;
        // One bad index empties the whole ring, which polygons() then drops for having fewer than
        // three points.
        if (index < 0 || index >= arcs.size())
            return Ring();
        Ring arc = arcs[index];
        if (i < 0)
            std::reverse(arc.begin(), arc.end());
        // Drops the joint point shared with the previous arc so it is not repeated; the first arc
        // keeps all of its points.
        if (!out.isEmpty() && !arc.isEmpty())
            arc.removeFirst();
        out += arc;
    }
    return out;
}

} // namespace

QVector<Country> countries(const QByteArray &topojson)
{
    // Reads only the object named "countries"; other objects, such as lakes, go through
    // polygons().
    return polygons(topojson, QStringLiteral("countries"));
}

QString shippedFile(const QString &name)
{
    // Relative to the program, so that any installation prefix works.
    const QString program = QCoreApplication::applicationDirPath();
    // The folders are tried in order and the first regular file found wins; the first two are
    // build-time string macros appended to the program's directory.
    for (const QString &folder : {program + QStringLiteral("/" DRAVELO_DATA_FROM_PROGRAM),
                                  program + QStringLiteral("/" DRAVELO_DATA_FROM_HELPER), program}) {
        const QFileInfo file(folder + QLatin1Char('/') + name);
        if (file.isFile())
            return file.filePath();
    }
    return QString();
}

QVector<Country> polygons(const QByteArray &topojson, const QString &name)
{
    // The map page's copy wraps the document in a script ("var quilanWorld
    // = {...};"), after comments: the object inside is the same.
    const int start = topojson.indexOf('{'), end = topojson.lastIndexOf('}');
    // No brace, or a last '}' before the first '{', means there is no document, so the result is
    // empty.
    if (start < 0 || end < start)
        return {};
    // Invalid JSON gives an empty object, so every lookup below is empty and so is the result.
    const QJsonObject topology = QJsonDocument::fromJson(topojson.mid(start, end - start + 1)).object();
    const QVector<Ring> arcs = decodeArcs(topology);
    const QJsonObject object =
        topology.value(QStringLiteral("objects")).toObject().value(name).toObject();
    QVector<Country> result;
    for (const QJsonValue &g : object.value(QStringLiteral("geometries")).toArray()) {
        const QJsonObject geometry = g.toObject();
        const QString type = geometry.value(QStringLiteral("type")).toString();
        QJsonArray polygons = geometry.value(QStringLiteral("arcs")).toArray();
        if (type == QLatin1String("Polygon"))
            polygons = QJsonArray{polygons};
        else if (type != QLatin1String("MultiPolygon"))
            continue;
        Country country;
        for (const QJsonValue &polygon : polygons)
            for (const QJsonValue &r : polygon.toArray()) {
                const Ring decoded = ring(r.toArray(), arcs);
                if (decoded.size() < 3)
                    continue;
                // The bounds start inverted and are widened by each point; drawWorld() uses them
                // to skip rings before projecting.
                double west = 180, east = -180, south = 90, north = -90;
                for (const QPointF &p : decoded) {
                    west = std::min(west, p.x());
                    east = std::max(east, p.x());
                    south = std::min(south, p.y());
                    north = std::max(north, p.y());
                }
                // Rings and bounds are appended together, so bounds[i] always belongs to ring i.
                country.rings.append(decoded);
                country.bounds.append(QRectF(QPointF(west, south), QPointF(east, north)));
            }
        // Geometries with no usable ring are left out.
        if (!country.rings.isEmpty())
            result.append(country);
    }
    return result;
}

} // namespace LuWorldShapes
