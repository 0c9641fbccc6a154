#pragma once

#include <QDateTime>
#include <QString>

// When a channel file started, as its recorder stamped it in the name
// (2024_0131_101502_001A.MP4), and how far apart two channels of one
// moment started.
class LuChannelStart
{
public:
    // The stamp of a time-stamped name, on the recorder's zone-less clock
    // (UTC, see LuRecordingName); invalid for other names.
    static QDateTime stampOf(const QString &fileName);
    // Seconds from the lead file's start to the side file's start; 0 when
    // either name carries no stamp.
    static double offsetBetween(const QString &leadName, const QString &sideName);
    // What a recording is known by, whichever of its channel files leads:
    // the first of their paths in order.
    static QString recordingKey(const QStringList &channelPaths);
};
