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

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace {
QString g_player;
QString g_bare;
double g_bareSeconds = 0.0;

Window findMapped(Display *display, Window parent, const char *title)
{
    char *name = nullptr;
    if (XFetchName(display, parent, &name) && name) {
        const bool match = qstrcmp(name, title) == 0;
        XFree(name);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(display, parent, &attributes) && attributes.map_state == IsViewable)
            return parent;
    }
    Window root = 0, up = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = findMapped(display, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

void closeWindow(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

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
            window = findMapped(display, DefaultRootWindow(display), title);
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
        closeWindow(display, window);
        process.waitForFinished(30000);
        state.SetIterationTime(shown);
        state.counters["shown_s"] = shown;
        if (isPlayer && g_bareSeconds > 0)
            state.counters["vs_bare_webview"] = shown / g_bareSeconds;
        if (!isPlayer)
            g_bareSeconds = shown;
    }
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

BENCHMARK(BM_BareWebView)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerStartUp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWebView)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerStartUp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
