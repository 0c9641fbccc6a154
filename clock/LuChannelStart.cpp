#include "LuChannelStart.h"

#include <QStringList>

namespace {
const QString kStampFormat = QStringLiteral("yyyy_MMdd_HHmmss_");
}

QDateTime LuChannelStart::stampOf(const QString &fileName)
{
    // The stamp and a sequence number with the channel marker, four parts.
    const QStringList parts = fileName.split(QLatin1Char('_'));
    if (parts.size() != 4)
        return {};
    const QString head = fileName.left(fileName.size() - parts.last().size());
    QDateTime stamp = QDateTime::fromString(head, kStampFormat);
    // A recorder's clock has no zone: counted as UTC, differences stay exact
    // across a daylight-saving change of the desktop.
    stamp.setTimeSpec(Qt::UTC);
    return stamp;
}

QString LuChannelStart::recordingKey(const QStringList &channelPaths)
{
    QString key;
    for (const QString &path : channelPaths)
        if (!path.isEmpty() && (key.isEmpty() || path < key))
            key = path;
    return key;
}

double LuChannelStart::offsetBetween(const QString &leadName, const QString &sideName)
{
    const QDateTime lead = stampOf(leadName);
    const QDateTime side = stampOf(sideName);
    if (!lead.isValid() || !side.isValid())
        return 0.0;
    return lead.msecsTo(side) / 1000.0;
}
