/*
 * Turns a grouped trip into the library's trip value through two callbacks: fileOf maps grouping
 * paths to library files, and trackOf reads a file's GPS samples. key and signature depend only on
 * the files. build then picks one track per recording, lead channel first, and walks those tracks
 * to make the route parts, distance, top speed, box and end places. From the first fix it gathers
 * the evidence for the UTC offset. Finally it places each event LuTripEvents finds at a file, a
 * second and, when a fix exists there, a position.
 */
#include "LuCatalogTripBuilder.h"

#include "LuChinaLocation.h"
#include "LuRecorderClock.h"
#include "LuTripEvents.h"
#include "LuTripTimeline.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {
// A sample counts only when its status is 'A' and its coordinates are in range. Every other sample
// is skipped for route, distance, speed and event places.
bool isFix(const LuGPSModel &s)
{
    return s.status() == 'A' && s.inRange();
}

// The channels of a recording, its lead first.
QVector<int> leadFirst(const LuTrip::Recording &r)
{
    // The lead channel is always first. The other slots follow in slot order, and empty ones are
    // left out.
    QVector<int> order{r.lead};
    for (int c = 0; c < LuTrip::ChannelSlots; ++c)
        if (c != r.lead && !r.files[size_t(c)].isEmpty())
            order.append(c);
    return order;
}
}

QString LuCatalogTripBuilder::key(const LuTrip &trip, const FileOf &fileOf)
{
    // With no recordings, or an unknown lead file, the key is just the camera followed by '|'.
    const File *first = trip.recordings.isEmpty() ? nullptr : fileOf(trip.recordings.first().leadPath());
    return trip.camera + QLatin1Char('|') + (first ? first->relativePath : QString());
}

QString LuCatalogTripBuilder::signature(const LuTrip &trip, const FileOf &fileOf)
{
    // Adds one line per known file, in recording then slot order. A change to any file's path,
    // size, mtime, length, slot, its recording's lead or its protection gives a new signature.
    // Empty slots and files fileOf does not know add nothing.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const LuTrip::Recording &r : trip.recordings) {
        for (int c = 0; c < LuTrip::ChannelSlots; ++c) {
            const File *f = r.files[size_t(c)].isEmpty() ? nullptr : fileOf(r.files[size_t(c)]);
            if (!f)
                continue;
            hash.addData(QStringLiteral("%1|%2|%3|%4|%5|%6|%7\n")
                             .arg(f->relativePath)
                             .arg(f->size)
                             .arg(f->mtimeMs)
                             .arg(f->length ? QString::number(*f->length, 'g', 12) : QString())
                             .arg(c)
                             .arg(r.lead)
                             .arg(f->isProtected)
                             .toUtf8());
        }
    }
    return QString::fromLatin1(hash.result().toHex());
}

LuCatalogTrip LuCatalogTripBuilder::build(const LuTrip &trip, const FileOf &fileOf, const TrackOf &trackOf)
{
    LuCatalogTrip out;
    out.key = key(trip, fileOf);
    out.signature = signature(trip, fileOf);
    const LuTripTimeline timeline(trip);
    const int n = trip.recordings.size();
    // tracks holds one sample list per recording, empty when none was found. trackFile holds the
    // file id that the recording's parts and events refer to.
    QVector<QVector<LuGPSModel>> tracks(n);
    QVector<qint64> trackFile(n, 0);

    for (int r = 0; r < n; ++r) {
        const LuTrip::Recording &rec = trip.recordings.at(r);
        bool found = false;
        // Every known file of the recording gets a row, but trackOf is called only until one track
        // is found. For example, a lead with an empty track gets status 2, a side channel with
        // samples gets 1, and any later channel stays 0 (not read).
        for (int c : leadFirst(rec)) {
            const File *f = fileOf(rec.files[size_t(c)]);
            if (!f)
                continue;
            LuCatalogTrip::File row;
            row.id = f->id;
            row.recording = r;
            row.lead = c == rec.lead;
            if (!found) {
                const std::optional<QVector<LuGPSModel>> track = trackOf(*f);
                // An empty track counts as none (status 2), and samples is then 0.
                row.trackStatus = track && !track->isEmpty() ? 1 : 2;
                row.samples = track ? track->size() : 0;
                if (row.trackStatus == 1) {
                    tracks[r] = *track;
                    trackFile[r] = f->id;
                    found = true;
                }
            }
            out.isProtected = out.isProtected || f->isProtected;
            if (out.camera.isEmpty())
                out.camera = f->camera;
            out.files.append(row);
        }
        // Without any track, parts and events of this recording refer to its lead file.
        if (!found)
            if (const File *lead = fileOf(rec.leadPath()))
                trackFile[r] = lead->id;
    }

    out.dated = trip.dated;
    // A trip without recordings keeps start and end at 0.
    out.startLocal = trip.recordings.isEmpty() ? 0 : trip.recordings.first().start;
    out.endLocal = trip.recordings.isEmpty() ? 0 : trip.endTime().toSecsSinceEpoch();
    out.duration = timeline.seconds();

    // The route: a part per recording, its fixes within the file's length.
    const LuGPSModel *previous = nullptr;
    int firstFixRecording = -1, firstFixSecond = 0;
    for (int r = 0; r < n; ++r) {
        LuCatalogTrip::Part part;
        part.fileId = trackFile[r];
        const QVector<LuGPSModel> &track = tracks[r];
        // The sample index is taken as the second in the file. Samples past the timeline's length
        // for the recording are dropped: with length 60, samples 0 to 60 are used.
        for (int i = 0; i < track.size() && i <= timeline.lengthOf(r); ++i) {
            const LuGPSModel &s = track[i];
            if (!isFix(s))
                continue;
            part.points.append({s.wgsLatitude(), s.wgsLongitude(), i});
            out.maxSpeed = std::max(out.maxSpeed, double(s.speedKmh()));
            if (previous)
                out.distance += LuChinaLocation::gpsDistance(previous->wgsLongitude(), previous->wgsLatitude(),
                                                             s.wgsLongitude(), s.wgsLatitude());
            else {
                // Set only on the trip's first fix. It gives the recording and second used for the
                // zone below.
                firstFixRecording = r;
                firstFixSecond = i;
            }
            previous = &s;
        }
        // Recordings with no fix get no part, so part indices need not match recording indices.
        // part.fileId keeps the link.
        if (!part.points.isEmpty()) {
            out.box.add(part.box());
            out.parts.append(part);
        }
    }
    if (!out.parts.isEmpty()) {
        // Every stored part has at least one point, so first() and last() exist.
        const LuCatalogTrip::Point &first = out.parts.first().points.first();
        const LuCatalogTrip::Point &last = out.parts.last().points.last();
        out.hasStartPlace = out.hasEndPlace = true;
        out.startLatitude = first.latitude;
        out.startLongitude = first.longitude;
        out.endLatitude = last.latitude;
        out.endLongitude = last.longitude;
    }

    // The zone, from the first fix; without one, from the movie's creation
    // time when the camera wrote it in UTC.
    LuRecorderClock::Evidence evidence;
    if (firstFixRecording >= 0) {
        evidence.recorderStart = trip.recordings.at(firstFixRecording).startTime();
        QDateTime utc = tracks[firstFixRecording].at(firstFixSecond).dateTime();
        // Takes the GPS date and time as UTC by changing only the time spec, not the clock value.
        utc.setTimeSpec(Qt::UTC);
        evidence.gpsUtc = utc;
        evidence.fixSecond = firstFixSecond;
    }
    // The creation-time fallback applies only to dated trips with at least one recording.
    if (!evidence.gpsUtc.isValid() && trip.dated && n > 0) {
        evidence.recorderStart = trip.recordings.first().startTime();
        if (const File *lead = fileOf(trip.recordings.first().leadPath()))
            evidence.creation = LuRecorderClock::creationTime(lead->absolutePath);
    }
    // An undated trip leaves utcOffset empty.
    if (trip.dated)
        out.utcOffset = LuRecorderClock::derive(evidence).utcOffset();

    for (const LuTripEvents::Event &e : LuTripEvents::find(timeline, tracks)) {
        const LuTripTimeline::Position at = timeline.at(e.second);
        // Events whose second falls in no recording are dropped.
        if (at.recording < 0)
            continue;
        LuCatalogTrip::Event event;
        event.kind = LuCatalogTrip::eventKey(e.kind);
        // The event's time is the recorder clock at that timeline second.
        event.timeLocal = timeline.clockAt(e.second).toSecsSinceEpoch();
        event.fileId = trackFile[at.recording];
        event.fileSecond = at.seconds;
        event.peak = e.peak;
        const QVector<LuGPSModel> &track = tracks[at.recording];
        // The second is truncated to a sample index: 12.7 reads sample 12. The event gets a place
        // only when that sample exists and is a fix.
        const int i = int(at.seconds);
        if (i >= 0 && i < track.size() && isFix(track[i])) {
            event.hasPlace = true;
            event.latitude = track[i].wgsLatitude();
            event.longitude = track[i].wgsLongitude();
        }
        out.events.append(event);
    }
    return out;
}
