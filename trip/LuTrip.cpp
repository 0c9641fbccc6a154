/*
 * Derives a trip's span, channel set and count of assumed lengths from its recordings, using the
 * first and last recording as the trip's bounds, and names the channels.
 */
#include "LuTrip.h"

QDateTime LuTrip::startTime() const
{
    return recordings.isEmpty() ? QDateTime() : recordings.first().startTime();
}

QDateTime LuTrip::endTime() const
{
    return recordings.isEmpty() ? QDateTime()
                                : QDateTime::fromMSecsSinceEpoch(recordings.last().endMsecs(), Qt::UTC);
}

double LuTrip::seconds() const
{
    // The last end minus the first start, in milliseconds, then turned into seconds: a first start
    // of 100 s and a last end of 220500 ms give 120.5.
    return recordings.isEmpty() ? 0.0 : (recordings.last().endMsecs() - recordings.first().start * 1000) / 1000.0;
}

int LuTrip::channelMask() const
{
    int mask = 0;
    for (const Recording &r : recordings)
        for (int c = 0; c < ChannelSlots; ++c)
            if (!r.files[size_t(c)].isEmpty())
                mask |= 1 << c;
    return mask;
}

int LuTrip::assumedLengths() const
{
    int n = 0;
    for (const Recording &r : recordings)
        n += r.lengthAssumed ? 1 : 0;
    return n;
}

QString LuTrip::channelName(int channel)
{
    switch (channel) {
    case Front:
        return QStringLiteral("front");
    case Rear:
        return QStringLiteral("rear");
    case Interior:
        return QStringLiteral("interior");
    // Unmarked, and any value outside the enum, name a single-channel file.
    default:
        return QStringLiteral("single");
    }
}
