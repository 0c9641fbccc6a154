/*
 * Collects, per trip, the evidence the recorder's clock is derived from, and caches it under the
 * trip's first lead path. The fix comes from a loaded track's samples or, for tracks not loaded,
 * from the known-fix callback. The creation time is read from the file only when readFiles allows
 * it. clock() passes this evidence, with the user's correction, to LuRecorderClock::derive.
 */
#include "LuTripClocks.h"

#include "LuFileInfoModel.h"
#include "LuTripIndex.h"

LuTripClocks::Sources LuTripClocks::sources(const LuTripIndex &index, int trip, const LuTripOverview::ModelOf &modelOf,
                                            bool readFiles)
{
    if (trip < 0 || trip >= index.count() || index.trip(trip).recordings.isEmpty())
        return {};
    const LuTrip &t = index.trip(trip);
    const QString key = t.recordings.first().leadPath();
    auto known = m_known.find(key);
    // A cached entry without a fix is worked out again, since a track of the trip may have loaded
    // in the meantime.
    if (known != m_known.end() && known->gpsUtc.isValid())
        return *known;

    Sources found;
    // The first fix of the trip, in the first recording whose track has one.
    for (const LuTrip::Recording &recording : t.recordings) {
        const LuFileInfoModel *model = modelOf(recording.leadPath());
        // Recordings are tried in trip order; one whose track and cached fix both lack a fix is
        // skipped for the next.
        if (!model || !model->trackLoaded()) {
            // The list knows the fixes of tracks in the cache before any is
            // opened.
            const FirstFix fix = m_firstFixOf ? m_firstFixOf(recording.leadPath()) : FirstFix();
            if (!fix.utc.isValid())
                continue;
            found.gpsUtc = fix.utc;
            found.fixSecond = fix.second;
            found.recorder = recording.startTime();
            found.file = recording.leadPath();
            break;
        }
        const QVector<LuGPSModel> &samples = model->samples();
        for (int i = 0; i < samples.size(); ++i) {
            // Only samples with status 'A' count as fixes, and the sample's index is taken as its
            // second in the file.
            if (samples.at(i).status() != 'A')
                continue;
            QDateTime utc = samples.at(i).dateTime();
            if (!utc.isValid())
                continue;
            utc.setTimeSpec(Qt::UTC);
            found.gpsUtc = utc;
            found.fixSecond = i;
            found.recorder = recording.startTime();
            found.file = recording.leadPath();
            break;
        }
        if (found.gpsUtc.isValid())
            break;
    }
    // With no fix in any recording, the evidence refers to the first recording and its lead file.
    if (!found.gpsUtc.isValid()) {
        found.recorder = t.recordings.first().startTime();
        found.file = key;
    }
    // The creation time of the same file, read once.
    if (known != m_known.end() && known->file == found.file)
        found.creation = known->creation;
    else if (readFiles)
        found.creation = LuRecorderClock::creationTime(found.file);
    else if (known != m_known.end())
        return *known;
    else
        return found;
    m_known.insert(key, found);
    return found;
}

LuRecorderClock LuTripClocks::clock(const LuTripIndex &index, int trip, const LuTripOverview::ModelOf &modelOf,
                                    qint64 correction, bool readFiles)
{
    const Sources s = sources(index, trip, modelOf, readFiles);
    LuRecorderClock::Evidence evidence;
    evidence.recorderStart = s.recorder;
    evidence.creation = s.creation;
    evidence.gpsUtc = s.gpsUtc;
    evidence.fixSecond = s.fixSecond;
    return LuRecorderClock::derive(evidence, correction);
}
