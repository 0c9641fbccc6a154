#include "LuFileInfoModel.h"

#include "GPSExtraction.h"
#include "HWFileManager.h"
#include "LuChinaLocation.h"
#include "LuLog.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {
struct ChannelName {
    const char *own;
    const char *first;
    const char *second;
    int channel;
};

// Tried in this order; the first own suffix the name ends with wins.
const ChannelName kChannelNames[] = {
    {"A.MP4", "B.MP4", "C.MP4", 1},    {"A.mp4", "B.mp4", "C.mp4", 1},    {"A.mov", "B.mov", "C.mov", 1},
    {"A.MOV", "B.MOV", "C.MOV", 1},    {"A.avi", "B.avi", "C.avi", 1},    {"A.AVI", "B.AVI", "C.AVI", 1},
    {"A.TS", "B.TS", "C.TS", 1},       {"A.ts", "B.ts", "C.ts", 1},       {"B.MP4", "A.MP4", "C.MP4", 2},
    {"B.mp4", "A.mp4", "C.mp4", 2},    {"B.mov", "A.mov", "C.mov", 2},    {"B.MOV", "A.MOV", "C.MOV", 2},
    {"B.avi", "A.avi", "C.avi", 2},    {"B.AVI", "A.AVI", "C.AVI", 2},    {"B.TS", "A.TS", "C.TS", 2},
    {"B.ts", "A.ts", "C.ts", 2},       {"C.MP4", "A.MP4", "B.MP4", 3},    {"C.mp4", "A.mp4", "B.mp4", 3},
    {"C.mov", "A.mov", "B.mov", 3},    {"C.MOV", "A.MOV", "B.MOV", 3},    {"C.avi", "A.avi", "B.avi", 3},
    {"C.AVI", "A.AVI", "B.AVI", 3},    {"C.TS", "A.TS", "B.TS", 3},       {"C.ts", "A.ts", "B.ts", 3},
    {"01_b.MP4", "00.MP4", "02_c.MP4", 2}, {"02_c.MP4", "00.MP4", "01_b.MP4", 3},
    {"00.MP4", "01_b.MP4", "02_c.MP4", 1}, {"01_b.MOV", "00.MOV", "02_c.MOV", 2},
    {"02_c.MOV", "00.MOV", "01_b.MOV", 3}, {"00.MOV", "01_b.MOV", "02_c.MOV", 1},
};

const QString kStampFormat = QStringLiteral("yyyy_MMdd_HHmmss_");

// The extractor keeps process-wide state: one extraction at a time.
QMutex g_extractionLock;

QString haisiVariant(const QString &trackPath)
{
    QString path = trackPath;
    const int dot = path.indexOf(QLatin1String(".txt"));
    if (dot >= 0)
        path.insert(dot, QLatin1String("_haisi"));
    return path;
}

// A recorder's sequence number: plain decimal digits, within int. Anything
// else (a sign, a space, a number past the range) counts as none, 0.
int sequenceNumber(const QString &text)
{
    if (text.isEmpty())
        return 0;
    qint64 n = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (c.unicode() - '0');
        if (n > std::numeric_limits<int>::max())
            return 0;
    }
    return int(n);
}

bool nonEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() != 0;
}
}

LuFileInfoModel::LuFileInfoModel(const QString &fileName, const QString &absoluteFilePath, QObject *parent)
    : QObject(parent)
    , m_fileName(fileName)
{
    const QStringList dotParts = fileName.split(QLatin1Char('.'));
    m_nameWithoutSuffix = fileName.left(fileName.size() - (dotParts.last().size() + 1));
    m_filePath = QDir::toNativeSeparators(absoluteFilePath);
    m_trackPath = QDir::toNativeSeparators(HWFileManager::instance()->gpsDir() + QLatin1Char('/') + dotParts.first());

    const QStringList candidates = getBackPath(m_filePath, m_channel);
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
    m_trackPath += QStringLiteral("_%1.txt").arg(size);
}

LuFileInfoModel::~LuFileInfoModel()
{
    qCDebug(lcLibrary) << "LuFileInfoModel::~LuFileInfoModel" << 61;
}

QStringList LuFileInfoModel::getBackPath(const QString &filePath, int &channel)
{
    const QChar separator = QDir::separator();
    const QString name = filePath.mid(filePath.lastIndexOf(separator) + 1);
    const QString folder = filePath.left(filePath.size() - name.size());
    const QStringList parts = name.split(QLatin1Char('_'));
    const QString &lastPart = parts.last();
    const QString head = name.left(name.size() - lastPart.size());

    QString own;
    QString others[2];
    for (const ChannelName &row : kChannelNames) {
        if (name.endsWith(QLatin1String(row.own))) {
            own = QLatin1String(row.own);
            others[0] = QLatin1String(row.first);
            others[1] = QLatin1String(row.second);
            channel = row.channel;
            break;
        }
    }

    QStringList candidates;
    if (parts.size() == 4) {
        const int seq = sequenceNumber(lastPart.left(lastPart.size() - own.size()));
        // The neighbours' numbers stay in what a sequence can be: the last
        // has no next, the first no previous.
        const int firstSeq = seq - qMin(seq, 2);
        const int lastSeq = seq + qMin(std::numeric_limits<int>::max() - seq, 2);
        const QDateTime t = QDateTime::fromString(head, kStampFormat);
        const QString before1 = t.addSecs(-1).toString(kStampFormat);
        const QString before2 = t.addSecs(-2).toString(kStampFormat);
        const QString after1 = t.addSecs(1).toString(kStampFormat);
        const QString after2 = t.addSecs(2).toString(kStampFormat);
        qCDebug(lcLibrary) << "LuFileInfoModel::getBackPath" << 390 << before1 << before2 << after1 << after2;
        const QString stamps[] = {before1, before2, head, after1, after2};
        candidates.reserve(50);
        for (const QString &suffix : others) {
            // Counted from the first, so that nothing steps past the last.
            for (int k = 0; k <= lastSeq - firstSeq; ++k) {
                const QString number = QStringLiteral("%1").arg(firstSeq + k, 3, 10, QLatin1Char('0'));
                for (const QString &stamp : stamps)
                    candidates << folder + stamp + number + suffix;
            }
        }
    } else {
        QString stem = name;
        if (!own.isEmpty())
            stem.remove(own);
        candidates << folder + stem + others[0] << folder + stem + others[1];
    }
    qCDebug(lcLibrary) << "LuFileInfoModel::getBackPath" << 415 << candidates;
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
    return trackKindForFileName(fileName);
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

void LuFileInfoModel::loadTrack()
{
    QMutexLocker lock(&m_loadLock);
    if (m_trackLoaded)
        return;
    if (!findCachedTrack())
        extractTrack();
    qCDebug(lcLibrary) << "............................" << m_foundFiles;
    readTrack();
}

bool LuFileInfoModel::findCachedTrack()
{
    if (nonEmptyFile(m_trackPath)) {
        m_gsensorResolution = false;
        return true;
    }
    // Tracks of the chunk-record layout are cached under their own name, and
    // their G values use the finer scale whether fresh or cached.
    const QString haisi = haisiVariant(m_trackPath);
    if (nonEmptyFile(haisi)) {
        m_trackPath = haisi;
        m_gsensorResolution = true;
        return true;
    }
    return false;
}

bool LuFileInfoModel::extractTrack()
{
    qCDebug(lcLibrary) << "need paras gps info..." << m_fileName;
    const int kind = containerKind(m_fileName);
    // Unique per extraction: two players, or the list's background reader and
    // playback in one player, extracting the same video never write into one
    // file; the rename below is the only publication.
    static QAtomicInt extractions;
    const QString temporary = QStringLiteral("%1.%2-%3.tmp")
                                  .arg(m_trackPath)
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(extractions.fetchAndAddRelaxed(1));
    const QByteArray temporaryName = QFile::encodeName(temporary);

    int result;
    bool haisi = false;
    {
        QMutexLocker extraction(&g_extractionLock);
        result = extractGPSInfo(QFile::encodeName(m_filePath).constData(), temporaryName.constData(), kind);
        haisi = result == 0 && haisiFlag() == 1;
        if (result == 0)
            m_trackLayout = QString::fromLatin1(lastTrackLayout());
    }
    if (result != 0) {
        QFile::remove(temporary);
        return false;
    }
    if (haisi) {
        m_trackPath = haisiVariant(m_trackPath);
        m_gsensorResolution = true;
    }
    // rename(2) replaces an older track atomically; when it fails the old
    // track is read unchanged.
    if (std::rename(temporaryName.constData(), QFile::encodeName(m_trackPath).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

void LuFileInfoModel::readTrack()
{
    QFile file(m_trackPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Whole lines: a long line must stay one fix, or every later sample
    // would drift away from its second of video.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.isEmpty())
            break;
        qCDebug(lcLibrary) << line;
        LuGPSModel sample(line.constData(), line.size());
        if (!sample.inRange())
            sample = sample.withoutFix();
        sample.setGsensorResolution(m_gsensorResolution);
        m_samples.append(sample);
    }
    file.close();
    qCDebug(lcLibrary) << "............................";
    if (m_samples.size() >= 2)
        deriveStatistics();
    m_trackLoaded = true;
}

void LuFileInfoModel::deriveStatistics()
{
    const LuGPSModel &first = m_samples.first();
    const LuGPSModel &last = m_samples.last();
    m_startTimeText = first.timeText();
    m_endTimeText = last.timeText();
    m_duration = static_cast<float>(first.dateTime().secsTo(last.dateTime()));

    QString baidu = QStringLiteral("[");
    QString wgs = QStringLiteral("[");
    double speedSum = 0;
    const int count = m_samples.size();
    for (int i = 0; i < count; ++i) {
        const LuGPSModel &s = m_samples.at(i);
        if (s.speedKnots() > m_maxSpeed)
            m_maxSpeed = s.speedKnots();
        speedSum += s.speedKnots();
        if (i > 0) {
            const LuGPSModel &p = m_samples.at(i - 1);
            m_distance = static_cast<float>(
                m_distance + LuChinaLocation::gpsDistance(p.longitude(), p.latitude(), s.longitude(), s.latitude()));
        }
        const float x = s.gsensorX();
        const float y = s.gsensorY();
        const float z = s.gsensorZ();
        m_gsensorXValues.append(x);
        m_gsensorYValues.append(y);
        m_gsensorZValues.append(z);
        if (!m_hasGsensorData)
            m_hasGsensorData = x != 0 || y != 0 || z != 0;
        if (s.status() == 'A') {
            const bool isLast = i == count - 1;
            baidu += s.mapPointText();
            wgs += s.wgsPointText();
            if (!isLast) {
                baidu += QLatin1Char(',');
                wgs += QLatin1Char(',');
            }
        }
    }
    baidu += QLatin1Char(']');
    wgs += QLatin1Char(']');
    m_baiduRouteText = baidu;
    m_googleRouteText = wgs;
    m_osmRouteText = wgs;
    m_averageSpeed = static_cast<float>(speedSum / count);
    qCDebug(lcLibrary) << "===============" << m_baiduRouteText << "============";
}
