#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class LuFileInfoModel;
class LuRecorderClock;
class LuTripIndex;

// A trip's route (or that of some of its recordings) as a GPX, KML or CSV
// document: one segment per recording, in the trip's order, from the tracks
// of the recordings' lead files, loaded as needed.
class LuTripRouteExport
{
public:
    enum Format { Gpx, Kml, Csv };
    // The model of a recording with its track loaded; null when unknown.
    using ModelFor = std::function<LuFileInfoModel *(const QString &path)>;

    // The lead files of the recordings that hold any of `chosen` (every
    // recording when `chosen` is empty), in the trip's order.
    static QStringList leads(const LuTripIndex &index, int trip, const QStringList &chosen);
    static QByteArray document(const QStringList &leads, const ModelFor &modelFor, Format format,
                               const LuRecorderClock &clock);
    // "gpx", "kml", "csv"
    static QString suffix(Format format);
};
