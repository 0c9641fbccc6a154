#include "LuCardScan.h"

#include "LuArchiveLog.h"
#include "LuImportLog.h"
#include "LuRecordingFolder.h"
#include "LuVerifiedCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>

#include <sys/stat.h>

namespace {
const char *const kProtectedWords[] = {"event",  "events", "evt",     "emer",      "emergency", "lock",
                                       "locked", "ro",     "protect", "protected", "parking",   "park"};
const char *const kTrackSuffixes[] = {"nmea", "gps", "txt", "log", "gpx", "kml", "srt", "csv", "3gf"};
const char *const kPhotoSuffixes[] = {"jpg", "jpeg", "png", "heic", "heif"};

// What desktops leave on a card they were plugged into, by name (any
// letter case; a '*' at the end stands for any characters). Nothing a
// camera writes is named so.
struct Leftover {
    const char *name;
    const char *reason;
};
const Leftover kLeftovers[] = {
    {".Trashes", "a desktop's trash"},
    {".Trash", "a desktop's trash"},
    {".Trash-*", "a desktop's trash"},
    {"$RECYCLE.BIN", "a desktop's trash"},
    {"System Volume Information", "a desktop's system folder"},
    {".Spotlight-*", "a desktop's search index"},
    {".fseventsd", "a desktop's record of file changes"},
    {"._*", "a desktop's file metadata"},
    {".DS_Store", "a desktop's folder view settings"},
    {"desktop.ini", "a desktop's folder view settings"},
    {"Thumbs.db", "a desktop's thumbnails"},
};

// A file's name up to its first dot: the stem a track file shares with its
// recording.
QString stemOf(const QString &fileName)
{
    return fileName.section(QLatin1Char('.'), 0, 0);
}

bool startsWithWord(const QString &name, const QString &word)
{
    if (!name.startsWith(word, Qt::CaseInsensitive))
        return false;
    return name.size() == word.size() || !name.at(word.size()).isLetter();
}

bool hasSuffixOf(const QString &name, const char *const *suffixes, size_t count)
{
    const QString suffix = QFileInfo(name).suffix();
    for (size_t i = 0; i < count; ++i)
        if (suffix.compare(QLatin1String(suffixes[i]), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

LuCardScan::Item itemOf(const QFileInfo &info, const QString &root)
{
    LuCardScan::Item item;
    item.path = info.absoluteFilePath();
    item.sourceRoot = root;
    item.relativePath = QDir(root).relativeFilePath(item.path);
    item.size = info.size();
    item.modified = info.lastModified();
    item.isProtected = LuCardScan::isProtectedPath(item.relativePath) || LuCardScan::isReadOnlyFile(item.path);
    return item;
}

LuCardScan::Kind kindOf(const QString &path)
{
    if (!LuRecordingFolder::isSetAside(path) && LuRecordingFolder::isRecording(path))
        return LuCardScan::Recording;
    return LuCardScan::isPhotoName(path) ? LuCardScan::Photo : LuCardScan::CameraFile;
}

// Every file under a source, hidden ones too, but for what is left behind.
struct Walker {
    QString excluded; // the archive's folder with its '/', when it lies inside the source
    QStringList files;
    QVector<LuCardScan::LeftBehind> left;
    QStringList exports;

    void walk(const QString &folder)
    {
        if (LuRecordingFolder::isEvidenceExport(folder)) {
            exports << QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
            return;
        }
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString path = entry.absoluteFilePath();
            if (!excluded.isEmpty() && (path + QLatin1Char('/')).startsWith(excluded))
                continue;
            const QString name = entry.fileName();
            const QString leftover = LuCardScan::desktopLeftover(name);
            if (!leftover.isEmpty()) {
                left.append({path, leftover});
            } else if (LuVerifiedCopy::isTemporaryName(name) || name == LuImportLog::fileName() ||
                       name.startsWith(QLatin1String(".dravelo-"))) {
                // An archive named as a source: its log and check state are
                // this program's, not a camera's.
                left.append({path, QStringLiteral("this program's own file")});
            } else if (!entry.isDir()) {
                files << path;
            } else if (entry.isSymLink()) {
                // A link back up would never end.
                left.append({path, QStringLiteral("a link to a folder, not followed")});
            } else {
                walk(path);
            }
        }
    }
};

void scanFolder(const QString &root, const QString &excluded, QSet<QString> &seen, LuCardScan::Result &result)
{
    Walker walker;
    walker.excluded = excluded;
    walker.walk(root);
    std::sort(walker.files.begin(), walker.files.end());
    for (const QString &folder : qAsConst(walker.exports))
        if (!result.exports.contains(folder))
            result.exports << folder;
    result.leftBehind += walker.left;

    // The recordings first, so that their track files can follow them.
    QHash<QString, LuCardScan::Kind> kinds;
    QSet<QString> recordingStems;
    const auto stemKey = [](const QString &path) {
        const QFileInfo info(path);
        return info.absolutePath() + QLatin1Char('/') + stemOf(info.fileName());
    };
    QHash<QString, QStringList> tracksByStem;
    for (const QString &file : qAsConst(walker.files)) {
        // "….MP4.gps" is named like a recording, but it is the track file
        // beside one.
        if (LuCardScan::isTrackFileSuffix(QFileInfo(file).suffix())) {
            tracksByStem[stemKey(file)] << file;
            continue;
        }
        const LuCardScan::Kind kind = kindOf(file);
        kinds.insert(file, kind);
        if (kind == LuCardScan::Recording)
            recordingStems.insert(stemKey(file));
    }
    QSet<QString> taken;
    for (const QString &file : qAsConst(walker.files)) {
        if (seen.contains(file) || taken.contains(file))
            continue;
        const bool track = !kinds.contains(file);
        if (track && recordingStems.contains(stemKey(file)))
            continue; // comes with its recording
        seen.insert(file);
        LuCardScan::Item item = itemOf(QFileInfo(file), root);
        item.kind = track ? LuCardScan::CameraFile : kinds.value(file);
        result.items << item;
        if (item.kind != LuCardScan::Recording)
            continue;
        for (const QString &trackFile : tracksByStem.value(stemKey(file))) {
            if (seen.contains(trackFile) || taken.contains(trackFile))
                continue;
            seen.insert(trackFile);
            taken.insert(trackFile);
            LuCardScan::Item side = itemOf(QFileInfo(trackFile), root);
            side.kind = LuCardScan::TrackFile;
            side.lead = file;
            // A track file is kept as the camera kept its recording.
            side.isProtected = side.isProtected || item.isProtected;
            result.items << side;
        }
    }
}
}

QString LuCardScan::desktopLeftover(const QString &name)
{
    for (const Leftover &l : kLeftovers) {
        const QLatin1String pattern(l.name);
        const bool prefix = pattern.endsWith(QLatin1Char('*'));
        const bool matches = prefix ? name.startsWith(pattern.left(pattern.size() - 1), Qt::CaseInsensitive)
                                    : name.compare(pattern, Qt::CaseInsensitive) == 0;
        if (matches)
            return QLatin1String(l.reason);
    }
    return QString();
}

bool LuCardScan::isPhotoName(const QString &name)
{
    return hasSuffixOf(name, kPhotoSuffixes, std::size(kPhotoSuffixes));
}

bool LuCardScan::isProtectedName(const QString &name)
{
    for (const char *word : kProtectedWords)
        if (startsWithWord(name, QLatin1String(word)))
            return true;
    return false;
}

bool LuCardScan::isProtectedPath(const QString &relativePath)
{
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (isProtectedName(part))
            return true;
    return false;
}

bool LuCardScan::isReadOnlyFile(const QString &path)
{
    // The permission bits, not access(): root may write anything, yet the
    // card's read-only flag shows in the bits all the same.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool LuCardScan::isTrackFileSuffix(const QString &suffix)
{
    return hasSuffixOf(QStringLiteral("x.") + suffix, kTrackSuffixes, std::size(kTrackSuffixes));
}

LuCardScan::Result LuCardScan::scan(const QStringList &sources, const QString &exclude)
{
    Result result;
    const QString excluded = exclude.isEmpty() ? QString() : QFileInfo(exclude).absoluteFilePath() + QLatin1Char('/');
    QSet<QString> seen;
    for (const QString &source : sources) {
        const QFileInfo sourceInfo(source);
        if (!sourceInfo.exists()) {
            result.missingSources << source;
            continue;
        }
        if (sourceInfo.isFile()) {
            const QString path = sourceInfo.absoluteFilePath();
            if (!seen.contains(path)) {
                seen.insert(path);
                Item item = itemOf(sourceInfo, sourceInfo.absolutePath());
                item.kind = kindOf(path);
                result.items << item;
            }
            continue;
        }
        scanFolder(sourceInfo.absoluteFilePath(), excluded, seen, result);
    }
    qCDebug(lcArchive) << "scan" << sources << result.items.size() << "files," << result.leftBehind.size()
                       << "left behind";
    return result;
}
