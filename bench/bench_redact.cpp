// Hiding bystanders: what it costs and what the detectors find.
//
//   bench_redact follow [--seconds N]   following 1, 5 and 20 boxes at 1080p
//                                        (frames a second)
//   bench_redact share [--seconds N]    the video to send at 1080p with five
//                                        followed regions against none
//   bench_redact suggest [--seconds N]  suggestions over a 1080p range made of
//                                        packaged photographs: time, finds
//   bench_redact pictures [FOLDER]      each detector on still test pictures
//                                        (opencv-doc's by default); writes
//                                        each picture with its finds drawn
//                                        into FOLDER for a person to judge
//
// Clips are drawn here and encoded once with ffmpeg into the cache folder
// (~/.cache/dravelo-bench-redact). Each figure is printed with the machine's
// load (uptime) at the time.
#include "LuRedactDetectors.h"
#include "LuRedactFilter.h"
#include "LuRedactSuggester.h"
#include "LuRegionFollower.h"
#include "LuShareEncoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {
// Every clip is 1920 x 1080 at 30 frames a second; the ffmpeg arguments in clip() repeat these
// values as literals.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRate = 30;
// The packaged test photographs; file names are given relative to this folder, some through "../".
const QString kPhotos = QStringLiteral("/usr/share/doc/opencv-doc/examples/data/");
// The length of every clip in seconds; main may change it with --seconds, to no less than 1.
int g_seconds = 20;

QString load()
{
    // The first three fields of /proc/loadavg are the 1, 5 and 15 minute load averages, printed
    // as, for example, "load 0.52 0.61 0.70".
    QFile f(QStringLiteral("/proc/loadavg"));
    f.open(QIODevice::ReadOnly);
    return QStringLiteral("load %1").arg(QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2));
}

QString cacheFolder()
{
    // Encoded clips are kept under the user's generic cache location so that later runs reuse
    // them.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                           + QStringLiteral("/dravelo-bench-redact");
    QDir().mkpath(folder);
    return folder;
}

QImage texture(quint32 seed)
{
    // The same seed always gives the same picture: 900 rectangles, each 20 to 139 px wide and 10
    // to 59 high, on a flat grey, their green a little below their red and blue.
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(90, 100, 110));
    for (int i = 0; i < 900; ++i) {
        const int g = int(random.bounded(40, 200));
        p.fillRect(QRect(int(random.bounded(kWidth)), int(random.bounded(kHeight)), int(random.bounded(20, 140)),
                         int(random.bounded(10, 60))),
                   QColor(g, std::max(0, g - 15), g));
    }
    return image;
}

QImage plate(const QString &text)
{
    // A 260 x 60 white plate with a black border and its text centred in bold 42 px type.
    QImage image(260, 60, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(image.rect().adjusted(2, 2, -3, -3));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(42);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

// A picture to paint and the box it fills in frame n; boxAt(0) also places the regions that
// following starts from.
struct Target {
    QImage look;
    std::function<QRect(int)> boxAt;
};

// A 1080p30 clip of `frames` pictures with these targets, made once.
QString clip(const QString &name, const QImage &background, const QVector<Target> &targets, int frames)
{
    // The name carries the length in seconds: 600 frames of "plates" give "plates-20s.mp4"; a file
    // already there is returned as it is, so a clip whose targets change needs its cached file
    // removed first.
    const QString path = QStringLiteral("%1/%2-%3s.mp4").arg(cacheFolder(), name).arg(frames / kRate);
    if (QFileInfo::exists(path))
        return path;
    std::fprintf(stderr, "making %s\n", qPrintable(path));
    QProcess ffmpeg;
    // Raw RGB24 frames come in on standard input at 1920x1080 and 30 a second and are encoded with
    // H.264 to yuv420p, with a keyframe every 30 frames, into a ".part.mp4" name first.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                  QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-s"),
                  QStringLiteral("1920x1080"), QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-i"),
                  QStringLiteral("-"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("veryfast"), QStringLiteral("-g"), QStringLiteral("30"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"), path + QStringLiteral(".part.mp4")});
    ffmpeg.waitForStarted();
    for (int n = 0; n < frames; ++n) {
        // Each frame starts from a fresh copy of the background, and every target is scaled into
        // its box for frame n.
        QImage image = background.copy();
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const Target &t : targets)
            p.drawImage(t.boxAt(n), t.look);
        p.end();
        // Format_RGB888 matches rgb24, and a line of 1920 x 3 = 5760 bytes is a multiple of 4, so
        // the image has no padding and sizeInBytes is exactly one raw frame: 5760 x 1080 =
        // 6,220,800 bytes.
        ffmpeg.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
        // Waiting after each frame keeps no more than about one frame buffered in the pipe.
        ffmpeg.waitForBytesWritten(-1);
    }
    // Closing standard input ends ffmpeg's input so it can finish the file.
    ffmpeg.closeWriteChannel();
    ffmpeg.waitForFinished(-1);
    // The rename comes only after ffmpeg has exited, so an interrupted run leaves just the .part
    // file, and the next run makes the clip again.
    QFile::rename(path + QStringLiteral(".part.mp4"), path);
    return path;
}

// Twenty plates wandering over the picture, each on its own course.
QVector<Target> plates()
{
    // Five columns 360 px apart and four rows 250 px apart; plate 7 starts near x 800, y 310 with
    // the text "K359 H", and each box swings about 60 px across and 40 px up and down, 110 to 150
    // px wide and 25 to 35 high.
    QVector<Target> list;
    for (int i = 0; i < 20; ++i) {
        const double phase = i * 0.7;
        const int x0 = 80 + (i % 5) * 360, y0 = 60 + (i / 5) * 250;
        list.append({plate(QStringLiteral("K%1 %2").arg(100 + i * 37).arg(char('A' + i))), [=](int n) {
                         const double t = n / double(kRate);
                         return QRect(int(x0 + 60 * std::sin(t * 0.9 + phase)), int(y0 + 40 * std::cos(t * 0.7 + phase)),
                                      int(130 + 20 * std::sin(t + phase)), int(30 + 5 * std::sin(t + phase)));
                     }});
    }
    return list;
}

// One region for each of the first count targets, drawn on frame 0 around that target's box and
// extended to the last frame; count must not exceed the number of targets.
LuRedactRegionList regionsOver(const QVector<Target> &targets, int count, int frames)
{
    LuRedactRegionList list;
    list.setFrameRate(kRate);
    list.setPictureSize(QStringLiteral("front"), QSize(kWidth, kHeight));
    for (int i = 0; i < count; ++i) {
        LuRedactRegion r = LuRedactRegion::drawn(list.newId(), QStringLiteral("front"), 0, targets[i].boxAt(0));
        r.extendTo(frames - 1);
        list.add(r);
    }
    return list;
}

void benchFollow()
{
    const int frames = g_seconds * kRate;
    const QVector<Target> targets = plates();
    const QString path = clip(QStringLiteral("plates"), texture(5), targets, frames);
    // Each count gets fresh regions and a fresh follower, so the runs share no results; the rate
    // is frames divided by wall-clock seconds.
    for (int count : {1, 5, 20}) {
        LuRedactRegionList list = regionsOver(targets, count, frames);
        LuRegionFollower follower({{path, 0}}, kRate);
        QElapsedTimer clock;
        clock.start();
        QString error;
        if (!follower.follow(&list, QStringLiteral("front"), {}, &error))
            std::printf("follow failed: %s\n", qPrintable(error));
        const double seconds = clock.elapsed() / 1000.0;
        int checks = 0;
        // Check spans are added up over every region the follower left in the list.
        for (const LuRedactRegion &r : list.regions())
            checks += r.checks().size();
        std::printf("follow (CSRT) %2d box(es) at 1080p (followed at 720 lines): %5.1f frames/s (%d frames in %.1f s), "
                    "%d check span(s); %s\n",
                    count, frames / seconds, frames, seconds, checks, qPrintable(load()));
        std::fflush(stdout);
    }
}

void benchShare()
{
    const int frames = g_seconds * kRate;
    const QVector<Target> targets = plates();
    const QString path = clip(QStringLiteral("plates"), texture(5), targets, frames);
    LuRedactRegionList list = regionsOver(targets, 5, frames);
    QString error;
    LuRegionFollower follower({{path, 0}}, kRate);
    // The regions are followed once, untimed, before the two encodes, so the blurred pass uses the
    // followed boxes.
    follower.follow(&list, QStringLiteral("front"), {}, &error);
    double plain = 0;
    // The first pass, without regions, sets plain and the second divides by it: 12 s against 30 s
    // prints "2.50x the time without".
    for (int withRegions = 0; withRegions < 2; ++withRegions) {
        LuShareEncoder::Request r;
        r.channels = {{QStringLiteral("front"), {{path, 0}}}};
        r.from = 0;
        r.to = g_seconds;
        r.height = 1080;
        r.mute = true;
        // Both passes write the same output file, the second over the first.
        r.output = cacheFolder() + QStringLiteral("/shared.mp4");
        if (withRegions)
            r.filter = std::make_shared<LuRedactFilter>(list, LuRedactFilter::Blur);
        LuShareEncoder encoder;
        QElapsedTimer clock;
        clock.start();
        const LuShareEncoder::Result result = encoder.encode(r);
        const double seconds = clock.elapsed() / 1000.0;
        if (!withRegions)
            plain = seconds;
        std::printf("share %d s of 1080p30 %s: %.1f s, %.1f frames/s%s; %s\n", g_seconds,
                    withRegions ? "with 5 followed regions blurred" : "without regions", seconds,
                    result.frames / seconds,
                    withRegions ? qPrintable(QStringLiteral(", %1x the time without").arg(seconds / plain, 0, 'f', 2)) : "",
                    qPrintable(load()));
        std::fflush(stdout);
    }
}

// Packaged photographs (people, a car from behind, signs with text) on a
// textured background, drifting slowly, and two drawn plates.
QVector<Target> photographs()
{
    // Four photographs at fixed places, each drifting up to 20 px sideways and 10 px up and down,
    // and a plate that slides right one pixel every three frames for 600 frames and then jumps
    // back; at frame 300 it stands at x 860.
    QVector<Target> list;
    const struct {
        const char *file;
        QRect at;
    } pictures[] = {{"messi5.jpg", QRect(40, 60, 822, 513)},
                    {"licenseplate_motion.jpg", QRect(960, 40, 600, 482)},
                    {"basketball1.png", QRect(60, 620, 640, 426)},
                    {"../text/scenetext01.jpg", QRect(1180, 600, 560, 420)}};
    for (const auto &p : pictures) {
        const QRect at = p.at;
        list.append({QImage(kPhotos + QLatin1String(p.file)).convertToFormat(QImage::Format_RGB888),
                     [at](int n) { return at.translated(int(20 * std::sin(n / 90.0)), int(10 * std::cos(n / 70.0))); }});
    }
    list.append({plate(QStringLiteral("AB 1234")), [](int n) { return QRect(760 + (n % 600) / 3, 560, 200, 46); }});
    return list;
}

void benchSuggest()
{
    const int frames = g_seconds * kRate;
    const QString path = clip(QStringLiteral("photographs"), texture(9), photographs(), frames);
    // An empty list at the clip's frame rate, which the suggester fills.
    LuRedactRegionList list;
    list.setFrameRate(kRate);
    LuRedactSuggester suggester({{path, 0}}, kRate, LuRedactSuggester::Options());
    QElapsedTimer clock;
    clock.start();
    QString error;
    // The range covers every frame of the clip, 0 through frames - 1.
    if (!suggester.suggest(&list, QStringLiteral("front"), 0, frames - 1, &error))
        std::printf("suggest failed: %s\n", qPrintable(error));
    const double seconds = clock.elapsed() / 1000.0;
    const LuRedactSuggester::Tally &t = suggester.tally();
    QStringList by;
    // Each detector's count is printed first and its name after it.
    for (auto it = t.byDetector.constBegin(); it != t.byDetector.constEnd(); ++it)
        by << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    int checks = 0;
    for (const LuRedactRegion &r : list.regions())
        checks += r.checks().size();
    std::printf("suggest over %d s of 1080p30 (every 10th frame looked at): %.1f s; %d finds on %d frames, %d regions "
                "(%s), %d check span(s); %s\n",
                g_seconds, seconds, t.finds, t.framesLooked, t.regions, qPrintable(by.join(QStringLiteral(", "))), checks,
                qPrintable(load()));
    // Where the regions are, for a person to judge: the middle frame with them drawn.
    QString json = cacheFolder() + QStringLiteral("/suggested.json");
    // The JSON is written into the cache folder, next to the clips.
    list.save(json, &error);
    std::printf("regions saved in %s\n", qPrintable(json));
}

void benchPictures(const QString &out)
{
    // Finds are drawn in OpenCV's BGR order: green boxes for faces, red for every other find.
    QDir().mkpath(out);
    LuRedactDetectors detectors;
    QString error;
    // The detectors must load before any detect; if they do not, the error is printed and no
    // picture is looked at.
    if (!detectors.load(LuRedactDetectors::Options(), &error)) {
        std::printf("%s\n", qPrintable(error));
        return;
    }
    const QStringList files{QStringLiteral("messi5.jpg"), QStringLiteral("basketball1.png"), QStringLiteral("basketball2.png"),
                            QStringLiteral("licenseplate_motion.jpg"), QStringLiteral("../text/scenetext01.jpg"),
                            QStringLiteral("../text/scenetext02.jpg"), QStringLiteral("../text/scenetext03.jpg"),
                            QStringLiteral("../text/scenetext04.jpg"), QStringLiteral("../text/scenetext05.jpg"),
                            QStringLiteral("../text/scenetext06.jpg"), QStringLiteral("../hfs/data/000.jpg"),
                            QStringLiteral("../hfs/data/001.jpg"), QStringLiteral("../hfs/data/002.jpg")};
    for (const QString &file : files) {
        cv::Mat picture = cv::imread(QFile::encodeName(kPhotos + file).toStdString());
        // A picture that is missing or cannot be read is skipped without a line of output.
        if (picture.empty())
            continue;
        QElapsedTimer clock;
        clock.start();
        const QVector<LuRedactDetectors::Find> finds = detectors.detect(picture);
        // The time covers detection only, not the drawing or the writing.
        const qint64 ms = clock.elapsed();
        QMap<QString, int> count;
        for (const LuRedactDetectors::Find &f : finds) {
            ++count[f.detector];
            cv::rectangle(picture, cv::Rect(f.box.x(), f.box.y(), f.box.width(), f.box.height()),
                          f.face ? cv::Scalar(0, 255, 0) : cv::Scalar(0, 0, 255), 2);
        }
        QStringList by;
        for (auto it = count.constBegin(); it != count.constEnd(); ++it)
            by << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
        const QString name = QFileInfo(file).fileName();
        // The output keeps the full base name and adds ".png", so "scenetext01.jpg" becomes
        // "scenetext01.jpg.png".
        cv::imwrite(QFile::encodeName(out + QLatin1Char('/') + name + QStringLiteral(".png")).toStdString(), picture);
        std::printf("%-26s %4dx%-4d %4lld ms: %s\n", qPrintable(name), picture.cols, picture.rows, ms,
                    by.isEmpty() ? "nothing" : qPrintable(by.join(QStringLiteral(", "))));
    }
}
}

int main(int argc, char **argv)
{
    // The offscreen platform lets the program run without a display; it must be set before
    // QGuiApplication is made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Dropping the program's name leaves the subcommand at args[0], with --seconds anywhere after
    // it: "follow --seconds 5" gives 5 seconds, and "--seconds 0" gives 1.
    const QStringList args = app.arguments().mid(1);
    const int seconds = args.indexOf(QStringLiteral("--seconds"));
    if (seconds >= 0 && seconds + 1 < args.size())
        g_seconds = std::max(1, args[seconds + 1].toInt());
    const QString what = args.value(0);
    if (what == QLatin1String("follow"))
        benchFollow();
    else if (what == QLatin1String("share"))
        benchShare();
    else if (what == QLatin1String("suggest"))
        benchSuggest();
    else if (what == QLatin1String("pictures"))
        benchPictures(args.value(1, QStringLiteral("/tmp/dravelo-redact-pictures")));
    else {
        std::fprintf(stderr, "usage: bench_redact follow|share|suggest|pictures [--seconds N]\n");
        // Exit code 2 marks a missing or unknown subcommand.
        return 2;
    }
    return 0;
}
