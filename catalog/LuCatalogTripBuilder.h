#pragma once

#include "LuCatalogTrip.h"
#include "LuGPSModel.h"
#include "LuTrip.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// A trip of the archive as the library keeps it, from the grouping's trip
// (LuTripGrouper) and its recordings' tracks: the events LuTripEvents finds
// on the trip's time line, placed at their file and second; the route in
// parts; the zone from the first fix (LuRecorderClock); distance, top
// speed, box, start and end.
class LuCatalogTripBuilder
{
public:
    // A file of the archive as the library knows it.
    struct File {
        qint64 id = 0;
        QString relativePath;
        QString absolutePath;
        qint64 size = 0;
        qint64 mtimeMs = 0;
        std::optional<double> length;
        QString camera; // as the library shows it
        bool isProtected = false;
    };
    // The file behind a path of the grouping; null when unknown.
    using FileOf = std::function<const File *(const QString &groupingPath)>;
    // A file's track; none when it has none (or cannot be read).
    using TrackOf = std::function<std::optional<QVector<LuGPSModel>>(const File &)>;

    // What the trip is known by, and what it was built from: equal
    // signatures mean nothing to rebuild.
    static QString key(const LuTrip &trip, const FileOf &fileOf);
    static QString signature(const LuTrip &trip, const FileOf &fileOf);

    // Reads the lead file's track of each recording (another channel's
    // when the lead has none).
    static LuCatalogTrip build(const LuTrip &trip, const FileOf &fileOf, const TrackOf &trackOf);
};
