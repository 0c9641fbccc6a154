#pragma once

#include "LuTrackPoint.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The track of an exported range as the files a map program or a
// spreadsheet opens. Everything goes through render(), so that the trip
// library's fuller writers can take its place without touching the export.
//
// GPX: GPX 1.1, one track named `name` with one segment; per point the
// position (8 decimals), the time as UTC, and speed (m/s) and course in the
// TrackPointExtension v2 that GPS software reads.
// CSV: a header line "time_utc,latitude,longitude,speed_kmh,course_deg",
// then one line per point, C number format, times as ISO 8601 with "Z".
class LuExportTrackWriter
{
public:
    enum Format { Gpx, Csv };

    static QByteArray render(Format format, const QVector<LuTrackPoint> &points, const QString &name);
};
