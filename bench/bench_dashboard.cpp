// The dashboard of the real window on a one-hour track: GUI-thread time of
// one position report (sample choice, labels, gauges, G curve, the map
// call), and the memory the map page adds to the window (this process and
// its web engine helpers).
//
// Needs an X display: run it under xvfb-run like the GUI tests.
#include "HWDefaultSettings.h"
#include "LuFileInfoModel.h"
#include "PlayerBench.h"
#include "ProcessMemory.h"
#include "LuPlayerApp.h"
#include "RovixMainWidget.h"
#include "LuTransportControls.h"
#include "RovixMainWidgetForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {
QTemporaryDir *g_folder = nullptr;
QString g_video;

// A short real video whose cached track holds one hour of fixes.
bool makeRecording()
{
    g_video = g_folder->filePath(QStringLiteral("HOUR_A.MP4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                            "testsrc=size=320x180:rate=30:duration=5", "-c:v", "libx264",
                                            "-preset", "veryfast", "-pix_fmt", "yuv420p", g_video});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return false;
    LuFileInfoModel model(QStringLiteral("HOUR_A.MP4"), g_video);
    QFile track(model.trackPath());
    if (!track.open(QIODevice::WriteOnly))
        return false;
    for (int s = 0; s < 3600; ++s) {
        const double minutes = 23.456789 + s * 0.0005;
        track.write(QString::asprintf("A20261212%02d%02d%02d,4808.%06d,N,01134.%06d,E,%.2f,%.2f,%d,%d,%d\n",
                                      10 + s / 3600, (s / 60) % 60, s % 60, 226000 + s * 8, int(minutes * 1000) % 1000000,
                                      20.0 + 10.0 * std::sin(s / 30.0), std::fmod(s * 1.5, 360.0), s % 40 - 20,
                                      s % 30 - 15, 256)
                        .toLatin1());
    }
    return true;
}

void BM_PositionReport(benchmark::State &state)
{
    LuPlayerApp player;
    RovixMainWidget &window = *player.window();
    window.show();
    QTest::qWaitForWindowExposed(&window);
    window.playSelectFile(g_video);
    QTest::qWait(1500);
    window.transport()->togglePlay(); // paused: only the reports made here
    QTest::qWait(500);
    if (!window.leadFile() || window.leadFile()->samples().size() != 3600) {
        state.SkipWithError("the one-hour track did not load");
        return;
    }
    int second = 0;
    for (auto _ : state) {
        window.session()->leadPosition(float(second));
        second = (second + 1) % 3600;
    }
    state.counters["samples"] = window.leadFile()->samples().size();
    window.session()->stop();
}

void BM_MapPageMemory(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 self = QCoreApplication::applicationPid();
        LuPlayerApp player;
        RovixMainWidget &window = *player.window();
        // Not shown yet: the map's web engine has not started.
        const long without = ProcessMemory::treeRssKiB(self);
        window.show();
        QTest::qWaitForWindowExposed(&window);
        QElapsedTimer clock;
        clock.start();
        while (window.form()->webview->url().isEmpty() && clock.elapsed() < 20000)
            QTest::qWait(50);
        QTest::qWait(3000);
        const long with = ProcessMemory::treeRssKiB(self);
        state.counters["window_without_map_MiB"] = without / 1024.0;
        state.counters["window_with_map_MiB"] = with / 1024.0;
        state.counters["map_adds_MiB"] = (with - without) / 1024.0;
    }
}
}

// Memory first, while no web engine has started in this process yet.
BENCHMARK(BM_MapPageMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionReport)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    PlayerBench::Environment environment(true);
    QApplication application(argc, argv);
    PlayerBench::Environment::start();
    QTemporaryDir folder;
    g_folder = &folder;
    if (!makeRecording()) {
        std::fprintf(stderr, "ffmpeg could not make the recording\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
