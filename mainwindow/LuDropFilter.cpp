#include "LuDropFilter.h"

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
