// The video to send against the ffmpeg pipeline a technician would write
// for the same work, in the same run on the same file: one minute of a
// 1080p30 front channel with its track, decoded, the overlay laid on (ours:
// every element; ffmpeg: drawtext for speed, time and coordinates and the
// overlay of a picture for the map), encoded with libx264 at the same
// preset and quality, the sound copied, the index at the front; at 1080 and
// at 720 lines. Frames per second, the time against ffmpeg's, and the peak
// memory of each (/usr/bin/time). Then the overlay alone: every element
// drawn and mixed into a 1080p picture, milliseconds a frame.
//
// The recording is made once with ffmpeg into the cache folder
// (~/.cache/dravelo-bench-share).
//
//   bench_share [--seconds N]
#include "LuGPSModel.h"
#include "LuH264Writer.h"
#include "LuOverlayMixer.h"
#include "LuPrintSink.h"
#include "LuShareOverlay.h"
#include "RecordingFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>
#include <cstdio>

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

bool runProgram(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, arguments);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A recorder's 1080p30 file: 12 Mbit/s H.264, a key frame each second, AAC
// sound, and its track in a "gps0" box after the movie.
bool makeRecording(const QString &path)
{
    const QString partial = path + QStringLiteral(".part.mp4");
    if (!runProgram(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc2=s=1920x1080:r=30:d=%1").arg(g_seconds), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(g_seconds),
                     QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                     QStringLiteral("ultrafast"), QStringLiteral("-b:v"), QStringLiteral("12M"), QStringLiteral("-g"),
                     QStringLiteral("30"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                     QStringLiteral("aac"), QStringLiteral("-shortest"), partial}))
        return false;
    return Fixture::appendGps0(partial, fixes()) && QFile::rename(partial, path);
}

struct Run {
    double seconds = 0;
    long peakKiB = 0;
};

// One program under /usr/bin/time: its wall time and peak resident memory.
Run measure(const QString &program, const QStringList &arguments)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("time"));
    QElapsedTimer clock;
    clock.start();
    if (!runProgram(QStringLiteral("/usr/bin/time"),
                    QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), report, program}
                        + arguments)) {
        std::fprintf(stderr, "bench_share: %s failed\n", qPrintable(program));
        std::exit(1);
    }
    Run r;
    r.seconds = clock.nsecsElapsed() / 1e9;
    QFile f(report);
    if (f.open(QIODevice::ReadOnly))
        r.peakKiB = f.readAll().trimmed().split('\n').last().toLong();
    return r;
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

// Every element of the corner layout drawn and mixed into one 1080p
// picture per frame: milliseconds a frame, over `frames` frames.
double overlayAlone(int frames)
{
    LuShareTrack track;
    QVector<LuGPSModel> samples;
    for (const Fixture::Fix &f : fixes()) {
        const QByteArray line = Fixture::trackLine(f);
        samples.append(LuGPSModel(line.constData(), line.size()));
    }
    track.addFile(0, g_seconds, samples, QDateTime(QDate(2024, 3, 1), QTime(8, 15)));
    const LuShareOverlay overlay(track, LuShareLayout::builtIn(QStringLiteral("corner")), QSize(1920, 1080),
                                 LuShareOverlay::Options{false, 0, double(g_seconds)});
    LuOverlayMixer mixer(overlay);
    AVFrame *picture = LuH264Writer::newPicture(1920, 1080);
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < frames; ++n)
        mixer.draw(picture, n / 30.0);
    const double ms = clock.nsecsElapsed() / 1e6 / frames;
    av_frame_free(&picture);
    return ms;
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The track model's notes on each position are not the figures.
    LuPrintSink::setTarget(LuPrintSink::Drop);
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--seconds")
            g_seconds = std::max(5, QByteArray(argv[i + 1]).toInt());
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
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../dravelo-track");
    const int frames = g_seconds * 30;
    std::printf("one front channel, %d s 1080p30 with sound; libx264 veryfast crf 23, faststart; %s\n", g_seconds,
                qPrintable(LuH264Writer::encoderName()));
    for (int lines : {1080, 720}) {
        const Run ours = measure(tool, {QStringLiteral("share"), front, QStringLiteral("--from"), QStringLiteral("0"),
                                        QStringLiteral("--to"), QString::number(g_seconds), QStringLiteral("--size"),
                                        QString::number(lines), QStringLiteral("-o"),
                                        out.filePath(QStringLiteral("ours.mp4"))});
        const Run theirs =
            measure(QStringLiteral("ffmpeg"), ffmpegArguments(recording, map, out.filePath(QStringLiteral("ffmpeg.mp4")), lines));
        std::printf("%4dp: share %6.1f fps (%.2fx real time, %4ld MiB)   ffmpeg %6.1f fps (%4ld MiB)   time %.2fx ffmpeg's\n",
                    lines, frames / ours.seconds, g_seconds / ours.seconds, ours.peakKiB / 1024, frames / theirs.seconds,
                    theirs.peakKiB / 1024, ours.seconds / theirs.seconds);
        std::fflush(stdout);
    }
    std::printf("overlay alone, every element of the corner layout at 1080p: %.2f ms a frame\n", overlayAlone(600));
    return 0;
}
