/*
 * Builds a trip's export route out of recordings' track data. Each addSegment call turns either
 * raw text lines or parsed samples into one segment holding only the valid fixes, each timed as
 * UTC with its course brought into [0, 360). sortByTime then reorders the whole segments by the
 * time of each one's first timed point, and pointCount totals the points over all segments.
 */
#include "LuTripTrack.h"

#include "LuGPSModel.h"

#include <algorithm>
#include <cmath>

namespace {
// Courses lie in [0, 360) in every format written from here.
double courseInCircle(float course)
{
    // fmod keeps the sign of its argument, so -90 stays -90 here and is lifted to 270 below, while
    // 450 becomes 90.
    double c = std::fmod(double(course), 360.0);
    if (c < 0)
        c += 360.0;
    // A course a hair below zero, such as -1e-14, plus 360 rounds to exactly 360.0 in double;
    // folding that to 0 keeps the result strictly below 360.
    return c >= 360.0 ? 0.0 : c;
}

// Leading points whose record carries no date are skipped; a segment with no timed point at all
// gives an invalid QDateTime.
QDateTime firstTime(const LuTripTrack::Segment &s)
{
    for (const LuTripTrack::Point &p : s.points)
        if (p.time.isValid())
            return p.time;
    return QDateTime();
}
}

void LuTripTrack::addSegment(const QString &name, const QByteArray &trackText)
{
    QVector<LuGPSModel> samples;
    // Empty lines, such as the one after a trailing newline, are skipped rather than parsed as a
    // sample.
    for (const QByteArray &line : trackText.split('\n'))
        if (!line.isEmpty())
            samples.append(LuGPSModel(line.constData(), line.size()));
    addSegment(name, samples);
}

void LuTripTrack::addSegment(const QString &name, const QVector<LuGPSModel> &samples)
{
    Segment segment;
    segment.name = name;
    for (const LuGPSModel &sample : samples) {
        // A position off the globe is no fix (and no valid point anywhere).
        if (sample.status() != 'A' || !sample.inRange())
            continue;
        QDateTime time = sample.dateTime();
        // Only the time spec is relabelled, so the fields of the record's time are kept as they
        // are rather than shifted by a local offset.
        time.setTimeSpec(Qt::UTC);
        segment.points.append({sample.wgsLatitude(), sample.wgsLongitude(), time, double(sample.speedKnots()),
                               courseInCircle(sample.course())});
    }
    // The segment is appended even when no sample passes, so each call adds exactly one segment.
    m_segments.append(segment);
}

void LuTripTrack::sortByTime()
{
    QVector<QDateTime> firsts;
    for (const Segment &s : m_segments)
        firsts.append(firstTime(s));
    QVector<int> order(m_segments.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Timed segments come first in ascending order, and untimed ones after them; stable_sort keeps
    // ties and the untimed ones in their former order. For example, firsts [invalid, 10:00, 09:00]
    // give the order [2, 1, 0].
    std::stable_sort(order.begin(), order.end(), [&firsts](int a, int b) {
        if (!firsts[b].isValid())
            return firsts[a].isValid();
        return firsts[a].isValid() && firsts[a] < firsts[b];
    });
    QVector<Segment> sorted;
    for (int i : order)
        sorted.append(m_segments[i]);
    m_segments = sorted;
}

int LuTripTrack::pointCount() const
{
    int n = 0;
    for (const Segment &s : m_segments)
        n += s.points.size();
    return n;
}
