#pragma once

#include <QDateTime>
#include <QString>

// One fix read from one track line: speeds, course, recorder time,
// WGS-84 and map-datum positions and raw G-sensor counts.
// A plain value: the recording that owns it keeps its samples in a vector.
class LuGPSModel
{
public:
    LuGPSModel() = default;
    // Never fails: fields the line does not supply keep their defaults,
    // and callers judge validity by status() == 'A'. A line whose status is
    // not 'A' or 'V', whose hemispheres are not 'N'/'S' and 'E'/'W' (small
    // letters count as capitals) or whose minutes are 60 or more, or that
    // ends before its position, is no fix: status 'V', no position, 'N' and
    // 'E', its time, speed, course and G values kept. A speed below 0 is 0.
    explicit LuGPSModel(const char *line);
    // The line with its length, as read from a track file: tracks cached by
    // older builds may hold NUL bytes in place of a hemisphere letter (or the
    // status), which would end a C string early and lose the speed, course
    // and G values after it. Such a byte reads as 'N', 'E' (or 'V').
    LuGPSModel(const char *line, int length);

    // Whether the line's position lies where a fix can (LuFixRange). Tracks
    // cached by older builds may hold lines with an infinite latitude; one
    // such line would break the whole route, so readers take no fix from
    // them. A speed or course beyond LuFixRange is read as 0.
    bool inRange() const;
    // The same second without a fix (status 'V', every number 0, the time
    // kept): what a reader keeps in place of a line out of range, so that
    // the later lines stay on their seconds of video.
    LuGPSModel withoutFix() const;

    float speedKnots() const { return m_speedKnots; }
    float speedKmh() const { return m_speedKmh; }
    float speedMph() const { return m_speedMph; }
    float course() const { return m_course; }

    QString timeText() const;
    QDateTime dateTime() const;
    const char *rawTimeText() const { return m_dateTime; }

    // Map datum: BD-09 inside the China region, WGS-84 elsewhere.
    double latitude() const { return m_mapLatitude; }
    double longitude() const { return m_mapLongitude; }
    double wgsLatitude() const { return m_wgsLatitude; }
    double wgsLongitude() const { return m_wgsLongitude; }

    char nsIndicator() const { return m_ns; }
    char ewIndicator() const { return m_ew; }
    char status() const { return m_status; }

    bool gsensorResolution() const { return m_gsensorResolution; }
    void setGsensorResolution(bool fine) { m_gsensorResolution = fine; }
    // G-sensor counts as the line holds them, and the readings in g: 1/256 g
    // a count (LuTrackFix::CountsPerG, every layout's unit), 1/4096 g with
    // the finer resolution of the chunk-record layout.
    int gsensorRawX() const { return m_gx; }
    int gsensorRawY() const { return m_gy; }
    int gsensorRawZ() const { return m_gz; }
    float gsensorX() const { return scaled(m_gx); }
    float gsensorY() const { return scaled(m_gy); }
    float gsensorZ() const { return scaled(m_gz); }

    QString mapPointText() const { return pointText(m_mapLongitude, m_mapLatitude); }
    QString wgsPointText() const { return pointText(m_wgsLongitude, m_wgsLatitude); }

    static QString pointText(double lon, double lat);
    // ddmm.mmmm (or dddmm.mmmm) to decimal degrees.
    static double nmeaToDegrees(double value);

private:
    // The fields of the line into the sample, the position's into
    // `rawLat` and `rawLon`; whether the line held them and both letters.
    bool read(const char *line, double &rawLat, double &rawLon);
    float scaled(int raw) const;

    float m_speedKnots = 0;
    float m_speedKmh = 0;
    float m_speedMph = 0;
    float m_course = 0;
    char m_dateTime[16] = {};
    double m_mapLatitude = 0;
    double m_mapLongitude = 0;
    double m_wgsLatitude = 0;
    double m_wgsLongitude = 0;
    char m_ns = 'N';
    char m_ew = 'E';
    char m_status = 0;
    bool m_gsensorResolution = false;
    int m_gx = 0;
    int m_gy = 0;
    int m_gz = 0;
};
