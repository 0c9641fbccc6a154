// The video to send against the ffmpeg pipeline a technician would write
// for the same work, in the same run on the same file: one minute of a
// 1080p30 front channel with its track, decoded, the overlay laid on (ours:
// every element; ffmpeg: drawtext for speed, time and coordinates and the
// overlay of a picture for the map), encoded with libx264 at the same
// preset and quality (each on libx264's own threads), the sound copied, the
// index at the front; at 1080 and at 720 lines. The two run in turn, a few
// rounds each, so that other work on the machine falls on both alike: the
// median frames per second, processor time and the peak memory of each
// (/usr/bin/time), the machine's load with each figure. Then where our time
// goes (decoding, scaling into place, the overlay, the encoder; the
// encoder's waiting for a picture), and the overlay alone: every element
// drawn and mixed into a 1080p picture, milliseconds a frame.
//
// The recording is made once with ffmpeg into the cache folder
// (~/.cache/dravelo-bench-share).
//
//   bench_share [--seconds N] [--rounds N] [--overlay | --stages]   (the overlay alone, or the stages alone)
#include "BenchVideo.h"
#include "LuGPSModel.h"
#include "LuH264Writer.h"
#include "LuOverlayMixer.h"
#include "LuPrintSink.h"
#include "LuShareEncoder.h"
#include "LuShareOverlay.h"
#include "RecordingFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
int g_seconds = 60;

QVector<Fixture::Fix> fixes()
{
    QVector<Fixture::Fix> list = Fixture::drive(g_seconds + 1, 14.0);
    for (int i = 0; i < list.size(); ++i) {
        list[i].year = 24;
        list[i].month = 3;
        list[i].day = 1;
        list[i].hour = 7;
        list[i].minute = 15 + i / 60;
        list[i].second = i % 60;
        list[i].speed = float((40 + 20 * std::sin(i / 5.0)) / 1.852);
        list[i].course = float(std::fmod(30.0 + 4.0 * i, 360.0));
        list[i].gx = int(200 * std::sin(i / 2.0));
        list[i].gy = int(150 * std::cos(i / 3.0));
    }
    return list;
}

// The benchmarks' recording with its track in a "gps0" box after the movie.
bool makeRecording(const QString &path)
{
    const QString partial = path + QStringLiteral(".track.mp4");
    return BenchVideo::makeRecording(partial, g_seconds) && Fixture::appendGps0(partial, fixes())
           && QFile::rename(partial, path);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

LuShareTrack benchTrack()
{
    LuShareTrack track;
    QVector<LuGPSModel> samples;
    for (const Fixture::Fix &f : fixes()) {
        const QByteArray line = Fixture::trackLine(f);
        samples.append(LuGPSModel(line.constData(), line.size()));
    }
    track.addFile(0, g_seconds, samples, QDateTime(QDate(2024, 3, 1), QTime(8, 15)));
    return track;
}

// ffmpeg's graph for the same pictures: three lines of drawtext that change
// with the time, and a picture laid over the corner for the map.
QStringList ffmpegArguments(const QString &recording, const QString &map, const QString &output, int lines)
{
    const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const QString scale = lines == 1080 ? QStringLiteral("null") : QStringLiteral("scale=-2:%1").arg(lines);
    const QString graph =
        QStringLiteral("[0:v]%1,"
                       "drawtext=fontfile=%2:text='%{eif\\:40+20*sin(t/5)\\:d} km/h':x=40:y=h-200:fontsize=h/10:fontcolor=white:box=1:boxcolor=black@0.6,"
                       "drawtext=fontfile=%2:text='%{pts\\:gmtime\\:1709277300\\:%Y-%m-%d %H\\\\\\:%M\\\\\\:%S} UTC+1':x=40:y=40:fontsize=h/22:fontcolor=white:box=1:boxcolor=black@0.6,"
                       "drawtext=fontfile=%2:text='39.96%{eif\\:t*100\\:d} N 116.39 E':x=40:y=h-80:fontsize=h/24:fontcolor=white:box=1:boxcolor=black@0.6[v];"
                       "[1:v]scale=iw*%3/1080:-2[m];[v][m]overlay=W-w-40:H-h-40")
            .arg(scale, font)
            .arg(lines);
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), recording,
            QStringLiteral("-i"), map, QStringLiteral("-filter_complex"), graph, QStringLiteral("-c:v"),
            QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-crf"),
            QStringLiteral("23"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
            QStringLiteral("copy"), QStringLiteral("-movflags"), QStringLiteral("+faststart"), output};
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Every element of the corner layout drawn and mixed into one 1080p
// picture per frame, over `frames` frames: milliseconds a frame, of the
// clock and (less moved by other work on the machine) of the processor.
QString overlayAlone(int frames)
{
    const LuShareTrack track = benchTrack();
    const LuShareOverlay overlay(track, LuShareLayout::builtIn(QStringLiteral("corner")), QSize(1920, 1080),
                                 LuShareOverlay::Options{false, 0, double(g_seconds)});
    LuOverlayMixer mixer(overlay);
    AVFrame *picture = LuH264Writer::newPicture(1920, 1080);
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadCpuSeconds();
    for (int n = 0; n < frames; ++n)
        mixer.draw(picture, n / 30.0);
    const double ms = clock.nsecsElapsed() / 1e6 / frames;
    const double cpuMs = (threadCpuSeconds() - cpu) * 1e3 / frames;
    av_frame_free(&picture);
    return QStringLiteral("%1 ms a frame (processor %2 ms; load %3)")
        .arg(ms, 0, 'f', 2)
        .arg(cpuMs, 0, 'f', 2)
        .arg(BenchVideo::load(), 0, 'f', 1);
}

// The video made in this process, to say where its time goes: per picture,
// milliseconds of each stage (the first three on the composing thread, the
// encoder's on its own).
void stages(const QString &recording, const QString &output, int lines)
{
    LuShareEncoder encoder;
    encoder.setOverlay(benchTrack(), LuShareLayout::builtIn(QStringLiteral("corner")), false);
    LuShareEncoder::Request request;
    request.channels = {{QStringLiteral("front"), {{recording, 0}}}};
    request.to = g_seconds;
    request.height = lines;
    request.output = output;
    QElapsedTimer clock;
    clock.start();
    const LuShareEncoder::Result r = encoder.encode(request);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!r.ok) {
        std::fprintf(stderr, "bench_share: %s\n", qPrintable(r.message));
        std::exit(1);
    }
    const double ms = 1000.0 / r.frames;
    const LuShareEncoder::Timing &t = r.timing;
    std::printf("%6dp stages, ms a picture: decode %.1f  scale %.1f  overlay %.2f | encoder %.1f  waiting %.1f  "
                "(%.1f fps in this process, load %.1f)\n",
                lines, t.decode * ms, t.place * ms, t.overlay * ms, t.encode * ms, t.waiting * ms, r.frames / seconds,
                BenchVideo::load());
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The track model's notes on each position are not the figures.
    LuPrintSink::setTarget(LuPrintSink::Drop);
    bool overlayOnly = false;
    bool stagesOnly = false;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "--overlay")
            overlayOnly = true;
        else if (option == "--stages")
            stagesOnly = true;
        else if (option == "--seconds" && i + 1 < argc)
            g_seconds = std::max(5, QByteArray(argv[++i]).toInt());
        else if (option == "--rounds" && i + 1 < argc)
            rounds = std::max(1, QByteArray(argv[++i]).toInt());
    }
    if (overlayOnly) {
        std::printf("overlay alone, every element of the corner layout at 1080p: %s\n", qPrintable(overlayAlone(600)));
        return 0;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                          + QStringLiteral("/dravelo-bench-share");
    QDir().mkpath(cache);
    const QString recording = cache + QStringLiteral("/recording-%1s.mp4").arg(g_seconds);
    if (!QFile::exists(recording)) {
        std::printf("making a %d s 1080p30 recording with its track in %s (once)...\n", g_seconds, qPrintable(cache));
        std::fflush(stdout);
        if (!makeRecording(recording))
            return 1;
    }
    // The front channel's name as the recorder writes it, for the tool.
    const QString front = cache + QStringLiteral("/20240301_081500_A.MP4");
    QFile::remove(front);
    if (!QFile::link(recording, front))
        return 1;
    QTemporaryDir out(QDir::currentPath() + QStringLiteral("/bench-share-XXXXXX"));
    const QString map = out.filePath(QStringLiteral("map.png"));
    QImage picture(400, 360, QImage::Format_ARGB32);
    picture.fill(QColor(236, 236, 228, 220));
    picture.save(map);
    if (stagesOnly) {
        for (int lines : {1080, 720})
            stages(front, out.filePath(QStringLiteral("stages.mp4")), lines);
        return 0;
    }
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../dravelo-track");
    const int frames = g_seconds * 30;
    std::printf("one front channel, %d s 1080p30 with sound; libx264 veryfast crf 23, faststart; %s; %d rounds in turn\n",
                g_seconds, qPrintable(LuH264Writer::encoderName()), rounds);
    for (int lines : {1080, 720}) {
        const double loadBefore = BenchVideo::load();
        std::vector<double> ours, oursCpu, theirs, theirsCpu, ratios, cpuRatios;
        long oursPeak = 0, theirsPeak = 0;
        for (int round = 0; round < rounds; ++round) {
            const BenchVideo::Measure o = BenchVideo::measure(
                tool, {QStringLiteral("share"), front, QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"),
                       QString::number(g_seconds), QStringLiteral("--size"), QString::number(lines), QStringLiteral("-o"),
                       out.filePath(QStringLiteral("ours.mp4"))});
            const BenchVideo::Measure t = BenchVideo::measure(
                QStringLiteral("ffmpeg"), ffmpegArguments(recording, map, out.filePath(QStringLiteral("ffmpeg.mp4")), lines));
            ours.push_back(o.seconds);
            oursCpu.push_back(o.cpuSeconds);
            theirs.push_back(t.seconds);
            theirsCpu.push_back(t.cpuSeconds);
            ratios.push_back(o.seconds / t.seconds);
            cpuRatios.push_back(o.cpuSeconds / t.cpuSeconds);
            oursPeak = std::max(oursPeak, o.peakKiB);
            theirsPeak = std::max(theirsPeak, t.peakKiB);
        }
        const double o = median(ours), t = median(theirs);
        // Processor time is what other work on the machine moves least; the
        // cores each had (processor over wall time) show a pipeline that
        // stalls, or a share of a loaded machine.
        std::printf("%4dp: share %6.1f fps (%.2fx real time, cpu %.1f s, %.2f cores, %4ld MiB)   ffmpeg %6.1f fps (cpu %.1f s, "
                    "%.2f cores, %4ld MiB)   time %.2fx ffmpeg's (median of the rounds' ratios %.2f), processor %.2fx "
                    "(load %.1f -> %.1f)\n",
                    lines, frames / o, g_seconds / o, median(oursCpu), median(oursCpu) / o, oursPeak / 1024, frames / t,
                    median(theirsCpu), median(theirsCpu) / t, theirsPeak / 1024, o / t, median(ratios), median(cpuRatios),
                    loadBefore, BenchVideo::load());
        std::fflush(stdout);
    }
    for (int lines : {1080, 720})
        stages(front, out.filePath(QStringLiteral("stages.mp4")), lines);
    std::printf("overlay alone, every element of the corner layout at 1080p: %s\n", qPrintable(overlayAlone(600)));
    return 0;
}
