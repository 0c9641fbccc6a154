// The track cache read back over arbitrary bytes: the same bytes as a
// recording's cached track (both under its own name and as the chunk-record
// layout's variant) and as the status kept beside it. What must hold: one
// sample a line, every sample where a fix can lie with the letters and speed
// of the line's form, the statistics finite (no speed below 0), the routes
// free of non-numbers, and a cached status one the prober writes.
#include "FuzzInput.h"
#include "LuFileInfoModel.h"
#include "LuGPSModel.h"
#include "LuMapPoints.h"
#include "LuTrackProbe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {
struct Scene {
    QString video;
    QString name;
    QString track; // where the cache keeps the video's track
    QString fineTrack; // the chunk-record layout's variant of it
    QString status;

    Scene()
    {
        silenceDiagnostics();
        // Before the first look-up of the cache's place.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(scratchFolder() + QStringLiteral("/cache")));
        name = QStringLiteral("drive.MP4");
        video = scratchFolder() + QLatin1Char('/') + name;
        QFile f(video);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(10, 'x')) != 10)
            fuzzFailure("cannot write the video", video);
        f.close();
        track = LuFileInfoModel(name, video).trackPath();
        fineTrack = track;
        fineTrack.insert(fineTrack.lastIndexOf(QLatin1String(".txt")), QLatin1String("_haisi"));
        status = LuTrackProbe::statusPath(track);
    }

    void put(const QString &path, const QByteArray &bytes) const
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            fuzzFailure("cannot write", path);
    }
};

bool finite(float v)
{
    return std::isfinite(v);
}

// What the reader makes of `bytes` as a cached track.
void checkTrack(const LuFileInfoModel &m, const QByteArray &bytes, bool fine)
{
    if (!m.trackLoaded())
        fuzzFailure("a cached track not loaded");
    if (m.gsensorResolution() != fine)
        fuzzFailure("the G scale of the other layout");
    // Every line a sample, an empty one or a last one without its line end
    // too ("\r\n" is one line end). Qt's text mode reads a last line of
    // carriage returns alone as one line or as none, by how it was buffered.
    const QByteArray tail = bytes.mid(bytes.lastIndexOf('\n') + 1);
    const int lines = bytes.count('\n') + (tail.isEmpty() ? 0 : 1);
    const bool bareTail = !tail.isEmpty() && tail.count('\r') == tail.size();
    if (m.samples().size() != lines && !(bareTail && m.samples().size() == lines - 1))
        fuzzFailure("samples and lines differ in number",
                    QStringLiteral("%1 samples, %2 lines").arg(m.samples().size()).arg(lines));
    for (const LuGPSModel &s : m.samples()) {
        if (!s.inRange())
            fuzzFailure("a sample out of range", QString::fromLatin1(s.rawTimeText()));
        checkSample(s);
        if (!finite(s.gsensorX()) || !finite(s.gsensorY()) || !finite(s.gsensorZ()))
            fuzzFailure("G values not finite");
    }
    if (!finite(m.maxSpeed()) || m.maxSpeed() < 0 || !finite(m.averageSpeed()) || m.averageSpeed() < 0
        || !finite(m.distance()) || m.distance() < 0 || !finite(m.duration()))
        fuzzFailure("statistics out of range",
                    QStringLiteral("%1 %2 %3 %4").arg(m.maxSpeed()).arg(m.averageSpeed()).arg(m.distance()).arg(m.duration()));
    for (const bool mapDatum : {true, false})
        for (const QJsonValue &point : LuMapPoints::route(m.samples(), mapDatum)) {
            const QJsonObject o = point.toObject();
            if (!o.value(QLatin1String("lng")).isDouble() || !o.value(QLatin1String("lat")).isDouble()
                || !finite(o.value(QLatin1String("lng")).toDouble()) || !finite(o.value(QLatin1String("lat")).toDouble()))
                fuzzFailure("a route with a non-number",
                            QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Scene scene;
    static LuTrackCache tracks;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (!bytes.isEmpty()) {
        scene.put(scene.track, bytes);
        LuFileInfoModel plain(scene.name, scene.video);
        plain.loadTrack(tracks);
        checkTrack(plain, bytes, false);
        QFile::remove(scene.track);

        scene.put(scene.fineTrack, bytes);
        LuFileInfoModel fine(scene.name, scene.video);
        fine.loadTrack(tracks);
        checkTrack(fine, bytes, true);
        QFile::remove(scene.fineTrack);
    }

    scene.put(scene.status, bytes);
    const LuTrackStatus status = LuTrackProbe::known(scene.video);
    if (status.state == LuTrackStatus::Track) {
        // The prober keeps a track's status only for one of one or more points.
        if (status.samples < 1)
            fuzzFailure("a cached track of no points", QString::number(status.samples));
    } else if (status.state == LuTrackStatus::Pending || status.state == LuTrackStatus::NoTrack) {
        LuTrackStatus bare;
        bare.state = status.state;
        if (status != bare)
            fuzzFailure("a status with details it never keeps");
    } else {
        fuzzFailure("a cached status the prober never keeps");
    }
    return 0;
}
