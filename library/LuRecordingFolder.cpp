#include "LuRecordingFolder.h"

#include "LuConfinedFile.h"
#include "LuTrackProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

const char *const LuRecordingFolder::ManifestName = "manifest.json";
const char *const LuRecordingFolder::ManifestFormat = "dravelo-evidence-manifest";
const qint64 LuRecordingFolder::LargestManifest = 16 << 20;

namespace {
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
        (!isSetAside(file) && isRecording(file) ? walk.recordings : walk.others) << file;
    return walk;
}

bool LuRecordingFolder::isEvidenceExport(const QString &folder)
{
    // A link named so (to /proc/self/pagemap, say) is no manifest: its
    // "size 0" would be read for ever.
    LuConfinedFile manifest(folder, QLatin1String(ManifestName));
    if (manifest.status() != LuConfinedFile::Open || manifest.size() > LargestManifest)
        return false;
    const QJsonDocument json = QJsonDocument::fromJson(manifest.read(LargestManifest + 1));
    return json.object().value(QLatin1String("format")).toString() == QLatin1String(ManifestFormat);
}

bool LuRecordingFolder::isSetAside(const QString &path)
{
    static const QRegularExpression aside(QStringLiteral("\\.damaged-\\d{8}-\\d{6}(?:-\\d+)?$"));
    return aside.match(path).hasMatch();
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
