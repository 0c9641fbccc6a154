/*
 * Keeps the in and out marks of one trip at a time and the session's snapshots, and turns a ready
 * pair of marks into an export request. setIn and setOut follow one rule: a mark for another trip
 * key drops the other mark, and a mark on the wrong side of its partner clears the partner.
 * prepare needs ready() and LuTripExportRange::plan to succeed. It then fills the request's track,
 * snapshots, clock offsets and start time from the index, the recording models and the clock.
 */
#include "LuTripEvidence.h"

#include "LuFileInfoModel.h"
#include "LuTripIndex.h"

#include <QFileInfo>
#include <QJsonObject>

void LuTripEvidence::setIn(const QString &tripKey, double second)
{
    // Switching trips keeps only the new mark. Example: with out at 120 in trip A, setIn(B, 30)
    // leaves in 30 and out -1.
    if (m_trip != tripKey)
        m_out = -1.0;
    m_trip = tripKey;
    m_in = second;
    // An out mark at or before the new in mark is cleared: in 50 after out 40 leaves only in 50.
    if (m_out >= 0.0 && m_out <= m_in)
        m_out = -1.0;
}

void LuTripEvidence::setOut(const QString &tripKey, double second)
{
    if (m_trip != tripKey)
        m_in = -1.0;
    m_trip = tripKey;
    m_out = second;
    // Equal marks clear the in mark too, since ready() needs out strictly after in.
    if (m_in >= 0.0 && m_in >= m_out)
        m_in = -1.0;
}

void LuTripEvidence::clear()
{
    m_trip.clear();
    m_in = m_out = -1.0;
}

double LuTripEvidence::in(const QString &tripKey) const
{
    // An empty key never matches, even though clear() leaves m_trip empty.
    return !tripKey.isEmpty() && tripKey == m_trip ? m_in : -1.0;
}

double LuTripEvidence::out(const QString &tripKey) const
{
    return !tripKey.isEmpty() && tripKey == m_trip ? m_out : -1.0;
}

void LuTripEvidence::recordSnapshot(const QString &path, const QString &tripKey, double second)
{
    // Snapshots of every trip are kept and never removed; the range filter is applied when they
    // are read.
    m_snapshots.append({path, tripKey, second});
}

QStringList LuTripEvidence::snapshotsInRange(const QString &tripKey) const
{
    QStringList out;
    if (!ready(tripKey))
        return out;
    // Both marks count as inside the range, and files deleted since are left out.
    for (const Snapshot &s : m_snapshots)
        if (s.tripKey == tripKey && s.second >= m_in && s.second <= m_out && QFileInfo::exists(s.path))
            out << s.path;
    return out;
}

LuTripEvidence::Prepared LuTripEvidence::prepare(const LuTripIndex &index, int trip, const QString &tripKey,
                                                 const ModelFor &modelFor, const LuRecorderClock &clock) const
{
    Prepared p;
    if (!ready(tripKey)) {
        p.error = QStringLiteral("no marked range in this trip");
        return p;
    }
    // The plan maps the trip seconds onto the export's time line and picks the channels. Its error
    // is passed on unchanged.
    p.plan = LuTripExportRange::plan(index, trip, m_in, m_out);
    if (!p.plan.error.isEmpty()) {
        p.error = p.plan.error;
        return p;
    }
    const LuTrip &t = index.trip(trip);
    const LuTripTimeline &timeline = index.timeline(trip);
    LuEvidenceExport::Request &request = p.request;
    request.channels = p.plan.channels;
    request.from = p.plan.from;
    request.to = p.plan.to;

    // The track of the range, as the fixes say it (UTC).
    for (int r = p.plan.firstRecording; r <= p.plan.lastRecording; ++r) {
        // A recording whose model is unknown adds no track points but does not stop the export.
        LuFileInfoModel *model = modelFor(t.recordings.at(r).leadPath());
        if (!model)
            continue;
        const QVector<LuGPSModel> &samples = model->samples();
        for (int i = 0; i < samples.size(); ++i) {
            const double second = timeline.tripSecond(r, i);
            // Only fixes with status 'A' whose trip second lies within the marks go into the
            // track.
            if (second < m_in || second > m_out || samples.at(i).status() != 'A')
                continue;
            QDateTime utc = samples.at(i).dateTime();
            // The sample's date and time are relabelled as UTC, not converted.
            utc.setTimeSpec(Qt::UTC);
            request.track.append({utc, samples.at(i).wgsLatitude(), samples.at(i).wgsLongitude(),
                                  double(samples.at(i).speedKmh()), double(samples.at(i).course())});
        }
    }
    request.snapshots = snapshotsInRange(tripKey);

    // What the export records of the clock: the camera, its correction and
    // its zone as derived.
    QJsonObject offsets;
    offsets.insert(QStringLiteral("camera"), t.camera);
    offsets.insert(QStringLiteral("clockCorrectionSeconds"), double(clock.correction()));
    // Without a known zone, both offset keys hold JSON null rather than being left out.
    offsets.insert(QStringLiteral("utcOffset"),
                   clock.utcOffset() ? QJsonValue(LuRecorderClock::offsetText(*clock.utcOffset())) : QJsonValue());
    offsets.insert(QStringLiteral("utcOffsetSeconds"), clock.utcOffset() ? QJsonValue(*clock.utcOffset()) : QJsonValue());
    request.timeOffsets = offsets;

    // The recorder's clock at the export's 0 (the earliest file's stamp)
    // names the track; the UTC time there captions the film, once the
    // camera's zone is known.
    QDateTime earliest;
    // Takes the earliest start stamp among all planned files, found through each file's recording
    // in the index. Paths the index cannot place give an invalid stamp and are skipped.
    for (const auto &channel : p.plan.channels)
        for (const QString &path : channel.files) {
            const int r = index.placeOf(path).recording;
            const QDateTime stamp = r >= 0 ? t.recordings.at(r).startTime() : QDateTime();
            if (stamp.isValid() && (!earliest.isValid() || stamp < earliest))
                earliest = stamp;
        }
    if (earliest.isValid()) {
        // clockStart is set whenever a stamp exists. filmStartUtc stays invalid without a zone,
        // and the film then gets no caption.
        request.clockStart = clock.local(earliest);
        if (clock.utcOffset())
            p.filmStartUtc = clock.utc(earliest);
    }
    return p;
}
