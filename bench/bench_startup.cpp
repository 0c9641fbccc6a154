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

#include "WindowSystem.h"

#include <cstdio>

namespace {
QString g_player;
QString g_bare;
double g_bareSeconds = 0.0;

long statusKiB(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}

// Resident memory of a process and all its descendants.
long treeRssKiB(qint64 pid)
{
    long total = statusKiB(pid, "VmRSS:");
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 child = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            total += treeRssKiB(child);
    }
    return total;
}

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
        state.counters["peak_rss_MiB"] = statusKiB(process.processId(), "VmHWM:") / 1024.0;
        state.counters["tree_rss_MiB"] = treeRssKiB(process.processId()) / 1024.0;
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
