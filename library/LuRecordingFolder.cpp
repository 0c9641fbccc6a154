#include "LuRecordingFolder.h"

#include "LuTrackProbe.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

QStringList LuRecordingFolder::files(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QFileInfo(it.next()).absoluteFilePath();
    // The order a file system lists its entries in is its own; the list and
    // the summaries must not change with it.
    std::sort(found.begin(), found.end());
    return found;
}

LuRecordingFolder::Walk LuRecordingFolder::walk(const QString &folder)
{
    Walk walk;
    for (const QString &file : files(folder))
        (isRecording(file) ? walk.recordings : walk.others) << file;
    return walk;
}

bool LuRecordingFolder::hasRecordingName(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString rest = path.mid(4);
    for (const char *extension : {".mp4", ".mov", ".ts"})
        if (rest.contains(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

bool LuRecordingFolder::isRecording(const QString &file)
{
    if (hasRecordingName(file))
        return true;
    // Named otherwise (".avi", no suffix, a renamed copy): what it holds.
    return LuTrackProbe::checkContainer(file) == LuTrackStatus::NoReason;
}
