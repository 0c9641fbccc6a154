#pragma once

#include "LuGPSModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class LuFileInfoModel;
class LuRecorderClock;
class LuTripIndex;

// A trip's route (or that of some of its recordings) as a GPX, KML or CSV
// document: one segment per recording, in the trip's order, from the tracks
// of the recordings' lead files. The tracks are taken from the loaded file
// models on their thread; the document is made from that copy anywhere.
class LuTripRouteExport
{
public:
    enum Format { Gpx, Kml, Csv };
    // The model of a recording with its track loaded; null when unknown.
    using ModelFor = std::function<const LuFileInfoModel *(const QString &path)>;

    // The lead files of the recordings that hold any of `chosen` (every
    // recording when `chosen` is empty), in the trip's order.
    static QStringList leads(const LuTripIndex &index, int trip, const QStringList &chosen);
    struct Segment {
        QString name; // the lead file's name
        QVector<LuGPSModel> samples;
    };
    // The segments of the leads with a model, their tracks as loaded.
    static QVector<Segment> segments(const QStringList &leads, const ModelFor &modelFor);
    // `name`: the document's, from the first lead.
    static QByteArray document(const QVector<Segment> &segments, const QString &name, Format format,
                               const LuRecorderClock &clock);
    // "gpx", "kml", "csv"
    static QString suffix(Format format);
};
