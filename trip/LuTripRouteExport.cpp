#include "LuTripRouteExport.h"

#include "LuCsvWriter.h"
#include "LuFileInfoModel.h"
#include "LuGpxWriter.h"
#include "LuKmlWriter.h"
#include "LuTripIndex.h"
#include "LuTripTrack.h"

#include <QFileInfo>

QStringList LuTripRouteExport::leads(const LuTripIndex &index, int trip, const QStringList &chosen)
{
    QStringList out;
    if (trip < 0 || trip >= index.count())
        return out;
    for (const LuTrip::Recording &recording : index.trip(trip).recordings) {
        bool wanted = chosen.isEmpty();
        for (const QString &path : recording.files)
            wanted = wanted || (!path.isEmpty() && chosen.contains(path));
        if (wanted)
            out << recording.leadPath();
    }
    return out;
}

QByteArray LuTripRouteExport::document(const QStringList &leads, const ModelFor &modelFor, Format format,
                                       const LuRecorderClock &clock)
{
    LuTripTrack track;
    for (const QString &path : leads) {
        LuFileInfoModel *model = modelFor(path);
        if (!model)
            continue;
        track.addSegment(model->fileName(), model->samples());
    }
    const QString name = QFileInfo(leads.value(0)).completeBaseName();
    switch (format) {
    case Gpx:
        return LuGpxWriter::document(track, name);
    case Kml:
        return LuKmlWriter::document(track, name);
    case Csv:
        break;
    }
    return LuCsvWriter::document(track, clock);
}

QString LuTripRouteExport::suffix(Format format)
{
    return format == Gpx ? QStringLiteral("gpx") : format == Kml ? QStringLiteral("kml") : QStringLiteral("csv");
}
