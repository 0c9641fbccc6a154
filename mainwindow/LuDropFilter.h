#pragma once

#include <QStringList>

class QMimeData;

// Which dragged or named files the player takes: recordings by their
// extension (.mp4, .mov, .ts in any letter case).
class LuDropFilter
{
public:
    static bool isSupportedPath(const QString &path);
    // The local paths of the drag's URLs that name supported files, in order.
    static QStringList supportedPaths(const QMimeData *data);
};
