/*
 * Models a camera clock. derive fills in the UTC offset, drift and creation-time form from one
 * recording's Evidence. A GPS fix gives the offset from the corrected stamp; without one, a
 * creation time lying whole quarter hours off the stamp gives it. The conversions then use only
 * m_correction and m_offset, and those that need the offset return an invalid time while it is
 * unknown. Zone-less times are carried in QDateTime values with the UTC spec, so the host's zone
 * never shifts them.
 */
#include "LuRecorderClock.h"

#include "LuMediaTrack.h"
#include "LuTripLog.h"
#include "LuVideoFile.h"

#include <QFile>

#include <cmath>

namespace {
// Zone-less times compare as the clock reads them, whatever Qt::TimeSpec they carry.
qint64 clockMsecs(const QDateTime &t)
{
    // setTimeSpec keeps the date and time fields and changes only how they are read, so a
    // LocalTime value gives the same milliseconds as its UTC twin.
    QDateTime asRead = t;
    asRead.setTimeSpec(Qt::UTC);
    return asRead.toMSecsSinceEpoch();
}

std::optional<int> quarterHours(double seconds)
{
    // Rounds to the nearest quarter hour: 28790 s / 900 = 31.99, which becomes 32 × 900 = 28800.
    // Anything outside -43200 to 50400 gives no offset.
    const int rounded = int(std::lround(seconds / LuRecorderClock::QuarterHour)) * LuRecorderClock::QuarterHour;
    if (rounded < LuRecorderClock::WestmostZone || rounded > LuRecorderClock::EastmostZone)
        return std::nullopt;
    return rounded;
}
}

LuRecorderClock::LuRecorderClock(qint64 correctionSeconds)
    : m_correction(correctionSeconds)
{
}

LuRecorderClock LuRecorderClock::derive(const Evidence &e, qint64 correctionSeconds)
{
    LuRecorderClock clock(correctionSeconds);
    if (!e.recorderStart.isValid())
        return clock;
    // The corrected stamp, in milliseconds.
    const qint64 start = clockMsecs(e.recorderStart) + correctionSeconds * 1000;
    // The creation time comes from the same clock, so the correction moves
    // both alike and their difference is the recorder's own.
    const std::optional<double> creationLag =
        e.creation.isValid() ? std::optional<double>((clockMsecs(e.creation) - clockMsecs(e.recorderStart)) / 1000.0)
                             : std::nullopt;

    if (e.gpsUtc.isValid()) {
        // The stamp marks the recording's start and the fix lies fixSecond into it, so stamp +
        // fixSecond - fix UTC is how far the clock runs ahead. Stamp 20:34:56, fix UTC 12:34:59 at
        // 3 s: 28797 + 3 = 28800.
        const double ahead = (start - clockMsecs(e.gpsUtc)) / 1000.0 + e.fixSecond;
        clock.m_offset = quarterHours(ahead);
        if (!clock.m_offset) {
            qCWarning(lcTrip) << "LuRecorderClock: the recorder's clock is" << ahead
                              << "s from UTC, more than any zone: a wrong date or time?";
            return clock;
        }
        // What rounding removed: ahead 28810 gives an offset of 28800 and a drift of 10 s.
        clock.m_drift = ahead - *clock.m_offset;
        // With a fix, the creation form is only recorded: local when the creation time lies within
        // the slack of the stamp, UTC when its lag is about minus the offset.
        if (creationLag && std::fabs(*creationLag) <= CreationSlack)
            clock.m_creationForm = CreationLocal;
        else if (creationLag && std::fabs(*creationLag + *clock.m_offset) <= CreationSlack)
            clock.m_creationForm = CreationUtc;
        return clock;
    }

    // A UTC creation time lies one offset behind the stamp, so minus the lag rounded gives the
    // offset. A lag of -28750 gives 28750, rounded to 28800, 50 s off, within the slack: an offset
    // of +8 h.
    if (creationLag) {
        if (std::fabs(*creationLag) <= CreationSlack) {
            clock.m_creationForm = CreationLocal;
        } else if (const std::optional<int> offset = quarterHours(-*creationLag)) {
            if (std::fabs(-*creationLag - *offset) <= CreationSlack) {
                clock.m_creationForm = CreationUtc;
                clock.m_offset = offset;
            }
        }
    }
    return clock;
}

QDateTime LuRecorderClock::creationTime(const QString &path)
{
    const LuVideoFile file(QFile::encodeName(path).constData());
    qint64 seconds = 0;
    if (!file.isOpen() || !LuMediaTrack::creationTime(file, seconds))
        return QDateTime();
    // Zone-less as written in the header, carried with the UTC spec like the other recorder times.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QDateTime LuRecorderClock::local(const QDateTime &recorderTime) const
{
    if (!recorderTime.isValid())
        return QDateTime();
    // Only the correction is applied; the result is still the recorder's local wall time.
    return QDateTime::fromMSecsSinceEpoch(clockMsecs(recorderTime) + m_correction * 1000, Qt::UTC);
}

QDateTime LuRecorderClock::utc(const QDateTime &recorderTime) const
{
    if (!m_offset || !recorderTime.isValid())
        return QDateTime();
    // Local 20:00 with an offset of 28800 gives 12:00 UTC.
    return local(recorderTime).addSecs(-*m_offset);
}

QDateTime LuRecorderClock::localFromUtc(const QDateTime &utcTime) const
{
    if (!m_offset || !utcTime.isValid())
        return QDateTime();
    // The inverse of utc without the correction: GPS times are already true UTC.
    return QDateTime::fromMSecsSinceEpoch(utcTime.toMSecsSinceEpoch() + qint64(*m_offset) * 1000, Qt::UTC);
}

QString LuRecorderClock::format(const QDateTime &recorderTime, const QString &pattern) const
{
    const QDateTime t = local(recorderTime);
    if (!t.isValid())
        return QString();
    QString text = t.toString(pattern);
    // The offset is appended only when known, so the same pattern prints a bare time before the
    // offset is derived.
    if (m_offset)
        text += QStringLiteral(" (%1)").arg(offsetText(*m_offset));
    return text;
}

QString LuRecorderClock::offsetText(int seconds)
{
    if (seconds == 0)
        return QStringLiteral("UTC");
    const int magnitude = std::abs(seconds);
    // Hours come from the magnitude and the sign is added separately: -12600 gives "UTC-3", then
    // 30 minutes make "UTC-3:30".
    QString text = QStringLiteral("UTC%1%2").arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+')).arg(magnitude / 3600);
    const int minutes = magnitude % 3600 / 60;
    if (minutes)
        text += QStringLiteral(":%1").arg(minutes, 2, 10, QLatin1Char('0'));
    return text;
}
