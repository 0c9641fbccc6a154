// The evidence export against the tools a technician would use instead, in
// the same run on the same files:
//   cut   three channels of a 3-minute 1080p30 recording, 2 minutes each, by
//         stream copy, against "ffmpeg -ss -to -c copy" of the same range
//         (goal: at most 1.2 times ffmpeg's time);
//   hash  SHA-256 of one recording against sha256sum;
//   film  30 s of the three channels side by side at 540 lines with a
//         caption, against ffmpeg's scale + hstack + drawtext graph with the
//         same encoder settings (frames per second).
// The recording is made once with ffmpeg into the cache folder
// (~/.cache/dravelo-bench-export); each channel is a link to it, so both
// sides read from the page cache alike. Median of five rounds.
//
//   bench_export [--rounds N]
#include "BenchVideo.h"
#include "LuEvidenceExport.h"
#include "LuSha256.h"
#include "LuStreamCutter.h"
#ifdef DRAVELO_SIDE_BY_SIDE
#include "LuSideBySideEncoder.h"

#include <QGuiApplication>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int kSeconds = 180;
constexpr double kFrom = 30;
constexpr double kTo = 150;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds of one call, median of `rounds`.
double timed(int rounds, const std::function<bool()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        if (!work()) {
            std::fprintf(stderr, "bench_export: a round failed\n");
            std::exit(1);
        }
        times.push_back(t.nsecsElapsed() / 1e9);
    }
    return median(times);
}
}

int main(int argc, char **argv)
{
#ifdef DRAVELO_SIDE_BY_SIDE
    // The caption's fonts need a QGuiApplication; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    int rounds = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--rounds")
            rounds = std::max(1, QByteArray(argv[i + 1]).toInt());

    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                          + QStringLiteral("/dravelo-bench-export");
    QDir().mkpath(cache);
    const QString recording = cache + QStringLiteral("/recording-1080p30.mp4");
    if (!QFile::exists(recording)) {
        std::printf("making a %d s 1080p30 recording in %s (once)...\n", kSeconds, qPrintable(cache));
        std::fflush(stdout);
        if (!BenchVideo::makeRecording(recording, kSeconds))
            return 1;
    }
    QStringList channels;
    for (const char *name : {"2024_0301_081500_001A.MP4", "2024_0301_081500_001B.MP4", "2024_0301_081500_001C.MP4"}) {
        const QString path = cache + QLatin1Char('/') + QLatin1String(name);
        if (!QFile::exists(path) && !QFile::link(recording, path))
            return 1;
        channels << path;
    }
    QTemporaryDir out(QDir::currentPath() + QStringLiteral("/bench-export-XXXXXX"));
    if (!out.isValid())
        return 1;
    const qint64 bytes = QFileInfo(recording).size();
    std::printf("recording: %.1f MB, %d s; cutting %.0f s to %.0f s of 3 channels; %d rounds\n", bytes / 1e6, kSeconds,
                kFrom, kTo, rounds);
    // Warm the page cache, for both sides alike.
    LuSha256::ofFile(recording);

    const double ours = timed(rounds, [&] {
        for (int c = 0; c < channels.size(); ++c) {
            LuStreamCutter cutter;
            if (!cutter.cut({{channels[c], kFrom, kTo}}, out.filePath(QStringLiteral("ours%1.mp4").arg(c))).ok())
                return false;
        }
        return true;
    });
    const double ffmpeg = timed(rounds, [&] {
        for (int c = 0; c < channels.size(); ++c)
            if (!BenchVideo::run(QStringLiteral("ffmpeg"),
                            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-ss"),
                             QString::number(kFrom), QStringLiteral("-to"), QString::number(kTo), QStringLiteral("-i"),
                             channels[c], QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-c"),
                             QStringLiteral("copy"), out.filePath(QStringLiteral("ffmpeg%1.mp4").arg(c))}))
                return false;
        return true;
    });
    const qint64 cutBytes = QFileInfo(out.filePath(QStringLiteral("ours0.mp4"))).size();
    std::printf("cut, 3 channels:   LuStreamCutter %.3f s   ffmpeg -c copy %.3f s   ratio %.2f (goal <= 1.20)  "
                "[%.1f MB each, ffmpeg's %.1f MB]\n",
                ours, ffmpeg, ours / ffmpeg, cutBytes / 1e6, QFileInfo(out.filePath(QStringLiteral("ffmpeg0.mp4"))).size() / 1e6);

    const double hashOurs = timed(rounds, [&] { return LuSha256::ofFile(recording).ok; });
    const double hashTool = timed(rounds, [&] { return BenchVideo::run(QStringLiteral("sha256sum"), {recording}); });
    std::printf("SHA-256 of %.1f MB:  LuSha256 %.3f s (%.0f MB/s)   sha256sum %.3f s (%.0f MB/s)   ratio %.2f\n",
                bytes / 1e6, hashOurs, bytes / 1e6 / hashOurs, hashTool, bytes / 1e6 / hashTool, hashOurs / hashTool);

    // The whole export of the same range: cuts, digests of originals and
    // outputs, manifest.
    const double whole = timed(rounds, [&] {
        const QString folder = out.filePath(QStringLiteral("export"));
        QDir(folder).removeRecursively();
        LuEvidenceExport::Request request;
        request.channels = {{QStringLiteral("front"), {channels[0]}},
                            {QStringLiteral("rear"), {channels[1]}},
                            {QStringLiteral("interior"), {channels[2]}}};
        request.from = kFrom;
        request.to = kTo;
        request.destination = folder;
        LuEvidenceExport job(request);
        job.run();
        return job.status() == LuEvidenceExport::Ok;
    });
    std::printf("whole evidence export (3 cuts, 6 digests, manifest): %.3f s\n", whole);

#ifdef DRAVELO_SIDE_BY_SIDE
    constexpr int kFilmSeconds = 30;
    constexpr int kPaneHeight = 540;
    const int filmRounds = std::min(rounds, 3);
    const double film = timed(filmRounds, [&] {
        LuSideBySideEncoder encoder;
        encoder.setPaneHeight(kPaneHeight);
        encoder.setCaption([](double t) {
            return QStringLiteral("2024-03-01 09:15:%1 local  08:15:%1 UTC  52 km/h  48.137300 N 11.575600 E")
                .arg(int(t) % 60, 2, 10, QLatin1Char('0'));
        });
        QVector<LuSideBySideEncoder::Input> inputs;
        for (const QString &c : channels)
            inputs.append({c, 0});
        return encoder.encode(inputs, out.filePath(QStringLiteral("film.mp4")), kFilmSeconds).ok;
    });
    // The same picture: panes of 540 lines, a 46-line band under them with
    // a line of text redrawn each picture.
    const QString graph = QStringLiteral(
        "[0:v]scale=-2:540[a];[1:v]scale=-2:540[b];[2:v]scale=-2:540[c];[a][b][c]hstack=inputs=3,"
        "pad=iw:ih+46:0:0:black,drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf:"
        "text='2024-03-01 09\\:15\\:%{eif\\:mod(t,60)\\:d\\:2} local  08\\:15 UTC  52 km/h  48.137300 N 11.575600 E':"
        "x=15:y=548:fontsize=30:fontcolor=white");
    const double ffmpegFilm = timed(filmRounds, [&] {
        QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
        for (const QString &c : channels)
            arguments << QStringLiteral("-t") << QString::number(kFilmSeconds) << QStringLiteral("-i") << c;
        arguments << QStringLiteral("-filter_complex") << graph << QStringLiteral("-an") << QStringLiteral("-c:v")
                  << LuSideBySideEncoder::encoderName() << QStringLiteral("-preset") << QStringLiteral("veryfast")
                  << QStringLiteral("-crf") << QStringLiteral("23") << QStringLiteral("-g") << QStringLiteral("30")
                  << out.filePath(QStringLiteral("ffmpeg-film.mp4"));
        return BenchVideo::run(QStringLiteral("ffmpeg"), arguments);
    });
    const int frames = kFilmSeconds * 30;
    std::printf("side by side, 3 x 1080p -> %d lines, %d s, %s: LuSideBySideEncoder %.1f fps   ffmpeg %.1f fps   "
                "ratio %.2f\n",
                kPaneHeight, kFilmSeconds, qPrintable(LuSideBySideEncoder::encoderName()), frames / film,
                frames / ffmpegFilm, ffmpegFilm / film);
#endif
    return 0;
}
