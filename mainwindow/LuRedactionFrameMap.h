#pragma once

#include <QVector>

// Between the second of the trip the window plays and the frames of the
// video to send: the trip closes short pauses between recordings, the
// video's timeline keeps them, so each recording has a start in both; frame
// n lies at n / rate seconds of the video's timeline.
class LuRedactionFrameMap
{
public:
    struct Segment {
        double tripStart = 0;
        double timelineStart = 0;
        double length = 0;
    };

    LuRedactionFrameMap() = default;
    LuRedactionFrameMap(const QVector<Segment> &segments, double rate);

    bool isValid() const { return !m_segments.isEmpty() && m_rate > 0; }
    double rate() const { return m_rate; }
    double timelineSecond(double tripSecond) const;
    double tripSecond(double timelineSecond) const;
    // The frame shown at a trip second: the picture due last by then.
    int frameAt(double tripSecond) const;
    // Where to seek to show `frame`.
    double tripSecondOf(int frame) const;

private:
    QVector<Segment> m_segments; // in order of both starts
    double m_rate = 0;
};
