/*
 * Collects GPS fixes from track-file text into named tracks and serializes them as one GPX 1.1
 * document. addTrack parses each line, keeps only usable fixes, and converts speed to m/s and
 * course into a full circle. document then writes the tracks in the order they were added, each as
 * one trk with a single trkseg.
 */
#include "LuGpxWriter.h"

#include "LuGPSModel.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace {
const char *const GpxNamespace = "http://www.topografix.com/GPX/1/1";
const char *const ExtensionNamespace = "http://www.garmin.com/xmlschemas/TrackPointExtension/v2";

QString number(double value, int decimals)
{
    // QString::number is locale-independent: always a decimal point.
    return QString::number(value, 'f', decimals);
}

// GPX courses lie in [0, 360).
double courseInCircle(float course)
{
    // std::fmod keeps the sign of its input, so -90 stays -90 and then becomes 270. A tiny
    // negative such as -1e-20 becomes exactly 360.0 after the addition in double, and the last
    // check maps it to 0. 720 gives 0 directly.
    double c = std::fmod(double(course), 360.0);
    if (c < 0)
        c += 360.0;
    return c >= 360.0 ? 0.0 : c;
}
}

void LuGpxWriter::addTrack(const QString &name, const QByteArray &trackText)
{
    Track track;
    track.name = name;
    for (const QByteArray &line : trackText.split('\n')) {
        if (line.isEmpty())
            continue;
        // Each non-empty line is parsed on its own; status 'A' marks a valid fix.
        const LuGPSModel sample(line.constData(), line.size());
        // A position off the globe is no fix (and no valid GPX point).
        if (sample.status() != 'A' || !sample.inRange())
            continue;
        QDateTime time = sample.dateTime();
        // The recorded fields are relabelled as UTC without being shifted, since GPS times are
        // UTC.
        time.setTimeSpec(Qt::UTC);
        // Knots are multiplied by 1852/3600: 10 knots is 5.144 m/s.
        track.points.append({sample.wgsLatitude(), sample.wgsLongitude(), time,
                             double(sample.speedKnots()) * MetresPerSecondPerKnot, courseInCircle(sample.course())});
    }
    // The track is appended even when no line was a fix. It then becomes a trk with an empty
    // trkseg.
    m_tracks.append(track);
}

int LuGpxWriter::pointCount() const
{
    int n = 0;
    for (const Track &t : m_tracks)
        n += t.points.size();
    return n;
}

QByteArray LuGpxWriter::document() const
{
    QByteArray out;
    // The writer fills out. With auto-formatting, each element goes on its own line, indented by
    // two spaces.
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    // Both namespace declarations are written before the gpx element, so they land on the root
    // element. GPX is the default namespace and the extension gets the gpxtpx prefix.
    xml.writeDefaultNamespace(QLatin1String(GpxNamespace));
    xml.writeNamespace(QLatin1String(ExtensionNamespace), QStringLiteral("gpxtpx"));
    xml.writeStartElement(QLatin1String(GpxNamespace), QStringLiteral("gpx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("dravelo-track"));
    for (const Track &track : m_tracks) {
        xml.writeStartElement(QLatin1String(GpxNamespace), QStringLiteral("trk"));
        xml.writeTextElement(QLatin1String(GpxNamespace), QStringLiteral("name"), track.name);
        xml.writeStartElement(QLatin1String(GpxNamespace), QStringLiteral("trkseg"));
        for (const Point &p : track.points) {
            xml.writeStartElement(QLatin1String(GpxNamespace), QStringLiteral("trkpt"));
            xml.writeAttribute(QStringLiteral("lat"), number(p.latitude, 8));
            xml.writeAttribute(QStringLiteral("lon"), number(p.longitude, 8));
            // A point whose record time is not a date gets no time element.
            if (p.time.isValid())
                xml.writeTextElement(QLatin1String(GpxNamespace), QStringLiteral("time"),
                                     p.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
            xml.writeStartElement(QLatin1String(GpxNamespace), QStringLiteral("extensions"));
            xml.writeStartElement(QLatin1String(ExtensionNamespace), QStringLiteral("TrackPointExtension"));
            xml.writeTextElement(QLatin1String(ExtensionNamespace), QStringLiteral("speed"), number(p.speed, 3));
            xml.writeTextElement(QLatin1String(ExtensionNamespace), QStringLiteral("course"), number(p.course, 2));
            // These three calls close TrackPointExtension, extensions and trkpt.
            xml.writeEndElement();
            xml.writeEndElement();
            xml.writeEndElement();
        }
        // These close trkseg and then trk.
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
