#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

// Lays every channel's recordings on one timeline, in seconds from the start
// of the earliest recording, and finds the part of each recording a range
// of that timeline covers.
//
// A channel's first file starts where its name's time stamp puts it against
// the earliest stamp of all channels (0 without stamps). Each later file
// follows the one before it end to end, as the recorder wrote them without
// a pause; only when its own stamp lies more than JoinTolerance seconds away
// from there (the recorder stopped in between) does the stamp place it.
// Stamps count whole seconds, so within that tolerance the end of the file
// before is the better clock.
class LuExportPlan
{
public:
    static constexpr double JoinTolerance = 2.0;

    struct File {
        QString path;
        double duration = 0; // seconds; 0 when the file cannot be read
        bool readable = true;
        QDateTime stamp; // from the name; invalid without one
    };
    struct Piece {
        int file = 0; // index in the channel's files
        double from = 0; // seconds from the file's start
        double to = -1; // < 0: to the end of the file
        bool damaged = false; // the file cannot be read: recorded, not cut
    };

    // Start of each file on the timeline, one list per channel.
    static QVector<QVector<double>> place(const QVector<QVector<File>> &channels);
    // The pieces of one channel that [from, to) of the timeline covers, in
    // order. An unreadable file covers the time up to the next file's start
    // (to the end of the timeline when it is the last: the file a power cut
    // left unfinished).
    static QVector<Piece> pieces(const QVector<File> &files, const QVector<double> &starts, double from, double to);
    // Where the last readable file of any channel ends on the timeline; 0
    // when none can be read.
    static double end(const QVector<QVector<File>> &channels, const QVector<QVector<double>> &starts);
    // The range as the recorder's clock tells it, for the track's name a
    // person reads in a map program: "20261212_101506–101525", the day
    // repeated when the range ends on another. `clockStart` is the
    // recorder's local time at the timeline's 0; without it, the seconds.
    static QString rangeName(const QDateTime &clockStart, double from, double to);
};
