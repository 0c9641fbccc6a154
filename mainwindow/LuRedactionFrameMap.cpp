#include "LuRedactionFrameMap.h"

#include <QtGlobal>

#include <cmath>

LuRedactionFrameMap::LuRedactionFrameMap(const QVector<Segment> &segments, double rate)
    : m_segments(segments)
    , m_rate(rate)
{
}

double LuRedactionFrameMap::timelineSecond(double tripSecond) const
{
    if (m_segments.isEmpty())
        return tripSecond;
    // The last recording begun by then; before the first, the first's.
    const Segment *at = &m_segments.first();
    for (const Segment &s : m_segments)
        if (s.tripStart <= tripSecond + 1e-9)
            at = &s;
    return at->timelineStart + (tripSecond - at->tripStart);
}

double LuRedactionFrameMap::tripSecond(double timelineSecond) const
{
    if (m_segments.isEmpty())
        return timelineSecond;
    const Segment *at = &m_segments.first();
    for (const Segment &s : m_segments)
        if (s.timelineStart <= timelineSecond + 1e-9)
            at = &s;
    // A pause the trip closes has no trip second of its own: its frames
    // show at the end of the recording before.
    const double into = qMin(timelineSecond - at->timelineStart, at->length > 0 ? at->length : 1e300);
    return at->tripStart + into;
}

int LuRedactionFrameMap::frameAt(double tripSecond) const
{
    if (m_rate <= 0)
        return 0;
    // A picture's time read back may fall a hair short of it.
    return int(std::floor(timelineSecond(tripSecond) * m_rate + 1e-3));
}

double LuRedactionFrameMap::tripSecondOf(int frame) const
{
    if (m_rate <= 0)
        return 0;
    // The picture's own time: an exact seek there shows it, and it is the
    // picture the video to send takes for that frame (the last due by then).
    return tripSecond(frame / m_rate);
}
