/*
 * Turns a list of track points into the bytes of a GPX or CSV file, with render() choosing the
 * writer. The GPX is built by an XML stream writer into a byte array, the CSV by appending Latin-1
 * text line by line. Both share the helpers below, so every number has a decimal point, every time
 * is converted to UTC and every course is folded into 0 to 360.
 */
#include "LuExportTrackWriter.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace {
const QString kGpx = QStringLiteral("http://www.topografix.com/GPX/1/1");
const QString kExtension = QStringLiteral("http://www.garmin.com/xmlschemas/TrackPointExtension/v2");

// QString::number ignores the desktop's locale: a decimal point always.
QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString isoUtc(const QDateTime &time)
{
    // Converts to UTC first so the trailing Z holds; a local 10:15 at UTC+2 is written as
    // 08:15:00Z.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

double courseInCircle(double course)
{
    // fmod keeps the sign of its argument, so -30 stays -30 and is moved to 330, while 370 becomes
    // 10.
    const double c = std::fmod(course, 360.0);
    return c < 0 ? c + 360.0 : c;
}

QByteArray gpx(const QVector<LuTrackPoint> &points, const QString &name)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // The GPX namespace is the default, so its elements carry no prefix; only the extension's
    // elements get the gpxtpx prefix.
    xml.writeDefaultNamespace(kGpx);
    xml.writeNamespace(kExtension, QStringLiteral("gpxtpx"));
    xml.writeStartElement(kGpx, QStringLiteral("gpx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("Dravelo Player"));
    xml.writeStartElement(kGpx, QStringLiteral("trk"));
    xml.writeTextElement(kGpx, QStringLiteral("name"), name);
    xml.writeStartElement(kGpx, QStringLiteral("trkseg"));
    for (const LuTrackPoint &p : points) {
        xml.writeStartElement(kGpx, QStringLiteral("trkpt"));
        xml.writeAttribute(QStringLiteral("lat"), number(p.latitude, 8));
        xml.writeAttribute(QStringLiteral("lon"), number(p.longitude, 8));
        if (p.utc.isValid())
            xml.writeTextElement(kGpx, QStringLiteral("time"), isoUtc(p.utc));
        xml.writeStartElement(kGpx, QStringLiteral("extensions"));
        xml.writeStartElement(kExtension, QStringLiteral("TrackPointExtension"));
        // The extension takes metres per second: 36 km/h is written as 10.000.
        xml.writeTextElement(kExtension, QStringLiteral("speed"), number(p.speedKmh / 3.6, 3));
        xml.writeTextElement(kExtension, QStringLiteral("course"), number(courseInCircle(p.course), 2));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument(); // closes trkseg, trk and gpx
    return out;
}

QByteArray csv(const QVector<LuTrackPoint> &points)
{
    QByteArray out("time_utc,latitude,longitude,speed_kmh,course_deg\n");
    for (const LuTrackPoint &p : points) {
        // A point without a time leaves the first column empty, so every line keeps its five
        // columns.
        out += (p.utc.isValid() ? isoUtc(p.utc) : QString()).toLatin1() + ',';
        out += number(p.latitude, 8).toLatin1() + ',' + number(p.longitude, 8).toLatin1() + ',';
        out += number(p.speedKmh, 2).toLatin1() + ',' + number(courseInCircle(p.course), 2).toLatin1() + '\n';
    }
    return out;
}
}

QByteArray LuExportTrackWriter::render(Format format, const QVector<LuTrackPoint> &points, const QString &name)
{
    return format == Gpx ? gpx(points, name) : csv(points);
}
