#include "LuArchiveImportPlan.h"

#include "LuArchiveLayout.h"
#include "LuArchiveLog.h"
#include "LuRecordingName.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {
// How many of a source's recordings each camera folder has.
struct SourceCameras {
    QHash<QString, int> count;
    QString mostCommon() const
    {
        QString best;
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            if (best.isEmpty() || it.value() > count.value(best) || (it.value() == count.value(best) && it.key() < best))
                best = it.key();
        return best;
    }
};

// The archive's camera folder of a name form ("yyyy_MMdd_HHmmss" ->
// "yyyy_MMdd_HHmmss_MP4"), when there is exactly one; else the one folder
// whose logged recordings have that form (a folder named by a person).
QString archiveCameraOfForm(const QStringList &folders, const QString &form,
                            const QHash<QString, LuImportLog::Entry> &log)
{
    QString found;
    for (const QString &folder : folders)
        if (folder.startsWith(form + QLatin1Char('_'))) {
            if (!found.isEmpty())
                return QString();
            found = folder;
        }
    // A name without a stamp tells no camera.
    if (!found.isEmpty() || form == QLatin1String("unstamped"))
        return found;
    for (const LuImportLog::Entry &e : log) {
        const int slash = e.path.indexOf(QLatin1Char('/'));
        const QString fileName = QFileInfo(e.path).fileName();
        if (slash <= 0 || LuArchiveLayout::nameForm(fileName) != form)
            continue;
        const QString folder = e.path.left(slash);
        if (!folders.contains(folder) || folder == found)
            continue;
        if (!found.isEmpty())
            return QString();
        found = folder;
    }
    return found;
}
}

int LuArchiveImportPlan::channelByFolder(const QString &relativePath)
{
    // The path below the source: a card mounted at /media/F is no front
    // channel.
    const LuRecordingName name(relativePath);
    return name.channelFromFolder() ? name.channel() : 0;
}

QVector<LuArchiveImportPlan::Item> LuArchiveImportPlan::make(const QVector<LuCardScan::Item> &items,
                                                             const QString &archive, const QString &camera)
{
    QHash<QString, QString> cameraOfSource;
    if (!camera.isEmpty())
        for (const LuCardScan::Item &item : items)
            cameraOfSource.insert(item.sourceRoot, camera);
    return make(items, archive, cameraOfSource);
}

QVector<LuArchiveImportPlan::Item> LuArchiveImportPlan::make(const QVector<LuCardScan::Item> &items,
                                                             const QString &archive,
                                                             const QHash<QString, QString> &cameraOfSource,
                                                             const QHash<QString, LuImportLog::Entry> &log)
{
    QVector<Item> planned;
    planned.reserve(items.size());
    QHash<QString, QString> folderOfLead; // a recording's archive folder, for its track files
    QHash<QString, QString> byForm; // the recordings' name forms -> camera folder
    QHash<QString, SourceCameras> cameras; // by source
    for (const LuCardScan::Item &item : items) {
        if (item.kind != LuCardScan::Recording)
            continue;
        const QString fileName = QFileInfo(item.path).fileName();
        const QString camera = cameraOfSource.value(item.sourceRoot);
        const QString folder = camera.isEmpty() ? LuArchiveLayout::cameraOf(fileName) : camera;
        byForm.insert(LuArchiveLayout::nameForm(fileName), folder);
        ++cameras[item.sourceRoot].count[folder];
    }
    QStringList archiveFolders;
    bool archiveListed = false;
    for (const LuCardScan::Item &item : items) {
        Item p;
        p.item = item;
        const QString fileName = QFileInfo(item.path).fileName();
        if (item.kind == LuCardScan::TrackFile) {
            p.relativePath = folderOfLead.value(item.lead) + QLatin1Char('/') + fileName;
            planned.append(p);
            continue;
        }
        QString folder = cameraOfSource.value(item.sourceRoot);
        if (folder.isEmpty() && item.kind != LuCardScan::Recording) {
            const QString form = LuArchiveLayout::nameForm(fileName);
            folder = byForm.value(form);
            if (folder.isEmpty()) {
                if (!archiveListed)
                    archiveFolders = QDir(archive).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
                archiveListed = true;
                folder = archiveCameraOfForm(archiveFolders, form, log);
            }
            if (folder.isEmpty())
                folder = cameras.value(item.sourceRoot).mostCommon();
        }
        const LuArchiveLayout::Place place =
            LuArchiveLayout::placeOf(fileName, item.modified, folder, channelByFolder(item.relativePath));
        p.relativePath = place.relativePath;
        p.placedByFileTime = !place.fromStamp;
        if (p.placedByFileTime)
            qCInfo(lcArchive).noquote() << item.path << "carries no date in its name: placed by its modification time,"
                                        << place.date.toString(Qt::ISODate);
        if (item.kind == LuCardScan::Recording)
            folderOfLead.insert(item.path, QFileInfo(place.relativePath).path());
        planned.append(p);
    }
    return planned;
}
