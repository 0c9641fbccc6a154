/*
 * Describes one video file: the constructor derives its stem, channel, sibling channel files that
 * exist on disk, preview path and track path. groupRecordings sorts models by path and chains each
 * moment's front, rear and interior through m_prevFile and m_nextFile, with the rear in the
 * middle. A track loads either synchronously or on a pool thread. m_loadLock guards the track
 * fields, and the shared Owner lets a worker hand its result back only while the model still
 * lives.
 */
#include "LuFileInfoModel.h"

#include "HWFileManager.h"
#include "LuLog.h"
#include "LuRecordingName.h"

#include <QDir>
#include <QHash>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSet>
#include <QThreadPool>
#include <QtDebug>

#include <algorithm>
#include <numeric>

// The destructor clears model under lock, and a worker checks it under the same lock before
// posting.
struct LuFileInfoModel::Owner {
    QMutex lock;
    LuFileInfoModel *model;
};

LuFileInfoModel::LuFileInfoModel(const QString &fileName, const QString &absoluteFilePath, QObject *parent)
    : QObject(parent)
    , m_fileName(fileName)
    , m_owner(std::make_shared<Owner>())
{
    m_owner->model = this;
    const QStringList dotParts = fileName.split(QLatin1Char('.'));
    // Drops the last suffix: "a.b.mp4" gives "a.b". A name without a dot gives left(-1), which
    // QString returns whole.
    m_nameWithoutSuffix = fileName.left(fileName.size() - (dotParts.last().size() + 1));
    m_filePath = QDir::toNativeSeparators(absoluteFilePath);

    QStringList candidates = getBackPath(m_filePath, m_channel);
    const LuRecordingName name(m_filePath);
    if (name.inSiblingFolders()) {
        // The camera keeps its channels (or its numbered folders) side by
        // side: the other channels of the moment are in the parent's other
        // folders.
        const QStringList folders =
            QDir(name.parentFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        candidates << name.siblingPathsIn(folders);
    }
    // m_foundFiles starts at 1 for this file, so the first existing candidate becomes the first
    // sibling, the second becomes the second sibling, and later ones are only counted. A
    // channel-less lone file counts itself twice and ends at 3.
    for (const QString &candidate : candidates) {
        if (!QFileInfo(candidate).isFile())
            continue;
        ++m_foundFiles;
        if (m_foundFiles == 2)
            m_firstSiblingPath = candidate;
        else if (m_foundFiles == 3)
            m_secondSiblingPath = candidate;
    }

    m_fileInfo = QFileInfo(m_filePath);
    const qint64 size = m_fileInfo.size();
    // A 1048576-byte "clip.mp4" gives previewsDir/1048576_clip.jpg; baseName stops at the first
    // dot.
    m_previewPath = QStringLiteral("%1/%2_%3.jpg")
                        .arg(HWFileManager::instance()->previewsDir())
                        .arg(size)
                        .arg(m_fileInfo.baseName());
    m_trackPath = LuTrackCache::trackPathFor(fileName, size);
}

LuFileInfoModel::~LuFileInfoModel()
{
    // Once this returns, a worker either already posted (and Qt drops events for a deleted object)
    // or finds null.
    QMutexLocker lock(&m_owner->lock);
    m_owner->model = nullptr;
    qCDebug(lcLibrary) << "LuFileInfoModel::~LuFileInfoModel" << 61;
}

QStringList LuFileInfoModel::getBackPath(const QString &filePath, int &channel)
{
    const LuRecordingName name(filePath);
    if (name.channel() != LuRecordingName::NoChannel)
        channel = name.channel();
    QStringList candidates = name.siblingPaths();
    // A name without a channel stands in for both of its siblings: a lone
    // file counts as found on all three channels, each of them itself.
    if (candidates.isEmpty() && name.channel() == LuRecordingName::NoChannel)
        candidates << filePath << filePath;
    qCDebug(lcLibrary) << "LuFileInfoModel::getBackPath" << candidates;
    return candidates;
}

void LuFileInfoModel::groupRecordings(QList<LuFileInfoModel *> &list)
{
    QVector<Names> names;
    names.reserve(list.size());
    for (const LuFileInfoModel *file : qAsConst(list))
        names << file->names();
    const Grouping grouping = groupNames(names);
    // A copy, because list is overwritten in place while still being read in its old order.
    const QVector<LuFileInfoModel *> files(list.cbegin(), list.cend());
    applyLinks(files, grouping);
    for (int i = 0; i < grouping.order.size(); ++i)
        list[i] = files.at(grouping.order.at(i));
}

LuFileInfoModel::Grouping LuFileInfoModel::groupNames(const QVector<Names> &names)
{
    Grouping grouping;
    grouping.order.resize(names.size());
    std::iota(grouping.order.begin(), grouping.order.end(), 0);
    // Stable: a path given twice keeps its place, as the list did.
    std::stable_sort(grouping.order.begin(), grouping.order.end(),
                     [&names](int a, int b) { return names.at(a).path < names.at(b).path; });

    QHash<QString, int> fronts;
    QHash<QString, int> interiors;
    QVector<int> rears;
    // Walking in path order, a duplicate front or interior path keeps the later index, since
    // QHash::insert replaces. Channels other than 1 to 3 are never linked.
    for (const int i : qAsConst(grouping.order)) {
        const Names &file = names.at(i);
        if (file.channel == 1)
            fronts.insert(file.path, i);
        else if (file.channel == 2)
            rears << i;
        else if (file.channel == 3)
            interiors.insert(file.path, i);
    }
    // Tries the rear's first sibling, then its second; -1 when neither is a known file.
    const auto claim = [&names](const QHash<QString, int> &map, int rear) {
        const int found = map.value(names.at(rear).firstSibling, -1);
        return found >= 0 ? found : map.value(names.at(rear).secondSibling, -1);
    };
    grouping.links.reserve(rears.size());
    for (const int rear : qAsConst(rears))
        grouping.links.append({rear, claim(fronts, rear), claim(interiors, rear)});
    return grouping;
}

void LuFileInfoModel::applyLinks(const QVector<LuFileInfoModel *> &files, const Grouping &grouping)
{
    for (const Grouping::Link &link : grouping.links) {
        LuFileInfoModel *rear = files.at(link.rear);
        LuFileInfoModel *front = link.front >= 0 ? files.at(link.front) : nullptr;
        LuFileInfoModel *interior = link.interior >= 0 ? files.at(link.interior) : nullptr;
        // The rear's links are always overwritten, to null when no partner was found.
        rear->m_prevFile = front;
        rear->m_nextFile = interior;
        if (front) {
            front->m_nextFile = rear;
            // Front heads the chain and interior ends it. A front claimed by two rears ends up
            // linked to the later one.
            front->m_prevFile = nullptr;
        }
        if (interior) {
            interior->m_prevFile = rear;
            interior->m_nextFile = nullptr;
        }
    }
}

int LuFileInfoModel::containerKind(const QString &fileName)
{
    return LuTrackCache::containerKind(fileName);
}

// Counts the chain in both directions: from a rear with front and interior, 1 + 1 + 1 = 3.
int LuFileInfoModel::channelCount() const
{
    // Stale links after a removal must never make this loop forever.
    QSet<const LuFileInfoModel *> seen{this};
    int count = 1;
    for (const LuFileInfoModel *f = m_prevFile; f && !seen.contains(f); f = f->m_prevFile, ++count)
        seen.insert(f);
    for (const LuFileInfoModel *f = m_nextFile; f && !seen.contains(f); f = f->m_nextFile, ++count)
        seen.insert(f);
    return count;
}

void LuFileInfoModel::loadTrack(LuTrackCache &cache)
{
    // The lock makes this wait for a concurrent finishAsync and keeps it from applying a second
    // result.
    QMutexLocker lock(&m_loadLock);
    if (m_trackLoaded)
        return;
    take(cache.load(m_filePath, m_fileName, m_trackPath));
}

void LuFileInfoModel::loadTrackAsync(LuTrackCache &cache, QThreadPool &pool)
{
    // Queued even then, so callers always get the signal after returning.
    if (m_trackLoaded) {
        QMetaObject::invokeMethod(this, &LuFileInfoModel::trackLoadFinished, Qt::QueuedConnection);
        return;
    }
    if (m_asyncPending)
        return;
    m_asyncPending = true;
    QString trackPath;
    {
        QMutexLocker lock(&m_loadLock);
        trackPath = m_trackPath;
    }
    pool.start(
        [owner = m_owner, &cache, videoPath = m_filePath, fileName = m_fileName, trackPath] {
            const LuTrackCache::Track track = cache.load(videoPath, fileName, trackPath);
            QMutexLocker lock(&owner->lock);
            if (LuFileInfoModel *model = owner->model)
                QMetaObject::invokeMethod(
                    model, [model, track] { model->finishAsync(track); }, Qt::QueuedConnection);
        },
        LuTrackCache::RequestPriority);
}

void LuFileInfoModel::finishAsync(const LuTrackCache::Track &track)
{
    // The signal follows even when the load failed, since take then leaves m_trackLoaded false.
    m_asyncPending = false;
    {
        QMutexLocker lock(&m_loadLock);
        // A load on the caller's thread may have come first.
        if (!m_trackLoaded)
            take(track);
    }
    emit trackLoadFinished();
}

// With m_loadLock held.
void LuFileInfoModel::take(const LuTrackCache::Track &track)
{
    // Path and scale are taken even from a failed load. An empty layout, as from the cache, keeps
    // the known one. The loaded flag is set last, after the summary.
    m_trackPath = track.path;
    m_gsensorResolution = track.fineScale;
    if (!track.layout.isEmpty())
        m_trackLayout = track.layout;
    if (!track.loaded)
        return;
    m_summary = track.summary;
    m_trackLoaded = true;
}
