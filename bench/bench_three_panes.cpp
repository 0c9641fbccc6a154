// Three video panes in one window against three standalone player processes,
// each side playing the same three 1080p30 H.264 recordings to their end
// with the same video output. Reported per side: CPU seconds (all threads,
// user + system), wall seconds and peak resident memory; on the panes' side
// also the ratio to the standalone CPU time (goal: at most 1.10).
//
// Needs an X display: run it under xvfb-run like the GUI tests. The clips
// are made with ffmpeg on first use and kept in the cache folder.
#include "HWPlayWidget.h"
#include "PlayerBench.h"
#include "MpvNames.h"
#include "PlayLabel.h"
#include "LuPlayerApp.h"
#include "RovixMainWidget.h"
#include "RovixMainWidgetForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <mpv/client.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {
constexpr int kSeconds = 20;
constexpr int kPaneWidth = 640;
constexpr int kPaneHeight = 360;

QStringList g_clips;
QString g_videoOutput = QStringLiteral("gpu");
double g_standaloneCpu = 0.0;

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double cpuSeconds(const rusage &r)
{
    return seconds(r.ru_utime) + seconds(r.ru_stime);
}

bool makeClips()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/bench-1080p";
    QDir().mkpath(folder);
    // Moving patterns with sensor-like grain, so that each file needs about
    // the bit rate of a real 1080p dash camera recording.
    const QStringList sources{"testsrc", "testsrc2", "rgbtestsrc"};
    for (const QString &source : sources) {
        const QString path = folder + "/" + source + ".mp4";
        g_clips << path;
        if (QFileInfo(path).size() > 0)
            continue;
        std::fprintf(stderr, "making %s\n", qPrintable(path));
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                QString("%1=size=1920x1080:rate=30:duration=%2").arg(source).arg(kSeconds),
                                "-vf", "noise=alls=12:allf=t+u,hue=H=t", "-c:v", "libx264", "-preset", "veryfast", "-b:v", "8M", "-pix_fmt", "yuv420p",
                                path + ".part.mp4"});
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0)
            return false;
        QFile::rename(path + ".part.mp4", path);
    }
    return true;
}

void BM_StandalonePlayers(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        std::vector<pid_t> children;
        for (int i = 0; i < g_clips.size(); ++i) {
            // The options the surface gives libmpv, spelt for the command line.
            const QList<QByteArray> arguments{
                "mpv", "--no-config", "--really-quiet", "--osc=no", "--ytdl=no",
                "--input-default-bindings=no", "--input-vo-keyboard=no",
                "--vo=" + g_videoOutput.toUtf8(), "--gpu-sw=yes", "--hwdec=auto",
                "--audio-fallback-to-null=yes", "--input-cursor=no",
                QString("--geometry=%1x%2+%3+400").arg(kPaneWidth).arg(kPaneHeight).arg(i * kPaneWidth).toUtf8(),
                g_clips.at(i).toUtf8()};
            std::vector<char *> argv;
            for (const QByteArray &a : arguments)
                argv.push_back(const_cast<char *>(a.constData()));
            argv.push_back(nullptr);
            pid_t pid = 0;
            if (posix_spawnp(&pid, "mpv", nullptr, nullptr, argv.data(), environ) != 0) {
                state.SkipWithError("mpv could not be started");
                return;
            }
            children.push_back(pid);
        }
        double cpu = 0.0;
        long peakKiB = 0;
        for (pid_t pid : children) {
            int status = 0;
            rusage usage {};
            wait4(pid, &status, 0, &usage);
            cpu += cpuSeconds(usage);
            peakKiB += usage.ru_maxrss;
        }
        state.SetIterationTime(wall.elapsed() / 1000.0);
        g_standaloneCpu = cpu;
        state.counters["cpu_s"] = cpu;
        state.counters["peak_rss_MiB_sum"] = peakKiB / 1024.0;
    }
}

void BM_ThreePanesOneWindow(benchmark::State &state)
{
    for (auto _ : state) {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        std::vector<HWPlayWidget *> panes;
        for (int i = 0; i < g_clips.size(); ++i) {
            auto *pane = new HWPlayWidget(&window);
            pane->setFixedSize(kPaneWidth, kPaneHeight);
            layout->addWidget(pane);
            panes.push_back(pane);
        }
        window.move(0, 0);
        window.show();
        QApplication::processEvents();

        int ended = 0;
        QEventLoop loop;
        for (HWPlayWidget *pane : panes)
            QObject::connect(pane, &HWPlayWidget::playEndSignal, &loop, [&] {
                if (++ended == int(panes.size()))
                    loop.quit();
            });
        QObject::connect(panes.front(), &HWPlayWidget::playStartSignal, &loop, [&] {
            char *vo = mpv_get_property_string(panes.front()->surface()->mpvHandle(), MpvNames::kCurrentVideoOutput);
            if (vo)
                g_videoOutput = QString::fromUtf8(vo);
            mpv_free(vo);
        });
        QTimer::singleShot((kSeconds + 40) * 1000, &loop, &QEventLoop::quit);

        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < g_clips.size(); ++i)
            panes[i]->openFile(g_clips.at(i));
        loop.exec();
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        state.SetIterationTime(wall.elapsed() / 1000.0);
        if (ended != int(panes.size())) {
            state.SkipWithError("the panes did not reach the end of their files");
            return;
        }
        const double cpu = cpuSeconds(after) - cpuSeconds(before);
        state.counters["cpu_s"] = cpu;
        state.counters["peak_rss_MiB"] = after.ru_maxrss / 1024.0;
        if (g_standaloneCpu > 0)
            state.counters["cpu_vs_standalone"] = cpu / g_standaloneCpu;
        state.SetLabel(("vo=" + g_videoOutput).toStdString());
    }
}

// The same three files as the front, rear and interior channels of one
// recording, played in the player's own window from start to end.
void BM_ThreeChannelsMainWindow(benchmark::State &state)
{
    const QString folder = QFileInfo(g_clips.first()).absolutePath();
    const char *suffixes[] = {"_A.MP4", "_B.MP4", "_C.MP4"};
    QStringList channels;
    for (int i = 0; i < g_clips.size() && i < 3; ++i) {
        const QString link = folder + "/bench" + suffixes[i];
        QFile::remove(link);
        QFile::link(g_clips.at(i), link);
        channels << link;
    }
    for (auto _ : state) {
        LuPlayerApp player;
        RovixMainWidget &window = *player.window();
        window.resize(1920, 1000);
        window.move(0, 0);
        window.show();
        QApplication::processEvents();

        QEventLoop loop;
        QObject::connect(window.form()->widget_display_1, &HWPlayWidget::playEndSignal, &loop, [&] {
            QTimer::singleShot(0, &loop, [&] {
                // The end of the list pauses on its last picture.
                if (window.session()->atListEnd())
                    loop.quit();
            });
        });
        QTimer::singleShot((kSeconds + 40) * 1000, &loop, &QEventLoop::quit);

        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        QElapsedTimer wall;
        wall.start();
        window.openFiles(channels);
        loop.exec();
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        state.SetIterationTime(wall.elapsed() / 1000.0);
        if (!window.session()->atListEnd()) {
            state.SkipWithError("the recording did not reach its end");
            return;
        }
        const double cpu = cpuSeconds(after) - cpuSeconds(before);
        state.counters["cpu_s"] = cpu;
        state.counters["peak_rss_MiB"] = after.ru_maxrss / 1024.0;
        state.counters["pane1_w"] = window.form()->widget_display_1->width();
        if (g_standaloneCpu > 0)
            state.counters["cpu_vs_standalone"] = cpu / g_standaloneCpu;
    }
}
}

// Panes first: the standalone players then use the output the panes got.
BENCHMARK(BM_ThreePanesOneWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_StandalonePlayers)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ThreePanesOneWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ThreeChannelsMainWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    // The clips stay in the user's cache between runs; the settings do not.
    PlayerBench::Environment environment;
    QApplication application(argc, argv);
    PlayerBench::Environment::start();
    if (!makeClips()) {
        std::fprintf(stderr, "ffmpeg could not make the 1080p clips\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
