#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

// Builds one GPX 1.1 document from track files: one track per video, one
// point per fix with status 'A', WGS-84 decimal degrees, the recorder's time
// as UTC, and speed (m/s) and course (degrees) in the widely used
// TrackPointExtension v2.
class LuGpxWriter
{
public:
    static constexpr double MetresPerSecondPerKnot = 1852.0 / 3600.0;

    // Adds a track named `name` from the text of a track file.
    void addTrack(const QString &name, const QByteArray &trackText);
    int trackCount() const { return m_tracks.size(); }
    int pointCount() const;
    QByteArray document() const;

private:
    struct Point {
        double latitude;
        double longitude;
        QDateTime time; // invalid when the record's time is not a date
        double speed; // m/s
        double course;
    };
    struct Track {
        QString name;
        QVector<Point> points;
    };
    QVector<Track> m_tracks;
};
