#pragma once

#include "LuTrip.h"
#include "LuTripGrouper.h"
#include "LuTripTimeline.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// The trips of the recording list, for the window: which trip and
// recording a file belongs to, each trip's time line, and where a second of
// a trip is to be played. Lengths are read once per file and kept across
// rebuilds, so that adding a file to a long list reads one header.
class LuTripIndex
{
public:
    using LengthReader = std::function<std::optional<double>(const QString &)>;

    // By default the lengths come from the containers' headers.
    explicit LuTripIndex(LengthReader reader = {});

    // Groups the files (any order; every channel file of every recording).
    void rebuild(const QStringList &paths);

    struct Place {
        int trip = -1;
        int recording = -1;
        bool valid() const { return trip >= 0; }
    };
    using Lengths = QHash<QString, std::optional<double>>;
    // The same grouping worked out anywhere (a long list, off the window's
    // thread) and taken here: the lengths known so far (lengths()), those
    // given with new files, the others read from the files' headers.
    struct Grouping {
        QVector<LuTrip> trips;
        QVector<LuTripTimeline> timelines;
        QHash<QString, Place> places;
        Lengths lengths; // every length known, those read now included
        QHash<QString, double> measured;
        int reads = 0;
    };
    struct Known {
        Lengths lengths;
        QHash<QString, double> measured;
    };
    Known known() const { return {m_lengths, m_measured}; }
    static Grouping group(const QStringList &paths, Known known, const Lengths &given);
    // False, and nothing taken, when the index changed since known() was
    // asked at `revision`.
    bool take(Grouping grouping, int revision);
    // Changes with every rebuild and every length that matters.
    int revision() const { return m_revision; }
    // A file's length as the player measured it: better than its header's
    // (or the only one, for a file whose header gives none). True when it
    // differs from what the trips were built with: rebuild then.
    bool setLength(const QString &path, double seconds);

    int count() const { return m_trips.size(); }
    const QVector<LuTrip> &trips() const { return m_trips; }
    const LuTrip &trip(int index) const { return m_trips.at(index); }
    const LuTripTimeline &timeline(int index) const { return m_timelines.at(index); }

    // Where a file lies: by any of its channel files.
    Place placeOf(const QString &path) const;

    // A second of the file playing (`path`, any channel) on its trip's time
    // line; negative for a file in no trip.
    double tripSecond(const QString &path, double secondsInFile) const;

    struct Target {
        int recording = -1;
        // The file of the recording in the channel asked for, or its lead.
        QString path;
        double seconds = 0;
    };
    // What to play for a second of a trip, in the channel of `likePath`
    // when the recording has that channel.
    Target targetAt(int trip, double tripSecond, const QString &likePath = QString()) const;
    // The next recording of the same trip after the file's, or none.
    Target nextInTrip(const QString &path) const;

    // Reads made so far (each path at most once), for the benchmarks.
    int lengthReads() const { return m_reads; }

private:
    LengthReader m_reader;
    QHash<QString, std::optional<double>> m_lengths;
    QHash<QString, double> m_measured;
    QVector<LuTrip> m_trips;
    QVector<LuTripTimeline> m_timelines;
    QHash<QString, Place> m_places;
    int m_reads = 0;
    int m_revision = 0;

    static void arrange(Grouping &grouping, const QVector<LuTripGrouper::File> &files);
};
