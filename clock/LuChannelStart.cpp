#include "LuChannelStart.h"

#include <QStringList>

namespace {
const QString kStampFormat = QStringLiteral("yyyy_MMdd_HHmmss_");
}

QDateTime LuChannelStart::stampOf(const QString &fileName)
{
    // The stamp and a sequence number with the channel marker, four parts;
    // or the date, the time and the channel marker, three.
    const QStringList parts = fileName.split(QLatin1Char('_'));
    QDateTime stamp;
    if (parts.size() == 4) {
        const QString head = fileName.left(fileName.size() - parts.last().size());
        stamp = QDateTime::fromString(head, kStampFormat);
    } else if (parts.size() == 3 && parts[0].size() == 8 && parts[1].size() == 6) {
        stamp = QDateTime::fromString(parts[0] + parts[1], QStringLiteral("yyyyMMddHHmmss"));
    }
    if (!stamp.isValid())
        return {};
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
