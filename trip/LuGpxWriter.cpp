/*
 * Writes a trip as GPX 1.1 through LuXmlDocument: a gpx root with the gpxtpx extension prefix, one
 * trk named by the caller, one trkseg per segment that has points, and one trkpt per point. Each
 * begin is paired with an end before finish returns the bytes, so the nesting must stay balanced
 * when elements are added.
 */
#include "LuGpxWriter.h"

#include "LuTripTrack.h"
#include "LuXmlDocument.h"

namespace {
const QString GpxNamespace = QStringLiteral("http://www.topografix.com/GPX/1/1");
const QString ExtensionNamespace = QStringLiteral("http://www.garmin.com/xmlschemas/TrackPointExtension/v2");

QString number(double value, int decimals)
{
    // QString::number is locale-independent: always a decimal point.
    return QString::number(value, 'f', decimals);
}

// Latitude and longitude go in attributes with 8 decimals; a point without a valid time gets no
// time element.
void writePoint(LuXmlDocument &gpx, const LuTripTrack::Point &p)
{
    QXmlStreamWriter &xml = gpx.xml();
    gpx.begin(QStringLiteral("trkpt"));
    xml.writeAttribute(QStringLiteral("lat"), number(p.latitude, 8));
    xml.writeAttribute(QStringLiteral("lon"), number(p.longitude, 8));
    if (p.time.isValid())
        gpx.text(QStringLiteral("time"), LuTripTrack::utcText(p.time));
    gpx.begin(QStringLiteral("extensions"));
    // Opened on the stream writer with its namespace rather than through begin, so it is closed by
    // the writeEndElement below, not by gpx.end.
    xml.writeStartElement(ExtensionNamespace, QStringLiteral("TrackPointExtension"));
    xml.writeTextElement(ExtensionNamespace, QStringLiteral("speed"),
                         number(p.speedKnots * LuGpxWriter::MetresPerSecondPerKnot, 3));
    xml.writeTextElement(ExtensionNamespace, QStringLiteral("course"), number(p.course, 2));
    xml.writeEndElement();
    // The first end closes extensions and the second closes trkpt, in the reverse order of their
    // begins.
    gpx.end();
    gpx.end();
}
}

QByteArray LuGpxWriter::document(const LuTripTrack &track, const QString &name)
{
    LuXmlDocument gpx(GpxNamespace, QStringLiteral("gpx"), ExtensionNamespace, QStringLiteral("gpxtpx"));
    gpx.xml().writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    gpx.xml().writeAttribute(QStringLiteral("creator"), QStringLiteral("Dravelo Player"));
    gpx.begin(QStringLiteral("trk"));
    gpx.text(QStringLiteral("name"), name);
    for (const LuTripTrack::Segment &segment : track.segments()) {
        // A segment without points is left out instead of being written as an empty trkseg.
        if (segment.points.isEmpty())
            continue;
        gpx.begin(QStringLiteral("trkseg"));
        for (const LuTripTrack::Point &p : segment.points)
            writePoint(gpx, p);
        gpx.end();
    }
    return gpx.finish();
}
