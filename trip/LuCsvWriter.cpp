/*
 * Builds the spreadsheet text of a trip: a fixed header, then one row per point of every segment
 * in order. Each row holds the local and UTC time, the position, speed and course, and the
 * segment's name. The local time depends on the recorder clock knowing its UTC offset; without one
 * that column stays empty.
 */
#include "LuCsvWriter.h"

#include "LuRecorderClock.h"
#include "LuTripTrack.h"

#include <cstdlib>

namespace {
// Quoted only when the UTF-8 text holds a comma, a quote or a line break, with inner quotes
// doubled: a"b becomes "a""b".
QByteArray field(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        bytes = '"' + bytes.replace('"', "\"\"") + '"';
    return bytes;
}

QByteArray localText(const LuRecorderClock &clock, const QDateTime &utc)
{
    const QDateTime local = clock.localFromUtc(utc);
    // An unknown offset makes localFromUtc invalid, so this return also keeps the dereference
    // below from running without an offset.
    if (!local.isValid())
        return QByteArray();
    const int offset = *clock.utcOffset();
    // For an offset of 28800 s the minutes are 480, giving "+08:00"; for -12600 s they are 210,
    // giving "-03:30".
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
           + QStringLiteral("%1%2:%3")
                 .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                 .toLatin1();
}
}

QByteArray LuCsvWriter::document(const LuTripTrack &track, const LuRecorderClock &clock)
{
    QByteArray out = "time_local,time_utc,latitude,longitude,speed_kmh,course,recording\n";
    for (const LuTripTrack::Segment &segment : track.segments()) {
        // Quoted once per segment and reused on each of its rows.
        const QByteArray recording = field(segment.name);
        for (const LuTripTrack::Point &p : segment.points) {
            out += localText(clock, p.time) + ',';
            // A point without a time leaves time_utc empty, but the commas still keep every column
            // in place.
            if (p.time.isValid())
                out += LuTripTrack::utcText(p.time).toLatin1();
            out += ',' + QByteArray::number(p.latitude, 'f', 8) + ',' + QByteArray::number(p.longitude, 'f', 8) + ','
                   + QByteArray::number(p.speedKnots * LuTripTrack::KmhPerKnot, 'f', 2) + ','
                   + QByteArray::number(p.course, 'f', 2) + ',' + recording + '\n';
        }
    }
    return out;
}
