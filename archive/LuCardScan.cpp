/*
 * Finds what an import copies from each source: LuRecordingFolder::walk lists a folder's
 * recordings and other files. Names with a track suffix are moved to the others and grouped by
 * folder and stem, and the rest of the others are only counted. Each recording is emitted followed
 * by the track files of its stem, and a path set shared across all sources keeps any file from
 * being listed twice. Protection comes from words in the path below the source and from the
 * permission bits.
 */
#include "LuCardScan.h"

#include "LuArchiveLog.h"
#include "LuRecordingFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>

namespace {
const char *const kProtectedWords[] = {"event",  "events", "evt",     "emer",      "emergency", "lock",
                                       "locked", "ro",     "protect", "protected", "parking",   "park"};
const char *const kTrackSuffixes[] = {"nmea", "gps", "txt", "log", "gpx", "kml", "srt", "csv", "3gf"};

// A file's name up to its first dot: the stem a track file shares with its
// recording.
QString stemOf(const QString &fileName)
{
    // "2024_0131_101502_001A.MP4.gps" and "2024_0131_101502_001A.nmea" both give
    // "2024_0131_101502_001A".
    return fileName.section(QLatin1Char('.'), 0, 0);
}

bool startsWithWord(const QString &name, const QString &word)
{
    if (!name.startsWith(word, Qt::CaseInsensitive))
        return false;
    // "Event1" and "RO-Rear" match because the next character is no letter; "Eventide" does not,
    // since 'i' is one.
    return name.size() == word.size() || !name.at(word.size()).isLetter();
}

LuCardScan::Item itemOf(const QFileInfo &info, const QString &root)
{
    LuCardScan::Item item;
    item.path = info.absoluteFilePath();
    item.sourceRoot = root;
    // For a single file given as a source the root is its own folder, so only its file name counts
    // for protection.
    item.relativePath = QDir(root).relativeFilePath(item.path);
    item.size = info.size();
    item.modified = info.lastModified();
    item.isProtected = LuCardScan::isProtectedPath(item.relativePath) || LuCardScan::isReadOnlyFile(item.path);
    return item;
}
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
    // Every part is checked, the file name included, so "EMER_0001.MP4" is protected in any
    // folder.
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
    // A file that cannot be stat'ed counts as writable.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Read-only only when none of the user, group or other write bits is set.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool LuCardScan::isTrackFileSuffix(const QString &suffix)
{
    for (const char *known : kTrackSuffixes)
        if (suffix.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

LuCardScan::Result LuCardScan::scan(const QStringList &sources, const QString &exclude)
{
    Result result;
    // The trailing slash keeps "/card/archive2" from being excluded by "/card/archive"; an empty
    // `exclude` excludes nothing.
    const QString excluded = exclude.isEmpty() ? QString() : QFileInfo(exclude).absoluteFilePath() + QLatin1Char('/');
    QSet<QString> seen;
    for (const QString &source : sources) {
        const QFileInfo sourceInfo(source);
        // A missing source is named in the result and the others are still scanned.
        if (!sourceInfo.exists()) {
            result.missingSources << source;
            continue;
        }
        // A file given by itself is taken as a recording whatever its name, and no track files are
        // looked for beside it.
        if (sourceInfo.isFile()) {
            const QString path = sourceInfo.absoluteFilePath();
            if (!seen.contains(path)) {
                seen.insert(path);
                Item item = itemOf(sourceInfo, sourceInfo.absolutePath());
                item.recording = true;
                result.items << item;
            }
            continue;
        }
        const QString root = sourceInfo.absoluteFilePath();
        const LuRecordingFolder::Walk walk = LuRecordingFolder::walk(root);
        // Exports are listed once, and not when they lie under the excluded folder.
        for (const QString &folder : walk.exports)
            if (!result.exports.contains(folder) && (excluded.isEmpty() || !(folder + QLatin1Char('/')).startsWith(excluded)))
                result.exports << folder;
        // Track files by folder and stem, to be put after their recording.
        QHash<QString, QStringList> tracksByStem;
        QStringList recordings;
        QStringList others = walk.others;
        // "….MP4.gps" is named like a recording by its ".MP4", but it is the
        // track file beside one.
        for (const QString &recording : walk.recordings)
            (isTrackFileSuffix(QFileInfo(recording).suffix()) ? others : recordings) << recording;
        if (!excluded.isEmpty()) {
            const auto inArchive = [&](const QString &path) { return path.startsWith(excluded); };
            recordings.erase(std::remove_if(recordings.begin(), recordings.end(), inArchive), recordings.end());
            others.erase(std::remove_if(others.begin(), others.end(), inArchive), others.end());
        }
        for (const QString &other : qAsConst(others)) {
            const QFileInfo info(other);
            if (isTrackFileSuffix(info.suffix()))
                tracksByStem[info.absolutePath() + QLatin1Char('/') + stemOf(info.fileName())] << other;
            else
                ++result.othersLeft;
        }
        QSet<QString> taken;
        for (const QString &recording : qAsConst(recordings)) {
            // Overlapping sources, such as a folder and one inside it, list each file once.
            if (seen.contains(recording))
                continue;
            seen.insert(recording);
            const QFileInfo info(recording);
            Item item = itemOf(info, root);
            item.recording = true;
            result.items << item;
            // Key "<folder>/2024_0131_101502_001A" collects the ".nmea" and ".MP4.gps" files of
            // the same folder.
            const QString key = info.absolutePath() + QLatin1Char('/') + stemOf(info.fileName());
            for (const QString &track : tracksByStem.value(key)) {
                if (seen.contains(track))
                    continue;
                seen.insert(track);
                taken.insert(track);
                Item side = itemOf(QFileInfo(track), root);
                side.lead = recording;
                // A track file is kept as the camera kept its recording.
                side.isProtected = side.isProtected || item.isProtected;
                result.items << side;
            }
        }
        // Track files that no recording claimed, and that no earlier source listed, count as files
        // left behind.
        for (auto it = tracksByStem.cbegin(); it != tracksByStem.cend(); ++it)
            for (const QString &track : it.value())
                if (!taken.contains(track) && !seen.contains(track))
                    ++result.othersLeft;
    }
    qCDebug(lcArchive) << "scan" << sources << result.items.size() << "files," << result.othersLeft << "others left";
    return result;
}
