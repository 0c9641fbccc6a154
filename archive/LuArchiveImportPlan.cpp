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

// The archive's folders by the names the import log holds in them: one
// name of each shape (its digits as '#') per folder, which is all a name's
// form and camera key depend on, read once and only when asked.
class LoggedFolders
{
public:
    LoggedFolders(const QString &archive, const QHash<QString, LuImportLog::Entry> &log)
        : m_archive(archive)
        , m_log(log)
    {
    }

    // The one folder there holding names of `key` (by `keyOf`); empty for
    // none or several. Names without a stamp tell no camera.
    QString only(const QString &key, QString (*keyOf)(const QString &fileName))
    {
        if (!m_read)
            read();
        QString found;
        for (auto it = m_samples.cbegin(); it != m_samples.cend(); ++it) {
            if (it.key() == found || !LuRecordingName(it.value()).hasStamp() || keyOf(it.value()) != key)
                continue;
            const QString folder = it.key().section(QLatin1Char('|'), 0, 0);
            if (folder == found)
                continue;
            if (!found.isEmpty())
                return QString();
            found = folder;
        }
        return found;
    }

private:
    void read()
    {
        m_read = true;
        const QStringList there = QDir(m_archive).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const LuImportLog::Entry &e : m_log) {
            const int slash = e.path.indexOf(QLatin1Char('/'));
            const QString folder = e.path.left(slash);
            if (slash <= 0 || !there.contains(folder))
                continue;
            const QString name = e.path.mid(e.path.lastIndexOf(QLatin1Char('/')) + 1);
            QString shape = name;
            for (QChar &c : shape)
                if (c.isDigit())
                    c = QLatin1Char('#');
            m_samples.insert(folder + QLatin1Char('|') + shape, name);
        }
    }

    QString m_archive;
    const QHash<QString, LuImportLog::Entry> &m_log;
    bool m_read = false;
    QHash<QString, QString> m_samples; // "<folder>|<shape>" -> a name of that shape
};

// The archive's camera folder of a name form ("yyyy_MMdd_HHmmss" ->
// "yyyy_MMdd_HHmmss_MP4"), when there is exactly one; else the one folder
// whose logged files have that form (a folder named by a person).
QString archiveCameraOfForm(const QStringList &folders, const QString &form, LoggedFolders &logged)
{
    QString found;
    for (const QString &folder : folders)
        if (folder.startsWith(form + QLatin1Char('_'))) {
            if (!found.isEmpty())
                return QString();
            found = folder;
        }
    return found.isEmpty() ? logged.only(form, &LuArchiveLayout::nameForm) : found;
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
    LoggedFolders logged(archive, log);
    // A recording no one named goes to the folder of its camera key
    // ("yyyy_MMdd_HHmmss_MP4") when there is one, else to the one folder
    // holding that camera's files under a person's name (a card formatted
    // since it was named), else to a new folder of its key.
    QHash<QString, QString> folderOfKey;
    const auto folderOfRecording = [&](const QString &fileName) {
        const QString key = LuArchiveLayout::cameraOf(fileName);
        auto it = folderOfKey.find(key);
        if (it == folderOfKey.end()) {
            const QString named = QFileInfo(archive + QLatin1Char('/') + key).isDir() ? key : logged.only(key, &LuArchiveLayout::cameraOf);
            it = folderOfKey.insert(key, named.isEmpty() ? key : named);
        }
        return *it;
    };
    QHash<QString, QString> folderOfLead; // a recording's archive folder, for its track files
    QHash<QString, QString> byForm; // the recordings' name forms -> camera folder
    QHash<QString, SourceCameras> cameras; // by source
    for (const LuCardScan::Item &item : items) {
        if (item.kind != LuCardScan::Recording)
            continue;
        const QString fileName = QFileInfo(item.path).fileName();
        const QString camera = cameraOfSource.value(item.sourceRoot);
        const QString folder = camera.isEmpty() ? folderOfRecording(fileName) : camera;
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
        if (folder.isEmpty() && item.kind == LuCardScan::Recording)
            folder = folderOfRecording(fileName);
        if (folder.isEmpty() && item.kind != LuCardScan::Recording) {
            const QString form = LuArchiveLayout::nameForm(fileName);
            folder = byForm.value(form);
            if (folder.isEmpty()) {
                if (!archiveListed)
                    archiveFolders = QDir(archive).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
                archiveListed = true;
                folder = archiveCameraOfForm(archiveFolders, form, logged);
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
