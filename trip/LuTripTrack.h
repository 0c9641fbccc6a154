#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

class LuGPSModel;

// A trip's route for export: one segment per recording, each the position
// fixes of that recording's track (status 'A', on the globe), in WGS-84.
// A point's time is the time its record carries, taken as UTC: receivers
// give UTC (LuRecorderClock relates it to the recorder's local clock).
class LuTripTrack
{
public:
    static constexpr double KmhPerKnot = 1.852;

    struct Point {
        double latitude;
        double longitude;
        QDateTime time; // UTC; invalid when the record's time is not a date
        double speedKnots;
        double course; // degrees in [0, 360)
    };
    struct Segment {
        QString name; // the recording's file name
        QVector<Point> points;
    };

    // The fixes of a track file's text (LuTrackLine lines) as one segment.
    void addSegment(const QString &name, const QByteArray &trackText);
    void addSegment(const QString &name, const QVector<LuGPSModel> &samples);
    // Segments by the time of their first point (stable); those without
    // any time keep their order after the others.
    void sortByTime();

    const QVector<Segment> &segments() const { return m_segments; }
    // "2021-06-11T12:34:56Z", as every export writes a UTC time.
    static QString utcText(const QDateTime &utc) { return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")); }
    int pointCount() const;

private:
    QVector<Segment> m_segments;
};
