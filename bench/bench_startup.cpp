// Start-up of the player against a bare window holding only a web engine
// view, in the same run: from process start until the window is mapped on
// the X display, then the memory of each once it has settled (the process's
// peak, and the resident memory of it and its helper processes). Each
// program is closed as the window system would close it.
//
// Needs an X display: run it under xvfb-run like the GUI tests.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include "ProcessMemory.h"
#include "WindowSystem.h"

#include <cstdio>

namespace {
QString g_player;
QString g_bare;
double g_bareSeconds = 0.0;

void startAndMeasure(benchmark::State &state, const QString &program, const char *title, bool isPlayer)
{
    static Display *display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    double totalShown = 0.0;
    int runs = 0;
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = home.filePath(QLatin1String(name));
            QDir().mkpath(folder);
            env.insert(QLatin1String(name), folder);
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        process.start(program, QStringList());
        Window window = 0;
        while (!window && clock.elapsed() < 60000) {
            window = WindowSystem::findWindow(display, DefaultRootWindow(display), title, true);
            if (!window)
                QThread::msleep(2);
        }
        const double shown = clock.nsecsElapsed() / 1e9;
        if (!window) {
            state.SkipWithError("the window never showed");
            process.kill();
            process.waitForFinished();
            break;
        }
        QThread::msleep(3000);
        state.counters["peak_rss_MiB"] = ProcessMemory::statusKiB(process.processId(), "VmHWM:") / 1024.0;
        state.counters["tree_rss_MiB"] = ProcessMemory::treeRssKiB(process.processId()) / 1024.0;
        WindowSystem::requestClose(display, window);
        process.waitForFinished(30000);
        state.SetIterationTime(shown);
        totalShown += shown;
        ++runs;
    }
    if (runs == 0)
        return;
    const double mean = totalShown / runs;
    state.counters["shown_s_mean"] = mean;
    if (isPlayer && g_bareSeconds > 0)
        state.counters["vs_bare_webview"] = mean / g_bareSeconds;
    if (!isPlayer)
        g_bareSeconds = mean;
}

void BM_BareWebView(benchmark::State &state)
{
    startAndMeasure(state, g_bare, "bare web view", false);
}

void BM_PlayerStartUp(benchmark::State &state)
{
    startAndMeasure(state, g_player, "Dravelo Player V1.21.0713", true);
}
}

BENCHMARK(BM_BareWebView)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerStartUp)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWebView)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerStartUp)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    g_player = QStringLiteral(PLAYER_BINARY);
    g_bare = QStringLiteral(BARE_WEBVIEW_BINARY);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
