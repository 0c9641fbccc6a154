#pragma once

#include <QByteArray>

class LuRecorderClock;
class LuTripTrack;

// A trip's route as a table for spreadsheets: a header line, then one row
// per fix in the trip's order:
//
//   time_local,time_utc,latitude,longitude,speed_kmh,course,recording
//   2021-06-11T20:34:56+08:00,2021-06-11T12:34:56Z,39.96872400,116.39094600,55.56,90.50,2021_0611_203456_001A.MP4
//
// The local time is the recorder's zone applied to the fix's UTC time (ISO
// 8601 with its offset); empty while the zone is not known (and so is the
// UTC time of a record without a date). Numbers always use a decimal
// point; a file name holding a comma or a quote is quoted (RFC 4180).
class LuCsvWriter
{
public:
    static QByteArray document(const LuTripTrack &track, const LuRecorderClock &clock);
};
