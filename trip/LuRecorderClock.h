#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A camera's clock: the local time without zone that its file names (and
// often its track) carry, how far that is from UTC, and the user's own
// correction of it.
//
// The correction (seconds, per camera) is added to everything the
// recorder's clock says: an hour after a daylight-saving change the camera
// missed, a year for a camera that lost its date. GPS times are UTC already
// and are never corrected.
//
// The offset from UTC is derived from the recording's stamp and the first
// GPS fix of the trip (the receiver's UTC): the corrected recorder time at
// that fix minus its UTC, rounded to the quarter hour, since every zone in
// use is a whole number of quarter hours from UTC (+8, -2, -3:30, +5:45).
// What rounding takes off is the recorder's drift. A difference beyond the
// zones (UTC-12 to UTC+14) is a wrong clock, not a zone: no offset then,
// until a correction brings the clock back.
//
// Without a GPS fix, the movie's creation time can tell: cameras write it
// from the same clock either as local time (then it matches the stamp and
// says nothing) or as UTC (then it lies a whole number of quarter hours off
// the stamp, and that is the offset). With a fix, the creation time's form
// is only reported.
class LuRecorderClock
{
public:
    static constexpr int QuarterHour = 15 * 60;
    static constexpr int EastmostZone = 14 * 3600;
    static constexpr int WestmostZone = -12 * 3600;
    // How far a creation time may lie from its mark: cameras stamp the name
    // and write the header a moment apart, some at the file's close.
    static constexpr int CreationSlack = 5 * 60;

    enum CreationForm { CreationUnknown, CreationLocal, CreationUtc };

    struct Evidence {
        QDateTime recorderStart; // the recording's stamp (zone-less)
        QDateTime creation; // "mvhd" creation time as written (zone-less); invalid when absent
        QDateTime gpsUtc; // the first fix's time; invalid without a fix
        double fixSecond = 0; // that fix's position in the recording
    };

    explicit LuRecorderClock(qint64 correctionSeconds = 0);
    static LuRecorderClock derive(const Evidence &evidence, qint64 correctionSeconds = 0);
    // The movie's creation time ("mvhd") as the camera wrote it, zone-less;
    // invalid when the file has none (or 0).
    static QDateTime creationTime(const QString &path);

    qint64 correction() const { return m_correction; }
    // Local time minus UTC, in seconds; none when not known.
    std::optional<int> utcOffset() const { return m_offset; }
    // Seconds the corrected clock runs ahead of the zone's time (from the fix).
    double drift() const { return m_drift; }
    CreationForm creationForm() const { return m_creationForm; }

    // The recorder's time corrected (still zone-less).
    QDateTime local(const QDateTime &recorderTime) const;
    // The recorder's time as UTC; invalid when the offset is not known.
    QDateTime utc(const QDateTime &recorderTime) const;
    // A UTC time as the recorder's local time; invalid when not known.
    QDateTime localFromUtc(const QDateTime &utcTime) const;

    // "08:15:02 (UTC+8)": the corrected local time, with the offset when known.
    QString format(const QDateTime &recorderTime, const QString &pattern = QStringLiteral("HH:mm:ss")) const;
    // "UTC+8", "UTC-3:30", "UTC+5:45", "UTC".
    static QString offsetText(int seconds);

private:
    qint64 m_correction = 0;
    std::optional<int> m_offset;
    double m_drift = 0;
    CreationForm m_creationForm = CreationUnknown;
};
