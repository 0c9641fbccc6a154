/*
 * Writes a trip as KML 2.2: a Document named by the caller, then one Placemark per segment that
 * has points, named after the segment. writeTrack chooses the geometry inside each placemark: a
 * gx:Track when every point has a time, otherwise a LineString of coordinates alone.
 */
#include "LuKmlWriter.h"

#include "LuTripTrack.h"
#include "LuXmlDocument.h"

#include <algorithm>

namespace {
const QString KmlNamespace = QStringLiteral("http://www.opengis.net/kml/2.2");
const QString ExtensionNamespace = QStringLiteral("http://www.google.com/kml/ext/2.2");

// KML puts the longitude first.
QString coordinates(const LuTripTrack::Point &p, QChar separator)
{
    // A space separates the values inside gx:coord and a comma separates them inside coordinates;
    // the altitude is always written as 0.
    return QString::number(p.longitude, 'f', 8) + separator + QString::number(p.latitude, 'f', 8) + separator
           + QLatin1Char('0');
}

void writeTrack(LuXmlDocument &kml, const LuTripTrack::Segment &segment)
{
    QXmlStreamWriter &xml = kml.xml();
    // A single point without a time sends the whole segment to the LineString branch. all_of is
    // true for an empty segment, but document never passes one in.
    const bool timed = std::all_of(segment.points.cbegin(), segment.points.cend(),
                                   [](const LuTripTrack::Point &p) { return p.time.isValid(); });
    if (timed) {
        xml.writeStartElement(ExtensionNamespace, QStringLiteral("Track"));
        kml.text(QStringLiteral("altitudeMode"), QStringLiteral("clampToGround"));
        // Every when element comes first and every coord element after, in the same order, so the
        // two lists pair up by position.
        for (const LuTripTrack::Point &p : segment.points)
            kml.text(QStringLiteral("when"), LuTripTrack::utcText(p.time));
        for (const LuTripTrack::Point &p : segment.points)
            xml.writeTextElement(ExtensionNamespace, QStringLiteral("coord"), coordinates(p, QLatin1Char(' ')));
    } else {
        kml.begin(QStringLiteral("LineString"));
        kml.text(QStringLiteral("tessellate"), QStringLiteral("1"));
        // The tuples are joined with spaces into one coordinates text.
        QStringList points;
        for (const LuTripTrack::Point &p : segment.points)
            points.append(coordinates(p, QLatin1Char(',')));
        kml.text(QStringLiteral("coordinates"), points.join(QLatin1Char(' ')));
    }
    // Closes either the Track or the LineString, whichever branch opened it.
    xml.writeEndElement();
}
}

QByteArray LuKmlWriter::document(const LuTripTrack &track, const QString &name)
{
    LuXmlDocument kml(KmlNamespace, QStringLiteral("kml"), ExtensionNamespace, QStringLiteral("gx"));
    kml.begin(QStringLiteral("Document"));
    kml.text(QStringLiteral("name"), name);
    for (const LuTripTrack::Segment &segment : track.segments()) {
        // Segments without points produce no placemark.
        if (segment.points.isEmpty())
            continue;
        kml.begin(QStringLiteral("Placemark"));
        kml.text(QStringLiteral("name"), segment.name);
        writeTrack(kml, segment);
        kml.end();
    }
    return kml.finish();
}
