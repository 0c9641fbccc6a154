/*
 * Reads the recorder's stamp from a channel file's name through LuRecordingName, and from those
 * stamps derives a recording's key and the start offset between two channels.
 */
#include "LuChannelStart.h"

#include "LuRecordingName.h"

#include <QStringList>

QDateTime LuChannelStart::stampOf(const QString &fileName)
{
    return LuRecordingName(fileName).stamp();
}

QString LuChannelStart::recordingKey(const QStringList &channelPaths)
{
    QString key;
    // Keeps the least non-empty path, so the key is the same whichever channel leads.
    for (const QString &path : channelPaths)
        if (!path.isEmpty() && (key.isEmpty() || path < key))
            key = path;
    return key;
}

double LuChannelStart::offsetBetween(const QString &leadName, const QString &sideName)
{
    const LuRecordingName lead(leadName);
    const LuRecordingName side(sideName);
    if (!lead.hasStamp() || !side.hasStamp())
        return 0.0;
    return double(side.stampSeconds() - lead.stampSeconds());
}
