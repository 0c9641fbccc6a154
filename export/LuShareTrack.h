#pragma once

#include "LuGPSModel.h"
#include "LuRecorderClock.h"

#include <QDateTime>
#include <QPointF>
#include <QVector>

// The track of a shared video's range as its overlay reads it: the lead
// channel's files on the video's timeline, each with its samples (one a
// second, from its first picture) and the recorder's stamp of its start.
// Values at a picture's time are taken as the dashboard takes them
// (LuSampleTime): speed, place and heading between the two fixes around the
// picture, G from the sample nearest to it. A picture whose nearest sample
// has no fix has no speed, place or heading: never a made-up or stale one.
class LuShareTrack
{
public:
    struct Values {
        bool sample = false; // a sample stands for the picture
        bool fix = false; // that sample has a fix
        double speedKmh = 0;
        double latitude = 0; // WGS-84
        double longitude = 0;
        double heading = 0; // degrees clockwise from north
        double gX = 0, gY = 0, gZ = 0;
        // The recorder's clock at the picture (corrected, zone-less); invalid
        // when the file has no stamp.
        QDateTime recorderTime;
    };

    // A file whose first picture is shown at `start` (seconds on the
    // video's timeline), `duration` seconds long.
    void addFile(double start, double duration, const QVector<LuGPSModel> &samples, const QDateTime &recorderStart);
    void setClock(const LuRecorderClock &clock) { m_clock = clock; }
    const LuRecorderClock &clock() const { return m_clock; }

    Values at(double seconds) const;
    // Whether any sample within the range has a fix.
    bool hasFix(double from, double to) const;
    // The fixes of the range in order, as (longitude, latitude).
    QVector<QPointF> route(double from, double to) const;
    // (x, y) of the G samples from `seconds` back over `span` seconds, the
    // oldest first.
    QVector<QPointF> gTrail(double seconds, double span) const;

private:
    struct File {
        double start = 0;
        double duration = 0;
        QVector<LuGPSModel> samples;
        QDateTime recorderStart;
    };
    const File *fileAt(double seconds) const;

    QVector<File> m_files;
    LuRecorderClock m_clock;
};
