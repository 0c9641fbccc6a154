/*
 * Sorts paths into recordings and what is left out, with a reason. Drops are judged by name
 * (isSupportedPath), while sort walks folders through LuRecordingFolder and classifies single
 * paths by existence, file type and LuRecordingFolder::isRecording. Drag data is read only from
 * its URI list.
 */
#include "LuDropFilter.h"

#include "LuRecordingFolder.h"

#include <QFileInfo>

#include <QMimeData>
#include <QUrl>

bool LuDropFilter::isSupportedPath(const QString &path)
{
    return LuRecordingFolder::hasRecordingName(path);
}

QStringList LuDropFilter::supportedPaths(const QMimeData *data)
{
    QStringList paths;
    // Null data or no URI list gives an empty list.
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list")))
        return paths;
    for (const QUrl &url : data->urls()) {
        // toLocalFile gives an empty path for a URL that is not local.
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
    return LuRecordingFolder::isRecording(path) ? Recording : NotARecording;
}

LuDropFilter::Sorted LuDropFilter::sort(const QStringList &paths)
{
    Sorted sorted;
    for (const QString &path : paths) {
        // A folder (a camera's card, a copy of it) gives what lies under it;
        // one with nothing of use is left out as a whole.
        if (QFileInfo(path).isDir()) {
            const LuRecordingFolder::Walk walk = LuRecordingFolder::walk(path);
            sorted.recordings << walk.recordings;
            for (const QString &other : walk.others)
                sorted.leftOut.append({other, NotARecording});
            for (const QString &folder : walk.exports)
                sorted.leftOut.append({folder, EvidenceExport});
            // A folder that yields nothing of any kind falls through and is classified itself,
            // which lists it as NotARecording.
            if (!walk.recordings.isEmpty() || !walk.others.isEmpty() || !walk.exports.isEmpty())
                continue;
        }
        const Verdict verdict = classify(path);
        // Recordings are stored absolute, so a file named relatively and absolutely reads alike
        // later.
        if (verdict == Recording)
            sorted.recordings << QFileInfo(path).absoluteFilePath();
        else
            sorted.leftOut.append({path, verdict});
    }
    return sorted;
}
