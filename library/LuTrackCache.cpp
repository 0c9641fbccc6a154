#include "LuTrackCache.h"

#include "GPSExtraction.h"
#include "HWFileManager.h"
#include "LuLog.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QtDebug>

#include <cstdio>

namespace {
bool nonEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() != 0;
}

// Where the cache already holds the track, and on which scale.
bool findCached(const QString &trackPath, LuTrackCache::Track &track)
{
    if (nonEmptyFile(trackPath)) {
        track.path = trackPath;
        track.fineScale = false;
        return true;
    }
    const QString fine = LuTrackCache::fineScalePath(trackPath);
    if (nonEmptyFile(fine)) {
        track.path = fine;
        track.fineScale = true;
        return true;
    }
    return false;
}

// Runs the extractor into a file of its own and publishes the result by a
// rename: two players, or two threads of one, never write into one file,
// and a reader sees the whole track or none. Called with the extraction
// lock held, so that the rename is done before the next request looks.
bool extract(const QString &videoPath, const QString &fileName, LuTrackCache::Track &track)
{
    qCDebug(lcLibrary) << "need paras gps info..." << fileName;
    static QAtomicInt extractions;
    const QString temporary = QStringLiteral("%1.%2-%3.tmp")
                                  .arg(track.path)
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(extractions.fetchAndAddRelaxed(1));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const int result = extractGPSInfo(QFile::encodeName(videoPath).constData(), temporaryName.constData(),
                                      LuTrackCache::containerKind(fileName));
    if (result != 0) {
        QFile::remove(temporary);
        return false;
    }
    track.layout = QString::fromLatin1(lastTrackLayout());
    if (haisiFlag() == 1) {
        track.path = LuTrackCache::fineScalePath(track.path);
        track.fineScale = true;
    }
    // rename(2) replaces an older track atomically; when it fails the old
    // track is read unchanged.
    if (std::rename(temporaryName.constData(), QFile::encodeName(track.path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// Every line a sample: a long line stays one fix, or every later sample
// would drift away from its second of video.
bool read(LuTrackCache::Track &track)
{
    QFile file(track.path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QVector<LuGPSModel> samples;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.isEmpty())
            break;
        qCDebug(lcLibrary) << line;
        LuGPSModel sample(line.constData(), line.size());
        if (!sample.inRange())
            sample = sample.withoutFix();
        sample.setGsensorResolution(track.fineScale);
        samples.append(sample);
    }
    track.summary = LuTrackSummary(std::move(samples));
    return true;
}
}

QString LuTrackCache::trackPathFor(const QString &fileName, qint64 size)
{
    const QString stem = fileName.section(QLatin1Char('.'), 0, 0);
    return QDir::toNativeSeparators(HWFileManager::instance()->gpsDir() + QLatin1Char('/') + stem)
           + QStringLiteral("_%1.txt").arg(size);
}

QString LuTrackCache::textTrailerPath(const QString &trackPath)
{
    if (trackPath.contains(QLatin1String("_trailer.txt")) || trackPath.contains(QLatin1String("_trailer_haisi.txt")))
        return trackPath;
    QString path = trackPath;
    const int dot = path.indexOf(QLatin1String(".txt"));
    if (dot >= 0)
        path.insert(dot, QLatin1String("_trailer"));
    return path;
}

QString LuTrackCache::fineScalePath(const QString &trackPath)
{
    QString path = trackPath;
    const int dot = path.indexOf(QLatin1String(".txt"));
    if (dot >= 0)
        path.insert(dot, QLatin1String("_haisi"));
    return path;
}

int LuTrackCache::containerKind(const QString &fileName)
{
    return trackKindForFileName(fileName);
}

QMutex &LuTrackCache::extractionLock()
{
    static QMutex lock;
    return lock;
}

LuTrackCache::Track LuTrackCache::load(const QString &videoPath, const QString &fileName, const QString &trackPath)
{
    Track track;
    // Builds before this one cut the G values of the text-trailer layout to
    // whole g (an impact of 2.5 g against a resting 0.99 kept as 2 against
    // 0) under the plain name: for a recording that ends in such a trailer
    // that file is never read again, and its track is kept (and extracted
    // anew the first time) under a name of its own.
    const QString path = holdsTextTrailer(QFile::encodeName(videoPath).constData()) ? textTrailerPath(trackPath)
                                                                                     : trackPath;
    track.path = path;
    if (!findCached(path, track)) {
        QMutexLocker extraction(&extractionLock());
        // Another request may have published it while this one waited.
        if (!findCached(path, track))
            extract(videoPath, fileName, track);
    }
    track.loaded = read(track);
    return track;
}
