#include "LuTripIndex.h"

#include "LuMediaDuration.h"
#include "LuRecordingName.h"
#include "LuTripGrouper.h"

#include <cmath>

LuTripIndex::LuTripIndex(LengthReader reader)
    : m_reader(reader ? std::move(reader) : LengthReader([](const QString &path) { return LuMediaDuration::seconds(path); }))
{
}

void LuTripIndex::rebuild(const QStringList &paths)
{
    QVector<LuTripGrouper::File> files;
    files.reserve(paths.size());
    for (const QString &path : paths) {
        LuTripGrouper::File file;
        file.path = path;
        const auto measured = m_measured.constFind(path);
        if (measured != m_measured.constEnd()) {
            file.seconds = *measured;
        } else {
            auto known = m_lengths.find(path);
            if (known == m_lengths.end()) {
                known = m_lengths.insert(path, m_reader(path));
                ++m_reads;
            }
            file.seconds = *known;
        }
        files.append(file);
    }
    m_trips = LuTripGrouper::group(files);
    m_timelines.clear();
    m_timelines.reserve(m_trips.size());
    m_places.clear();
    m_places.reserve(paths.size());
    for (int t = 0; t < m_trips.size(); ++t) {
        const LuTrip &trip = m_trips.at(t);
        m_timelines.append(LuTripTimeline(trip));
        for (int r = 0; r < trip.recordings.size(); ++r)
            for (const QString &file : trip.recordings.at(r).files)
                if (!file.isEmpty())
                    m_places.insert(file, Place{t, r});
    }
}

bool LuTripIndex::setLength(const QString &path, double seconds)
{
    if (!(seconds > 0.0 && seconds <= LuMediaDuration::MaxSeconds))
        return false;
    const auto known = m_lengths.constFind(path);
    const std::optional<double> before = m_measured.contains(path) ? std::optional<double>(m_measured.value(path))
        : known != m_lengths.constEnd()                         ? *known
                                                                : std::nullopt;
    m_measured.insert(path, seconds);
    // Headers and players round differently; a frame or two is the same.
    return !before || std::abs(*before - seconds) > 0.2;
}

LuTripIndex::Place LuTripIndex::placeOf(const QString &path) const
{
    return m_places.value(path);
}

double LuTripIndex::tripSecond(const QString &path, double secondsInFile) const
{
    const Place place = placeOf(path);
    if (!place.valid())
        return -1.0;
    return m_timelines.at(place.trip).tripSecond(place.recording, secondsInFile);
}

LuTripIndex::Target LuTripIndex::targetAt(int trip, double tripSecond, const QString &likePath) const
{
    Target target;
    if (trip < 0 || trip >= m_trips.size())
        return target;
    const LuTripTimeline::Position at = m_timelines.at(trip).at(tripSecond);
    if (at.recording < 0)
        return target;
    const LuTrip::Recording &recording = m_trips.at(trip).recordings.at(at.recording);
    target.recording = at.recording;
    target.seconds = at.seconds;
    target.path = recording.leadPath();
    if (!likePath.isEmpty()) {
        const int channel = LuRecordingName(likePath).channel();
        if (channel > 0 && channel < LuTrip::ChannelSlots && !recording.files[size_t(channel)].isEmpty())
            target.path = recording.files[size_t(channel)];
    }
    return target;
}

LuTripIndex::Target LuTripIndex::nextInTrip(const QString &path) const
{
    const Place place = placeOf(path);
    if (!place.valid() || place.recording + 1 >= m_trips.at(place.trip).recordings.size())
        return {};
    const double start = m_timelines.at(place.trip).startOf(place.recording + 1);
    Target target = targetAt(place.trip, start, path);
    target.seconds = 0.0;
    return target;
}
