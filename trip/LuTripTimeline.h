#pragma once

#include "LuTrip.h"

#include <QDateTime>
#include <QVector>

// A trip's recordings on one time line, as the player plays them one after
// the other: trip second <-> (recording, position in its file).
//
// Gaps between recordings (up to LuTripGrouper::MaxGapSeconds) are closed:
// the player goes from the end of one file straight to the start of the
// next, so the trip's seconds are playing seconds and a slider over the
// trip has no dead stretch. The recorder's clock still knows the gap:
// clockAt() gives a recording's own stamp plus the position in it.
//
// Boundaries are exact: positions are kept in whole microseconds, the end
// of one recording is the start of the next, and a trip second that falls
// on a boundary belongs to the recording that starts there (only the trip's
// very end belongs to the last recording, at its end).
class LuTripTimeline
{
public:
    struct Position {
        int recording = -1; // -1 for an empty trip
        double seconds = 0; // in the recording's lead file
    };

    LuTripTimeline() = default;
    explicit LuTripTimeline(const LuTrip &trip);
    // Lengths in seconds, and optionally the recorder's start of each
    // (seconds since 1970, zone-less); negative lengths count as 0.
    explicit LuTripTimeline(const QVector<double> &lengths, const QVector<qint64> &starts = {});

    int count() const { return m_begins.size(); }
    double seconds() const { return toSeconds(m_total); }
    double startOf(int recording) const;
    double lengthOf(int recording) const;
    // The recorder's time the timeline closes before the recording (0 for
    // the first, negative where the files overlap).
    double gapBefore(int recording) const;

    // Clamped into [0, seconds()].
    Position at(double tripSecond) const;
    // The position clamped into the recording; -1 for a recording that is
    // not there.
    double tripSecond(int recording, double secondsInFile) const;
    // The recorder's clock at a trip second (invalid without starts).
    QDateTime clockAt(double tripSecond) const;

private:
    static qint64 toMicros(double seconds);
    static double toSeconds(qint64 micros) { return double(micros) / 1e6; }

    QVector<qint64> m_begins; // microseconds from the trip's start
    QVector<qint64> m_lengths;
    QVector<qint64> m_starts; // recorder's clock, seconds since 1970
    qint64 m_total = 0;
};
