/*
 * Derives a trip's panel and map data from the index and from file models supplied by the caller.
 * series() walks the recordings in trip order and places each per-second sample at its recording's
 * start plus the sample's index. It also records a gap for every recording with no loaded track or
 * with no 'A' fix at all. events() runs LuTripEvents::find over those series and maps each event
 * back through the timeline to a recording, a sample and the recorder's clock. routeParts() and
 * nearestFirst() work per recording, using the lead paths.
 */
#include "LuTripOverview.h"

#include "LuFileInfoModel.h"
#include "LuTripIndex.h"

namespace {
// A recording's samples are one a second from its start.
constexpr double kSampleSeconds = 1.0;
}

LuTripOverview::Series LuTripOverview::series(const LuTripIndex &index, int trip, const ModelOf &modelOf,
                                              const std::function<bool(const QString &path)> &hasNoTrack)
{
    Series out;
    if (trip < 0 || trip >= index.count())
        return out;
    const LuTrip &t = index.trip(trip);
    const LuTripTimeline &timeline = index.timeline(trip);
    // `recordings` counts every recording, while `knownRecordings` counts those with a loaded
    // track plus those that hasNoTrack vouches for.
    out.recordings = t.recordings.size();
    for (int r = 0; r < t.recordings.size(); ++r) {
        const double begin = timeline.startOf(r);
        const double length = timeline.lengthOf(r);
        const LuFileInfoModel *model = modelOf(t.recordings.at(r).leadPath());
        // The whole span of such a recording becomes a gap, even when hasNoTrack makes it count as
        // known.
        if (!model || !model->trackLoaded()) {
            out.gaps.append({begin, begin + length});
            if (hasNoTrack && hasNoTrack(t.recordings.at(r).leadPath()))
                ++out.knownRecordings;
            continue;
        }
        ++out.knownRecordings;
        const QVector<LuGPSModel> &samples = model->samples();
        bool anyFix = false;
        for (int i = 0; i < samples.size(); ++i) {
            const double second = i * kSampleSeconds;
            // A track longer than its file (a clock that ran on) stays in its
            // own recording's part of the time line.
            if (length > 0.0 && second > length)
                break;
            const LuGPSModel &s = samples.at(i);
            // Only samples whose status is 'A' add speeds, but G values are added for every sample
            // in range whenever the model has G-sensor data, whether or not it has a fix.
            if (s.status() == 'A') {
                out.speeds.append({begin + second, double(s.speedKmh())});
                anyFix = true;
            }
            if (model->hasGsensorData())
                out.gValues.append({begin + second, double(s.gsensorX()), double(s.gsensorY()), double(s.gsensorZ())});
        }
        // A loaded track with no fix anywhere still counts as known, but its whole span is a gap.
        if (!anyFix)
            out.gaps.append({begin, begin + length});
    }
    return out;
}

QJsonArray LuTripOverview::routeParts(const LuTripIndex &index, int trip, const ModelOf &modelOf,
                                      const RoutePoints &routePoints)
{
    QJsonArray parts;
    if (trip < 0 || trip >= index.count())
        return parts;
    const LuTrip &t = index.trip(trip);
    for (int r = 0; r < t.recordings.size(); ++r) {
        const LuFileInfoModel *model = modelOf(t.recordings.at(r).leadPath());
        // An empty array takes the place of a recording without a track, so part i always belongs
        // to recording i.
        parts.append(model && model->trackLoaded() && routePoints ? routePoints(*model) : QJsonArray());
    }
    return parts;
}

QStringList LuTripOverview::nearestFirst(const LuTripIndex &index, int trip, int from)
{
    QStringList order;
    if (trip < 0 || trip >= index.count())
        return order;
    const LuTrip &t = index.trip(trip);
    const int n = t.recordings.size();
    from = qBound(0, from, n - 1);
    // For example, with n = 5 and from = 3 the order is 3, 4, 2, 1, 0; each step adds the later
    // side first, and sides that have run out are skipped.
    for (int d = 0; d < n; ++d) {
        if (from + d < n)
            order << t.recordings.at(from + d).leadPath();
        if (d > 0 && from - d >= 0)
            order << t.recordings.at(from - d).leadPath();
    }
    return order;
}

QVector<LuTripOverview::Located> LuTripOverview::events(const LuTripIndex &index, int trip, const Series &series,
                                                        const ModelOf &modelOf)
{
    QVector<Located> out;
    if (trip < 0 || trip >= index.count())
        return out;
    const LuTripTimeline &timeline = index.timeline(trip);
    for (const LuTripEvents::Event &e : LuTripEvents::find(series.speeds, series.gValues)) {
        Located located;
        located.event = e;
        // This stays an invalid QDateTime when the trip's timeline has no start times.
        located.recorderTime = timeline.clockAt(e.second);
        const LuTripTimeline::Position at = timeline.at(e.second);
        if (const LuFileInfoModel *model = modelOf(index.trip(trip).recordings.at(at.recording).leadPath())) {
            // The sample is the whole seconds into the recording, so 12.7 s gives sample 12; a
            // place is set only when that sample exists and has a fix.
            const int i = int(at.seconds / kSampleSeconds);
            if (i >= 0 && i < model->samples().size() && model->samples().at(i).status() == 'A') {
                located.hasPlace = true;
                located.latitude = model->samples().at(i).wgsLatitude();
                located.longitude = model->samples().at(i).wgsLongitude();
            }
        }
        out.append(located);
    }
    return out;
}
