/*
 * Exports a trip's route in stages. leads() picks the recordings to export, segments() copies each
 * lead model's name and samples, and document() builds a LuTripTrack from those copies and hands
 * it to the GPX, KML or CSV writer.
 */
#include "LuTripRouteExport.h"

#include "LuCsvWriter.h"
#include "LuFileInfoModel.h"
#include "LuGpxWriter.h"
#include "LuKmlWriter.h"
#include "LuTripIndex.h"
#include "LuTripTrack.h"


QStringList LuTripRouteExport::leads(const LuTripIndex &index, int trip, const QStringList &chosen)
{
    QStringList out;
    if (trip < 0 || trip >= index.count())
        return out;
    for (const LuTrip::Recording &recording : index.trip(trip).recordings) {
        // With an empty `chosen` every recording is taken; otherwise a recording is taken when any
        // of its non-empty channel files is in `chosen`.
        bool wanted = chosen.isEmpty();
        for (const QString &path : recording.files)
            wanted = wanted || (!path.isEmpty() && chosen.contains(path));
        if (wanted)
            out << recording.leadPath();
    }
    return out;
}

QVector<LuTripRouteExport::Segment> LuTripRouteExport::segments(const QStringList &leads, const ModelFor &modelFor)
{
    QVector<Segment> out;
    for (const QString &path : leads)
        if (const LuFileInfoModel *model = modelFor(path))
            out.append({model->fileName(), model->samples()});
    return out;
}

QByteArray LuTripRouteExport::document(const QVector<Segment> &segments, const QString &name, Format format,
                                       const LuRecorderClock &clock)
{
    LuTripTrack track;
    for (const Segment &segment : segments)
        track.addSegment(segment.name, segment.samples);
    switch (format) {
    case Gpx:
        return LuGpxWriter::document(track, name);
    case Kml:
        return LuKmlWriter::document(track, name);
    case Csv:
        // CSV, and any value the switch does not list, ends up with the CSV writer, the only one
        // that is given the clock.
        break;
    }
    return LuCsvWriter::document(track, clock);
}

QString LuTripRouteExport::suffix(Format format)
{
    // Any format other than Gpx or Kml gives "csv".
    return format == Gpx ? QStringLiteral("gpx") : format == Kml ? QStringLiteral("kml") : QStringLiteral("csv");
}
