#pragma once

#include "LuTripEvents.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class LuFileInfoModel;
class LuTripIndex;

// What the window shows of a whole trip, from the tracks of its recordings
// known so far: the route for the map (one part per recording, an empty
// part where a recording has no track, so that nothing is drawn across
// it), the speed and G values on the trip's time line, and the events.
class LuTripOverview
{
public:
    // The file model of a path, or null; only models whose track is loaded
    // count.
    using ModelOf = std::function<const LuFileInfoModel *(const QString &path)>;
    // A model's route as the map page takes it: its points (LuMapPoints).
    using RoutePoints = std::function<QJsonArray(const LuFileInfoModel &)>;

    struct Series {
        QVector<LuTripEvents::SpeedSample> speeds; // km/h
        QVector<LuTripEvents::GSample> gValues;
        // Parts of the time line without a track: [from, to).
        QVector<QPair<double, double>> gaps;
        int knownRecordings = 0;
        int recordings = 0;
    };

    // `hasNoTrack`: a recording known to have no track (or to be unreadable)
    // counts as known, as a gap.
    static Series series(const LuTripIndex &index, int trip, const ModelOf &modelOf,
                         const std::function<bool(const QString &path)> &hasNoTrack = {});
    // A part per recording, in trip order; empty where it has no track.
    static QJsonArray routeParts(const LuTripIndex &index, int trip, const ModelOf &modelOf,
                                 const RoutePoints &routePoints);
    // The events of the series, each with the recorder's clock at it and,
    // where a fix is there, its place.
    struct Located {
        LuTripEvents::Event event;
        QDateTime recorderTime; // uncorrected: LuRecorderClock formats it
        bool hasPlace = false;
        double latitude = 0;
        double longitude = 0;
    };
    static QVector<Located> events(const LuTripIndex &index, int trip, const Series &series, const ModelOf &modelOf);

    // The lead files of the trip, the recording `from` first, then the
    // nearest ones on either side, later before earlier at equal distance.
    static QStringList nearestFirst(const LuTripIndex &index, int trip, int from);
};
