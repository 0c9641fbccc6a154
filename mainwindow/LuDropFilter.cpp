#include "LuDropFilter.h"

#include "LuTrackProbe.h"

#include <QFileInfo>

#include <QMimeData>
#include <QUrl>

bool LuDropFilter::isSupportedPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The first characters are a drive or the root folder, never the name.
    const QString rest = path.mid(4);
    for (const char *extension : {".mp4", ".mov", ".ts"})
        if (rest.contains(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList LuDropFilter::supportedPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list")))
        return paths;
    for (const QUrl &url : data->urls()) {
        const QString path = url.toLocalFile();
        if (isSupportedPath(path))
            paths << path;
    }
    return paths;
}

QStringList LuDropFilter::localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list")))
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

LuDropFilter::Verdict LuDropFilter::classify(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Missing;
    if (!info.isFile())
        return NotARecording;
    if (isSupportedPath(path))
        return Recording;
    // Named otherwise (".avi", no suffix, a renamed copy): what it holds.
    return LuTrackProbe::checkContainer(path) == LuTrackStatus::NoReason ? Recording : NotARecording;
}

LuDropFilter::Sorted LuDropFilter::sort(const QStringList &paths)
{
    Sorted sorted;
    for (const QString &path : paths) {
        const Verdict verdict = classify(path);
        if (verdict == Recording)
            sorted.recordings << QFileInfo(path).absoluteFilePath();
        else
            sorted.leftOut.append({path, verdict});
    }
    return sorted;
}
