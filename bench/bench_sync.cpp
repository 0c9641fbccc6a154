// How closely the channels of a recording stay together in the real window,
// read from the screen: three channels of clips whose frames carry their
// numbers (1920x1080 at 30 fps by default) play through the phases a driver
// uses, and for each phase the median and worst offset of each side pane
// against the lead are printed in frames, with the speed the lead really
// played at; then the gap from the last picture of one recording to the
// first of the next at an advance, and the CPU of the whole window at 1x
// against three standalone mpv players. BENCH_SYNC_TRACE=1 prints every
// reading.
//
// Needs an X display: run it under xvfb-run like the GUI tests, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench_sync [WxH]
// Goals: worst <= 2 and median <= 1 frames at 0.25x to 3x and after seek,
// resume and step; <= 0.5 s (15 frames) at 15x and 60x; gap <= 100 ms; CPU
// at 1x at most 1.10 times the standalone players'.
#include "HWPlayWidget.h"
#include "NumberedFrames.h"
#include "PlayerBench.h"
#include "ProcessMemory.h"
#include "LuPlayerApp.h"
#include "RovixMainWidget.h"
#include "LuTransportControls.h"
#include "RovixMainWidgetForm.h"
#include "LuProgressSlider.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
constexpr int kClipSeconds = 60;

struct Sample {
    QVector<int> offsets[2];
};

RovixMainWidget *g_window = nullptr;

HWPlayWidget *pane(int i)
{
    RovixMainWidgetForm *ui = g_window->form();
    HWPlayWidget *panes[] = {ui->widget_display_1, ui->widget_display_2, ui->widget_display_3};
    return panes[i];
}

Sample measure(int count, int everyMs)
{
    Sample sample;
    for (int i = 0; i < count; ++i) {
        QTest::qWait(everyMs);
        const QImage screen = NumberedFrames::grabScreen();
        const int lead = NumberedFrames::read(screen, pane(0));
        if (qEnvironmentVariableIsSet("BENCH_SYNC_TRACE"))
            std::printf("\n");
        for (int side = 1; side < 3; ++side) {
            const int frame = NumberedFrames::read(screen, pane(side));
            if (lead >= 0 && frame >= 0)
                sample.offsets[side - 1] << frame - lead;
            if (qEnvironmentVariableIsSet("BENCH_SYNC_TRACE"))
                std::printf("  %d:%d", lead, frame);
        }
    }
    return sample;
}

// `pace`: how many seconds of the lead's file played in a second, when known.
void report(const char *phase, const Sample &sample, double pace = -1.0)
{
    std::printf("%-22s", phase);
    for (const QVector<int> &values : sample.offsets) {
        QVector<int> magnitudes;
        for (int v : values)
            magnitudes << std::abs(v);
        std::sort(magnitudes.begin(), magnitudes.end());
        if (magnitudes.isEmpty())
            std::printf(" | %8s %8s %4s", "-", "-", "0");
        else
            std::printf(" | %8d %8d %4d", magnitudes[magnitudes.size() / 2], magnitudes.last(), int(magnitudes.size()));
    }
    if (pace > -1.0)
        std::printf(" | lead played %.1fx", pace);
    std::printf("\n");
    std::fflush(stdout);
}

// Three standalone players with the options the panes give libmpv, each in
// a window the size of its pane, for `seconds`; their CPU seconds.
double standaloneCpuSeconds(const QStringList &files, const QVector<QSize> &sizes, int seconds)
{
    std::vector<pid_t> children;
    for (int i = 0; i < files.size(); ++i) {
        const QList<QByteArray> arguments{"mpv", "--no-config", "--really-quiet", "--osc=no", "--ytdl=no",
                                          "--input-default-bindings=no", "--input-vo-keyboard=no", "--vo=gpu,x11",
                                          "--gpu-sw=yes", "--hwdec=auto", "--audio-fallback-to-null=yes",
                                          "--input-cursor=no",
                                          QStringLiteral("--geometry=%1x%2+%3+100")
                                              .arg(sizes[i].width())
                                              .arg(sizes[i].height())
                                              .arg(i * 700)
                                              .toUtf8(),
                                          files[i].toUtf8()};
        std::vector<char *> argv;
        for (const QByteArray &a : arguments)
            argv.push_back(const_cast<char *>(a.constData()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "mpv", nullptr, nullptr, argv.data(), environ) != 0)
            return -1.0;
        children.push_back(pid);
    }
    // The first seconds of starting up are left out, as for the window.
    QTest::qWait(2000);
    double before = 0.0;
    for (pid_t pid : children)
        before += ProcessMemory::cpuSeconds(pid);
    QTest::qWait(seconds * 1000);
    double cpu = 0.0;
    for (pid_t pid : children) {
        kill(pid, SIGTERM);
        int status = 0;
        rusage usage {};
        wait4(pid, &status, 0, &usage);
        cpu += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    }
    return cpu - before;
}

bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}
}

int main(int argc, char **argv)
{
    PlayerBench::Environment environment;
    QApplication app(argc, argv);
    PlayerBench::Environment::start();

    int width = 1920;
    int height = 1080;
    bool advanceOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--advance")
            advanceOnly = true;
        else
            std::sscanf(argv[i], "%dx%d", &width, &height);
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                           + QStringLiteral("/dravelo-bench-sync/%1x%2").arg(width).arg(height);
    QDir().mkpath(folder);
    const QString clip = folder + QStringLiteral("/numbered.mp4");
    if (!QFile::exists(clip)) {
        std::printf("making a %d s numbered clip at %dx%d...\n", kClipSeconds, width, height);
        if (!NumberedFrames::make(clip, kClipSeconds, 30, width, height))
            return 1;
    }
    QStringList files;
    // Six recordings of a minute make a trip long enough to measure 60x over
    // several seconds, across the advances from one recording to the next.
    QStringList names;
    for (int minute = 0; minute < 6; ++minute)
        for (const char channel : {'A', 'B', 'C'})
            names << QStringLiteral("2024_0131_10%1%2_%3%4.MP4")
                         .arg(15 + minute)
                         .arg(QStringLiteral("00"))
                         .arg(minute + 1, 3, 10, QLatin1Char('0'))
                         .arg(QLatin1Char(channel));
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (!QFile::exists(path) && !QFile::link(clip, path))
            return 1;
        files << path;
    }

    LuPlayerApp player;

    RovixMainWidget &window = *player.window();
    g_window = &window;
    window.move(0, 0);
    window.resize(1600, 900);
    window.show();
    QTest::qWaitForWindowExposed(&window);
    window.openFiles(files);
    if (!waitFor([] { return pane(0)->settled() && pane(1)->settled() && pane(2)->settled(); }, 30000))
        return 1;
    RovixMainWidgetForm *ui = window.form();

    std::printf("%dx%d, three channels; offsets of each side pane from the lead, in frames\n", width, height);
    std::printf("%-22s | %8s %8s %4s | %8s %8s %4s\n", "phase", "median", "worst", "n", "median", "worst", "n");
    struct Phase {
        const char *name;
        QPushButton *button;
        double from;
        int settleMs;
        int readings;
        int everyMs;
    };
    const Phase phases[] = {{"0.25x", ui->pushBtn_speed_slow_2, 0.1, 2000, 20, 150},
                            {"0.5x", ui->pushBtn_speed_slow_1, 0.1, 2000, 20, 150},
                            {"1x", ui->pushBtn_speed_normal, 0.1, 2000, 20, 150},
                            {"3x", ui->pushBtn_speed_fast_1, 0.1, 2000, 20, 150},
                            {"15x", ui->pushBtn_speed_fast_2, 0.05, 800, 16, 100},
                            {"60x", ui->pushBtn_speed_fast_3, 0.02, 300, 30, 100}};
    for (const Phase &phase : phases) {
        if (advanceOnly)
            break;
        window.transport()->seekToFraction(phase.from);
        phase.button->click();
        QTest::qWait(phase.settleMs);
        const double leadFrom = pane(0)->observedPosition();
        QElapsedTimer played;
        played.start();
        const Sample sample = measure(phase.readings, phase.everyMs);
        const double pace = (pane(0)->observedPosition() - leadFrom) / (played.elapsed() / 1000.0);
        report(phase.name, sample, pace);
    }

    ui->pushBtn_speed_normal->click();
    window.transport()->seekToFraction(0.5);
    QTest::qWait(1000);
    if (!advanceOnly) {
        report("1x, 1 s after a seek", measure(20, 150));
        window.transport()->togglePlay();
        QTest::qWait(800);
        report("paused", measure(5, 100));
        for (int i = 0; i < 5; ++i) {
            emit window.form()->widget_display_1->playWidgetKeyEventSignal(Qt::Key_Period);
            QTest::qWait(250);
        }
        QTest::qWait(800);
        report("5 steps forward", measure(5, 100));
        for (int i = 0; i < 3; ++i) {
            emit window.form()->widget_display_1->playWidgetKeyEventSignal(Qt::Key_Comma);
            QTest::qWait(400);
        }
        QTest::qWait(800);
        report("3 steps back", measure(5, 100));
        window.transport()->togglePlay();
        QTest::qWait(1000);
        report("1x, 1 s after resume", measure(20, 150));
    }

    // The advance: the lead's pane read as fast as the screen can be grabbed,
    // from a little before the end of the first recording (the bar covers
    // the trip the two recordings make).
    window.transport()->seekToFraction((kClipSeconds - 2.0) / std::max(1, ui->horizontalSlider_progress->maximum()));
    QElapsedTimer clock;
    clock.start();
    int last = -1;
    qint64 lastSeenAt = -1;
    qint64 firstOfNextAt = -1;
    int lastOfFirst = -1;
    int polls = 0;
    while (clock.elapsed() < 8000 && firstOfNextAt < 0) {
        QCoreApplication::processEvents();
        const int frame = NumberedFrames::readBand(pane(0));
        ++polls;
        if (frame < 0)
            continue;
        if (frame != last) {
            if (last >= 0 && frame + 100 < last) {
                firstOfNextAt = clock.elapsed();
                lastOfFirst = last;
            } else {
                lastSeenAt = clock.elapsed();
            }
            last = frame;
        }
    }
    if (firstOfNextAt < 0) {
        std::printf("advance: the next recording was not seen\n");
        return 1;
    }
    // The last picture is on the screen for one frame of its own anyway.
    std::printf("advance: last picture %d of the first recording shown for %lld ms before the next one's first"
                " (gap beyond one frame: %lld ms; the lead read every %.1f ms)\n",
                lastOfFirst, firstOfNextAt - lastSeenAt, firstOfNextAt - lastSeenAt - 33, double(clock.elapsed()) / polls);
    QTest::qWait(1500);
    report("1x, after the advance", measure(20, 150));
    if (advanceOnly)
        return 0;

    // CPU at 1x: the whole window (map, dashboard and clock included)
    // against three standalone players of the same files, over the same time
    // and without grabbing the screen meanwhile.
    constexpr int kCpuSeconds = 10;
    window.transport()->seekToFraction(0.0);
    QTest::qWait(2000);
    const double windowBefore = ProcessMemory::treeCpuSeconds(getpid());
    QTest::qWait(kCpuSeconds * 1000);
    const double windowCpu = ProcessMemory::treeCpuSeconds(getpid()) - windowBefore;
    QVector<QSize> sizes;
    for (int i = 0; i < 3; ++i)
        sizes << pane(i)->size();
    window.transport()->togglePlay();
    const double standaloneCpu = standaloneCpuSeconds(files.mid(0, 3), sizes, kCpuSeconds);
    if (standaloneCpu > 0.0)
        std::printf("CPU at 1x over %d s: the window %.1f s, three standalone mpv %.1f s: %.2fx\n", kCpuSeconds,
                    windowCpu, standaloneCpu, windowCpu / standaloneCpu);
    else
        std::printf("CPU at 1x: standalone mpv could not be run\n");
    return 0;
}
