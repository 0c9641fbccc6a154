#include "LuRecordingFolder.h"

#include "LuTrackProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

const char *const LuRecordingFolder::ManifestName = "manifest.json";
const char *const LuRecordingFolder::ManifestFormat = "dravelo-evidence-manifest";

namespace {
// A manifest lists a few dozen files; anything this large is some other
// program's file of the same name.
constexpr qint64 kLargestManifest = 16 << 20;

void collect(const QString &folder, QStringList *files, QStringList *exports)
{
    if (LuRecordingFolder::isEvidenceExport(folder)) {
        exports->append(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
        return;
    }
    // Without QDir::Hidden neither hidden files nor hidden folders come.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!entry.isDir())
            files->append(entry.absoluteFilePath());
        else if (!entry.isSymLink())
            collect(entry.absoluteFilePath(), files, exports);
    }
}
}

QStringList LuRecordingFolder::files(const QString &folder)
{
    QStringList exports;
    return list(folder, &exports);
}

QStringList LuRecordingFolder::list(const QString &folder, QStringList *exports)
{
    QStringList found;
    if (QFileInfo(folder).isDir())
        collect(folder, &found, exports);
    // The order a file system lists its entries in is its own; the list and
    // the summaries must not change with it.
    std::sort(found.begin(), found.end());
    std::sort(exports->begin(), exports->end());
    return found;
}

LuRecordingFolder::Walk LuRecordingFolder::walk(const QString &folder)
{
    Walk walk;
    const QStringList found = list(folder, &walk.exports);
    for (const QString &file : found)
        (isRecording(file) ? walk.recordings : walk.others) << file;
    return walk;
}

bool LuRecordingFolder::isEvidenceExport(const QString &folder)
{
    QFile manifest(folder + QLatin1Char('/') + QLatin1String(ManifestName));
    if (!manifest.exists() || manifest.size() > kLargestManifest || !manifest.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument json = QJsonDocument::fromJson(manifest.readAll());
    return json.object().value(QLatin1String("format")).toString() == QLatin1String(ManifestFormat);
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
