/*
 * Turns a list of paths into trips through LuTripGrouper, then builds one LuTripTimeline per trip
 * and a map from every channel file to its trip and recording. Each file's length is the player's
 * measured one when there is one, else a header length that is read once and cached, including
 * when the read yields nothing. rebuild() does the whole job in place. group() does the same work
 * statically on a copy taken from known(), and take() installs that result only if the revision
 * has not moved since. The revision goes up on every rebuild, take and accepted setLength.
 */
#include "LuTripIndex.h"

#include "LuMediaDuration.h"
#include "LuRecordingName.h"
#include "LuTripGrouper.h"

#include <cmath>

// An empty reader falls back to reading the container headers through LuMediaDuration::seconds.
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
        // A length measured by the player takes precedence over any header length.
        const auto measured = m_measured.constFind(path);
        if (measured != m_measured.constEnd()) {
            file.seconds = *measured;
        } else {
            auto known = m_lengths.find(path);
            if (known == m_lengths.end()) {
                // The result is cached even when it is empty, so a file whose header gives no
                // length is not read again on the next rebuild.
                known = m_lengths.insert(path, m_reader(path));
                ++m_reads;
            }
            file.seconds = *known;
        }
        files.append(file);
    }
    Grouping grouping;
    arrange(grouping, files);
    m_trips = std::move(grouping.trips);
    m_timelines = std::move(grouping.timelines);
    m_places = std::move(grouping.places);
    // Any Grouping built from an earlier known() is refused by take() from now on.
    ++m_revision;
}

// Uses only its arguments, so it can run on another thread; `known` is taken by value so that the
// newly found lengths can be added to it and moved into the result.
LuTripIndex::Grouping LuTripIndex::group(const QStringList &paths, Known known, const Lengths &given)
{
    Grouping grouping;
    QVector<LuTripGrouper::File> files;
    files.reserve(paths.size());
    for (const QString &path : paths) {
        LuTripGrouper::File file;
        file.path = path;
        const auto measured = known.measured.constFind(path);
        if (measured != known.measured.constEnd()) {
            file.seconds = *measured;
        } else {
            auto length = known.lengths.find(path);
            if (length == known.lengths.end()) {
                // A length handed in with the new files is used instead of reading the header, yet
                // it still counts in `reads`.
                const auto at = given.constFind(path);
                length = known.lengths.insert(path, at != given.constEnd() ? *at : LuMediaDuration::seconds(path));
                ++grouping.reads;
            }
            file.seconds = *length;
        }
        files.append(file);
    }
    arrange(grouping, files);
    // The result's lengths hold the old cache plus everything found now, because take() replaces
    // m_lengths wholesale.
    grouping.lengths = std::move(known.lengths);
    grouping.measured = std::move(known.measured);
    return grouping;
}

bool LuTripIndex::take(Grouping grouping, int revision)
{
    // For example, if known() was taken at revision 4 and setLength() has since moved it to 5,
    // take(g, 4) returns false and the index is left as it was.
    if (revision != m_revision)
        return false;
    m_trips = std::move(grouping.trips);
    m_timelines = std::move(grouping.timelines);
    m_places = std::move(grouping.places);
    m_lengths = std::move(grouping.lengths);
    m_measured = std::move(grouping.measured);
    // Reads made off the thread add to this index's own count.
    m_reads += grouping.reads;
    ++m_revision;
    return true;
}

void LuTripIndex::arrange(Grouping &grouping, const QVector<LuTripGrouper::File> &files)
{
    // Places map every non-empty channel file of recording r in trip t to {t, r}; a path listed
    // twice keeps the last place inserted.
    grouping.trips = LuTripGrouper::group(files);
    grouping.timelines.reserve(grouping.trips.size());
    grouping.places.reserve(files.size());
    for (int t = 0; t < grouping.trips.size(); ++t) {
        const LuTrip &trip = grouping.trips.at(t);
        grouping.timelines.append(LuTripTimeline(trip));
        for (int r = 0; r < trip.recordings.size(); ++r)
            for (const QString &file : trip.recordings.at(r).files)
                if (!file.isEmpty())
                    grouping.places.insert(file, Place{t, r});
    }
}

bool LuTripIndex::setLength(const QString &path, double seconds)
{
    // This rejects zero, negative, NaN (every comparison is false) and anything over MaxSeconds,
    // and records nothing in those cases.
    if (!(seconds > 0.0 && seconds <= LuMediaDuration::MaxSeconds))
        return false;
    const auto known = m_lengths.constFind(path);
    // The length the trips were built with is the measured one if present, else the cached header
    // length (which may itself be empty), else none.
    const std::optional<double> before = m_measured.contains(path) ? std::optional<double>(m_measured.value(path))
        : known != m_lengths.constEnd()                         ? *known
                                                                : std::nullopt;
    m_measured.insert(path, seconds);
    // Bumped for every accepted length, even one within the tolerance: for example, a stored 60.0
    // followed by 60.15 returns false, while 60.3 returns true.
    ++m_revision;
    // Headers and players round differently; a frame or two is the same.
    return !before || std::abs(*before - seconds) > 0.2;
}

LuTripIndex::Place LuTripIndex::placeOf(const QString &path) const
{
    // A path in no trip yields the default Place, whose trip is -1 and which is therefore invalid.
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
    // at() clamps the second into the trip, so any finite value lands on some recording.
    const LuTripTimeline::Position at = m_timelines.at(trip).at(tripSecond);
    if (at.recording < 0)
        return target;
    const LuTrip::Recording &recording = m_trips.at(trip).recordings.at(at.recording);
    target.recording = at.recording;
    target.seconds = at.seconds;
    target.path = recording.leadPath();
    if (!likePath.isEmpty()) {
        // Channel 0, channels at or beyond ChannelSlots, and channels this recording lacks all
        // keep the lead path.
        const int channel = LuRecordingName(likePath).channel();
        if (channel > 0 && channel < LuTrip::ChannelSlots && !recording.files[size_t(channel)].isEmpty())
            target.path = recording.files[size_t(channel)];
    }
    return target;
}

LuTripIndex::Target LuTripIndex::nextInTrip(const QString &path) const
{
    const Place place = placeOf(path);
    // An unknown path, or the last recording of its trip, yields an empty Target with recording -1
    // and an empty path.
    if (!place.valid() || place.recording + 1 >= m_trips.at(place.trip).recordings.size())
        return {};
    const double start = m_timelines.at(place.trip).startOf(place.recording + 1);
    Target target = targetAt(place.trip, start, path);
    // Play starts from the beginning of whichever recording at() picked; a zero-length next
    // recording gives way to the one playing from that second.
    target.seconds = 0.0;
    return target;
}
