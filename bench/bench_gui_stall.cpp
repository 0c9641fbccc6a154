// The window's longest stall while the list's background reader extracts
// one-hour recordings and the user plays, seeks and switches recordings:
// a 1 ms timer on the window's thread, and the worst lateness of its ticks.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench_gui_stall [SECONDS]
//
// A demo trip of short recordings (front, rear, interior, with their GPS
// tracks) plays; beside it in the list, one-hour recordings of another
// drive (1.5 GiB sparse files, a record a second) wait for the background
// reader, which extracts them one after the other meanwhile. Every 400 ms
// the run seeks inside the trip, steps to the next or previous recording,
// or pauses and resumes. Printed: the worst and the 99.9th percentile of
// the timer's lateness, with the background reader busy and once it is
// idle, and how many tracks it extracted meanwhile; then while an evidence
// export of the trip is asked for until its dialog shows, and while a
// dropped folder of 20,000 recordings is read into the list. Goal: worst
// <= 50 ms.
#include "BenchRecordings.h"
#include "HWDeviceTreeView.h"
#include "LuExportDialog.h"
#include "LuNoticeBar.h"
#include "LuPlaybackSession.h"
#include "LuTrackStatusBoard.h"
#include "PlayerBench.h"
#include "LuPlayerApp.h"
#include "RovixMainWidget.h"
#include "LuTransportControls.h"
#include "LuEvidenceActions.h"
#include "RovixMainWidgetForm.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <functional>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// BENCH_STALL_TRACE=MS: the window thread's stack, printed (as addresses for
// addr2line) whenever a tick is more than MS (default 80) ms late, to find
// what stalls.
std::atomic<qint64> g_lastTick{0};
pthread_t g_windowThread;

void printStack(int)
{
    void *frames[48];
    const int n = backtrace(frames, 48);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    const char line[] = "----\n";
    write(STDERR_FILENO, line, sizeof line - 1);
}

void watchStalls(const QElapsedTimer *clock)
{
    std::signal(SIGUSR1, printStack);
    g_windowThread = pthread_self();
    const qint64 threshold = std::max(10, qEnvironmentVariableIntValue("BENCH_STALL_TRACE"));
    std::thread([clock, threshold] {
        qint64 reported = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const qint64 last = g_lastTick.load();
            if (last > 0 && clock->elapsed() - last > (threshold > 10 ? threshold : 80) && last != reported) {
                reported = last;
                pthread_kill(g_windowThread, SIGUSR1);
            }
        }
    }).detach();
}

struct Lateness {
    QVector<double> samples;
    double worst = 0.0;
    double percentile(double p) const
    {
        if (samples.isEmpty())
            return 0.0;
        QVector<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(std::min(int(sorted.size()) - 1, int(p * sorted.size())));
    }
};

// Runs the window for `seconds` (or until `done` says so), poking it every
// 400 ms, and measures how late a 1 ms timer's ticks come.
Lateness measure(RovixMainWidget &window, double seconds, bool poke, const std::function<bool()> &done = {})
{
    Lateness result;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    static QElapsedTimer wall;
    if (!wall.isValid()) {
        wall.start();
        if (qEnvironmentVariableIsSet("BENCH_STALL_TRACE"))
            watchStalls(&wall);
    }
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        g_lastTick = wall.elapsed();
        const qint64 now = clock.nsecsElapsed();
        const double late = std::max(0.0, (now - last) / 1e6 - 1.0);
        result.samples << late;
        result.worst = std::max(result.worst, late);
        last = now;
    });
    QTimer poker;
    poker.setInterval(400);
    int step = 0;
    QObject::connect(&poker, &QTimer::timeout, [&] {
        LuPlaybackSession *session = window.session();
        switch (step++ % 5) {
        case 0:
            session->seekTrip(QRandomGenerator::global()->bounded(std::max(1, session->length())));
            break;
        case 1:
            window.transport()->next();
            break;
        case 2:
            window.transport()->togglePlay();
            break;
        case 3:
            window.transport()->togglePlay();
            break;
        default:
            window.transport()->previous();
            break;
        }
    });
    ticker.start();
    if (poke)
        poker.start();
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < seconds * 1000 && !(done && done()))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return result;
}

void print(const char *what, const Lateness &l)
{
    std::printf("  %-28s worst %.1f ms, 99.9%% %.1f ms, 99%% %.1f ms over %d ticks\n", what, l.worst, l.percentile(0.999),
                l.percentile(0.99), int(l.samples.size()));
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The evidence export of the demo trip's middle: marks set, then the dialog
// asked for, until it is shown (the range's tracks loaded, the map's
// picture of the range taken). Not poked meanwhile.
Lateness exportEvidence(RovixMainWidget &window)
{
    LuPlaybackSession *session = window.session();
    const int length = std::max(4, session->length());
    session->seekTrip(1.0, 0);
    settle(800);
    window.evidence()->setIn();
    session->seekTrip(length - 2.0, 0);
    settle(800);
    window.evidence()->setOut();
    if (window.evidence()->in() < 0 || window.evidence()->out() <= window.evidence()->in())
        std::printf("  (the marks could not be set: %.1f %.1f)\n", window.evidence()->in(), window.evidence()->out());
    QTimer::singleShot(0, &window, [&window] { window.evidence()->openExportDialog(); });
    QElapsedTimer took;
    took.start();
    const Lateness l = measure(window, 20.0, false, [&window] { return window.evidence()->dialog() != nullptr; });
    std::printf("  evidence dialog shown after %lld ms\n", took.elapsed());
    if (window.evidence()->dialog())
        window.evidence()->dialog()->close();
    return l;
}

// A folder of `count` recordings dropped on the window, until they are in
// the list and its rows, and three seconds after.
Lateness dropFolder(RovixMainWidget &window, const QString &folder, int count)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(folder)});
    const int before = window.recordings().size();
    QElapsedTimer took;
    took.start();
    QTimer::singleShot(0, &window, [&window, &mime] {
        // As a drag from a file manager comes: it enters, then it drops.
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        std::printf("    drag %s, drop %s\n", enter.isAccepted() ? "accepted" : "refused",
                    drop.isAccepted() ? "accepted" : "refused");
    });
    QElapsedTimer said;
    said.start();
    Lateness l = measure(window, 600.0, false, [&] {
        if (said.elapsed() > 5000) {
            std::printf("    %lld ms: %d listed; %s\n", took.elapsed(), int(window.recordings().size()),
                        qPrintable(window.notice()->history().join(QLatin1String(" | "))));
            said.restart();
        }
        return window.recordings().size() >= before + count && !window.form()->treeView_filelist->rowsPending();
    });
    std::printf("  %d dropped files in the list and its rows after %lld ms (%d listed)\n", count, took.elapsed(),
                int(window.recordings().size()));
    // What follows the rows: their track markers filled in a slice at a
    // time, the trips' rows described again as those come.
    const Lateness after = measure(window, 3.0, false);
    l.samples += after.samples;
    l.worst = std::max(l.worst, after.worst);
    return l;
}

// `count` front recordings a minute apart, hard links of one short demo
// recording: a card's folder of thousands of files without the space.
bool makeFolder(const QString &folder, const QString &sample, int count)
{
    QDir().mkpath(folder);
    const QDateTime start(QDate(2032, 3, 1), QTime(6, 0));
    for (int i = 0; i < count; ++i) {
        const QString name = start.addSecs(60 * i).toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral("_A.MP4");
        if (::link(QFile::encodeName(sample).constData(), QFile::encodeName(QDir(folder).filePath(name)).constData()) != 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // A cache of its own: every track is extracted anew.
    PlayerBench::Environment environment(true);
    // Each line as it is printed, also into a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    PlayerBench::Environment::start();
    const double seconds = argc > 1 ? std::max(5.0, QString::fromLocal8Bit(argv[1]).toDouble()) : 30.0;

    QTemporaryDir dir;
    const QString tripFolder = dir.filePath(QStringLiteral("trip"));
    QDir().mkpath(tripFolder);
    QProcess maker;
    maker.start(QStringLiteral(DEMO_TRIP_BINARY), {tripFolder, QStringLiteral("6"), QStringLiteral("20")});
    if (!maker.waitForFinished(600000) || maker.exitCode() != 0)
        qFatal("the demo trip was not made");
    QStringList paths;
    for (const QString &name : QDir(tripFolder).entryList({QStringLiteral("*.MP4")}, QDir::Files, QDir::Name))
        paths << QDir(tripFolder).filePath(name);
    // One-hour recordings of a later drive: an hour apart, a trip each.
    const int hours = 12;
    for (int i = 0; i < hours; ++i) {
        const QString path = dir.filePath(QStringLiteral("2031%1_080000_A.MOV").arg(1001 + i));
        if (!BenchRecordings::write(BenchRecordings::FreeGps, path))
            qFatal("cannot write %s", qPrintable(path));
        paths << path;
    }

    LuPlayerApp player;

    RovixMainWidget &window = *player.window();
    window.resize(1600, 900);
    window.show();
    int extracted = 0;
    QObject::connect(window.form()->treeView_filelist->trackStatusBoard(), &LuTrackStatusBoard::statusChanged,
                     [&extracted](const QString &path, const LuTrackStatus &) {
                         if (path.endsWith(QLatin1String(".MOV")))
                             ++extracted;
                     });
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    window.openFiles(paths);

    // BENCH_STALL_DROP_ONLY: the drop alone, at once.
    const bool dropOnly = qEnvironmentVariableIsSet("BENCH_STALL_DROP_ONLY");
    // BENCH_STALL_DROP_FILES: how many files the dropped folder holds.
    const int dropped = qEnvironmentVariableIsSet("BENCH_STALL_DROP_FILES")
                            ? std::max(1, qEnvironmentVariableIntValue("BENCH_STALL_DROP_FILES"))
                            : 20000;
    if (dropOnly) {
        const QString folder = dir.filePath(QStringLiteral("card"));
        if (!makeFolder(folder, paths.first(), dropped))
            qFatal("cannot make the folder");
        print("folder dropped:", dropFolder(window, folder, dropped));
        return 0;
    }
    const Lateness busy = measure(window, seconds, true);
    const int extractedBusy = extracted;
    std::printf("bench_gui_stall: %d recordings played, %d one-hour tracks extracted meanwhile\n", int(paths.size()) - hours,
                extractedBusy);
    std::printf("  while extracting and poked: worst %.1f ms, 99.9%% %.1f ms, 99%% %.1f ms over %d ticks\n", busy.worst,
                busy.percentile(0.999), busy.percentile(0.99), int(busy.samples.size()));
    // The same window with nothing left to extract, for comparison.
    while (extracted < hours && settle.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const Lateness idle = measure(window, std::min(seconds, 10.0), true);
    std::printf("  reader idle, poked:          worst %.1f ms, 99.9%% %.1f ms, 99%% %.1f ms\n", idle.worst,
                idle.percentile(0.999), idle.percentile(0.99));
    const Lateness evidence = exportEvidence(window);
    print("evidence export:", evidence);
    const QString folder = dir.filePath(QStringLiteral("card"));
    if (!makeFolder(folder, paths.first(), dropped))
        qFatal("cannot make the folder of %d files", dropped);
    const Lateness drop = dropFolder(window, folder, dropped);
    print("folder dropped:", drop);
    std::printf("  goal: worst <= 50 ms while extracting: %s; export: %s; drop: %s\n", busy.worst <= 50.0 ? "met" : "NOT met",
                evidence.worst <= 50.0 ? "met" : "NOT met", drop.worst <= 50.0 ? "met" : "NOT met");
    window.close();
    return 0;
}
