#include "LuTrackCache.h"

#include "HWFileManager.h"
#include "LuLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QtDebug>

#include <cstdio>
#include <cstring>
#include <future>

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

// Every line a sample: a long line stays one fix, or every later sample
// would drift away from its second of video.
LuTrackSummary summaryOf(const char *data, qint64 size, bool fineScale)
{
    QVector<LuGPSModel> samples;
    const char *end = data + size;
    for (const char *line = data; line < end;) {
        const char *next = static_cast<const char *>(std::memchr(line, '\n', size_t(end - line)));
        next = next ? next + 1 : end;
        qCDebug(lcLibrary) << QByteArray::fromRawData(line, int(next - line));
        LuGPSModel sample(line, int(next - line));
        if (!sample.inRange())
            sample = sample.withoutFix();
        sample.setGsensorResolution(fineScale);
        samples.append(sample);
        line = next;
    }
    return LuTrackSummary(std::move(samples));
}

bool read(LuTrackCache::Track &track)
{
    QFile file(track.path);
    // Text: a track copied from another system keeps no '\r' in its fields.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = file.readAll();
    track.summary = summaryOf(bytes.constData(), bytes.size(), track.fineScale);
    return true;
}
}

struct LuTrackCache::InFlight {
    std::promise<Track> promise;
    std::shared_future<Track> result{promise.get_future().share()};
};

LuTrackCache::LuTrackCache(LuTrackReader reader)
    : m_reader(std::move(reader))
{
}

// Runs the reader and publishes its track by a rename: two players, or two
// threads of one, never write into one file, and a reader sees the whole
// track or none.
bool LuTrackCache::extract(const QString &videoPath, const QString &fileName, Track &track)
{
    qCDebug(lcLibrary) << "need paras gps info..." << fileName;
    const int number = m_extractions.fetch_add(1);
    const LuTrackReader::Result result =
        m_reader.read(QFile::encodeName(videoPath).constData(), containerKind(fileName));
    if (!result.found())
        return false;
    track.layout = QString::fromLatin1(result.layoutName());
    if (result.fineScale) {
        track.path = fineScalePath(track.path);
        track.fineScale = true;
    }
    const QString temporary = QStringLiteral("%1.%2-%3-%4.tmp")
                                  .arg(track.path)
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(quintptr(this), 0, 16)
                                  .arg(number);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // rename(2) replaces an older track atomically; when it fails the old
    // track is read unchanged.
    if (!result.save(temporaryName.constData())
        || std::rename(temporaryName.constData(), QFile::encodeName(track.path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    track.summary = summaryOf(result.text.data(), qint64(result.text.size()), track.fineScale);
    track.loaded = true;
    return true;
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
    return LuTrackReader::kindForFileName(fileName);
}

LuTrackCache::Track LuTrackCache::load(const QString &videoPath, const QString &fileName, const QString &trackPath)
{
    Track track;
    // Builds before this one cut the G values of the text-trailer layout to
    // whole g (an impact of 2.5 g against a resting 0.99 kept as 2 against
    // 0) under the plain name: for a recording that ends in such a trailer
    // that file is never read again, and its track is kept (and extracted
    // anew the first time) under a name of its own.
    const QString path = LuTrackReader::holdsTextTrailer(QFile::encodeName(videoPath).constData())
        ? textTrailerPath(trackPath)
        : trackPath;
    track.path = path;
    if (findCached(path, track)) {
        track.loaded = read(track);
        return track;
    }
    std::shared_ptr<InFlight> flight;
    bool mine = false;
    {
        QMutexLocker lock(&m_lock);
        flight = m_inFlight.value(path);
        if (!flight) {
            flight = std::make_shared<InFlight>();
            m_inFlight.insert(path, flight);
            mine = true;
        }
    }
    if (!mine) {
        // Another request extracts it: its result, as if from the cache.
        ++m_waiting;
        Track theirs = flight->result.get();
        --m_waiting;
        theirs.layout.clear();
        return theirs;
    }
    // Another request may have published it before this one registered.
    if (findCached(path, track))
        track.loaded = read(track);
    else if (!extract(videoPath, fileName, track))
        track.loaded = read(track);
    flight->promise.set_value(track);
    QMutexLocker lock(&m_lock);
    m_inFlight.remove(path);
    return track;
}
