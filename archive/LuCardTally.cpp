#include "LuCardTally.h"

#include "LuArchiveImport.h"
#include "LuArchiveImportPlan.h"
#include "LuCameraNames.h"
#include "LuCardScan.h"
#include "LuImportLog.h"

#include <QFileInfo>

namespace {
// The copy keeps the card's time; a card's file system may keep it coarser
// than the archive's.
constexpr qint64 kTimeSlackMs = 2000;

bool archivedAt(const QString &path, const QString &relative, const LuCardScan::Item &item, const LuImportLog &log)
{
    const QFileInfo there(path);
    if (!there.isFile() || there.size() != item.size)
        return false;
    // The archived copy's own time may have been touched since: its size
    // and the log's record of the card's file decide, as the import, which
    // reads it, would find it the same.
    const auto logged = log.entries().constFind(relative);
    if (logged == log.entries().cend() || logged->pruned.isValid() || logged->size != item.size)
        return false;
    return qAbs(logged->mtimeMs - item.modified.toMSecsSinceEpoch()) <= kTimeSlackMs;
}
}

LuCardTally::Result LuCardTally::of(const QString &cardRoot, const QString &archiveRoot,
                                    const std::optional<QVector<LuRemovableVolumes::Volume>> &volumes)
{
    Result result;
    const LuCardScan::Result scan = LuCardScan::scan({cardRoot}, archiveRoot);
    if (!scan.missingSources.isEmpty())
        return result;
    result.found = true;
    const LuImportLog log(archiveRoot);
    // Where the import would put each file: its camera folder as the import
    // names it.
    const QHash<QString, LuCameraNames::Choice> cameras = LuCameraNames::choose(
        scan.items, QString(), archiveRoot, log.entries(), volumes ? *volumes : LuRemovableVolumes::mounted());
    const QVector<LuArchiveImportPlan::Item> planned =
        LuArchiveImportPlan::make(scan.items, archiveRoot, LuCameraNames::foldersOf(cameras), log.entries());
    for (const LuArchiveImportPlan::Item &p : planned) {
        const bool recording = p.item.kind == LuCardScan::Recording;
        result.recordings += recording ? 1 : 0;
        const QString placed = archiveRoot + QLatin1Char('/') + p.relativePath;
        bool archived = false;
        // As the import looks: the name, then the names beside it while
        // they are taken.
        QString path = placed;
        for (int n = 2; !archived && QFileInfo::exists(path); ++n) {
            const QString folder = QFileInfo(p.relativePath).path();
            const QString name = QFileInfo(path).fileName();
            archived = archivedAt(path, folder == QLatin1String(".") ? name : folder + QLatin1Char('/') + name, p.item, log);
            path = LuArchiveImport::besideName(placed, n);
        }
        if (archived)
            continue;
        ++result.newFiles;
        result.newBytes += p.item.size;
        result.newRecordings += recording ? 1 : 0;
    }
    return result;
}
