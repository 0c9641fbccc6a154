/*
 * Lays a trip's recordings end to end on one time line, keeping each recording's begin and length
 * as whole microseconds, so that sums and comparisons are exact. For dated trips it also keeps
 * each recording's start in whole seconds since the epoch, which gapBefore() and clockAt() need.
 * at() maps a trip second to a recording and an offset into it, tripSecond() does the reverse, and
 * clockAt() turns a trip second into the recorder's UTC time.
 */
#include "LuTripTimeline.h"

#include <algorithm>
#include <cmath>

LuTripTimeline::LuTripTimeline(const LuTrip &trip)
{
    QVector<double> lengths;
    QVector<qint64> starts;
    lengths.reserve(trip.recordings.size());
    starts.reserve(trip.recordings.size());
    for (const LuTrip::Recording &r : trip.recordings) {
        lengths.append(r.seconds);
        starts.append(r.start);
    }
    *this = LuTripTimeline(lengths, trip.dated ? starts : QVector<qint64>());
}

LuTripTimeline::LuTripTimeline(const QVector<double> &lengths, const QVector<qint64> &starts)
{
    // Starts are kept only when there is exactly one per length; otherwise none are kept.
    if (starts.size() == lengths.size())
        m_starts = starts;
    m_begins.reserve(lengths.size());
    m_lengths.reserve(lengths.size());
    for (double length : lengths) {
        // Negative and non-finite lengths count as zero.
        const qint64 micros = std::max<qint64>(0, toMicros(length));
        m_begins.append(m_total);
        m_lengths.append(micros);
        m_total += micros;
    }
}

qint64 LuTripTimeline::toMicros(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    // This rounds to the nearest microsecond, so 59.9999996 s becomes 60000000.
    return std::llround(seconds * 1e6);
}

double LuTripTimeline::startOf(int recording) const
{
    return recording >= 0 && recording < count() ? toSeconds(m_begins[recording]) : -1.0;
}

double LuTripTimeline::lengthOf(int recording) const
{
    return recording >= 0 && recording < count() ? toSeconds(m_lengths[recording]) : -1.0;
}

double LuTripTimeline::gapBefore(int recording) const
{
    if (recording <= 0 || recording >= count() || m_starts.isEmpty())
        return 0.0;
    // For example, a previous start of 100 with a 60 s length and a next start of 165 gives 5.0;
    // an overlap gives a negative gap.
    const qint64 previousEnd = m_starts[recording - 1] * 1000000 + m_lengths[recording - 1];
    return toSeconds(m_starts[recording] * 1000000 - previousEnd);
}

LuTripTimeline::Position LuTripTimeline::at(double tripSecond) const
{
    if (m_begins.isEmpty())
        return {};
    // A non-finite second maps to 0, and anything past the end maps to the end.
    const qint64 t = std::clamp<qint64>(std::isfinite(tripSecond) ? toMicros(tripSecond) : 0, 0, m_total);
    // The last recording starting at or before t; recordings of no length
    // at t give way to the one that plays from there.
    int index = int(std::upper_bound(m_begins.cbegin(), m_begins.cend(), t) - m_begins.cbegin()) - 1;
    // For example, with lengths of 10 s and 0 s, t = 10 s first finds recording 1 and then steps
    // back to recording 0 at an offset of 10 s.
    if (t == m_total)
        while (index > 0 && m_lengths[index] == 0)
            --index;
    return {index, toSeconds(t - m_begins[index])};
}

double LuTripTimeline::tripSecond(int recording, double secondsInFile) const
{
    if (recording < 0 || recording >= count())
        return -1.0;
    const qint64 offset =
        std::clamp<qint64>(std::isfinite(secondsInFile) ? toMicros(secondsInFile) : 0, 0, m_lengths[recording]);
    return toSeconds(m_begins[recording] + offset);
}

QDateTime LuTripTimeline::clockAt(double tripSecond) const
{
    if (m_starts.isEmpty())
        return QDateTime();
    const Position p = at(tripSecond);
    if (p.recording < 0)
        return QDateTime();
    const qint64 micros = m_starts[p.recording] * 1000000 + toMicros(p.seconds);
    // Sub-millisecond parts are truncated.
    return QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::UTC);
}
