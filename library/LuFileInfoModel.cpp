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
    m_previewPath = QStringLiteral("%1/%2_%3.jpg")
                        .arg(HWFileManager::instance()->previewsDir())
                        .arg(size)
                        .arg(m_fileInfo.baseName());
    m_trackPath = LuTrackCache::trackPathFor(fileName, size);
}

LuFileInfoModel::~LuFileInfoModel()
{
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
    std::sort(list.begin(), list.end(),
              [](const LuFileInfoModel *a, const LuFileInfoModel *b) { return a->m_filePath < b->m_filePath; });

    QHash<QString, LuFileInfoModel *> fronts;
    QHash<QString, LuFileInfoModel *> interiors;
    QList<LuFileInfoModel *> rears;
    for (LuFileInfoModel *file : list) {
        if (file->m_channel == 1)
            fronts.insert(file->m_filePath, file);
        else if (file->m_channel == 2)
            rears << file;
        else if (file->m_channel == 3)
            interiors.insert(file->m_filePath, file);
    }

    const auto claim = [](const QHash<QString, LuFileInfoModel *> &map, const LuFileInfoModel *rear) {
        LuFileInfoModel *found = map.value(rear->m_firstSiblingPath);
        return found ? found : map.value(rear->m_secondSiblingPath);
    };
    for (LuFileInfoModel *rear : rears) {
        LuFileInfoModel *front = claim(fronts, rear);
        LuFileInfoModel *interior = claim(interiors, rear);
        rear->m_prevFile = front;
        rear->m_nextFile = interior;
        if (front) {
            front->m_nextFile = rear;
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
    QMutexLocker lock(&m_loadLock);
    if (m_trackLoaded)
        return;
    take(cache.load(m_filePath, m_fileName, m_trackPath));
}

void LuFileInfoModel::loadTrackAsync(LuTrackCache &cache, QThreadPool &pool)
{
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
    m_trackPath = track.path;
    m_gsensorResolution = track.fineScale;
    if (!track.layout.isEmpty())
        m_trackLayout = track.layout;
    if (!track.loaded)
        return;
    m_summary = track.summary;
    m_trackLoaded = true;
}
