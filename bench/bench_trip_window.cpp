// Trips in the window, on a year of copied memory cards: 10,000 files of
// three channels (small real recordings under a card's names) opened at
// once, until the list shows their trips, and the memory the list takes
// above the empty window; the background reading of a 60-recording trip's
// tracks until its whole route is known, from the videos and again from the
// cache; and the chart of a three-hour trip: taking its data and painting.
//
//   bench_trip_window [--files N]   (needs an X display; by default 2,500,
//                                    5,000 and 10,000 files, to show the growth)
//
// Prints its own figures.
#include "HWDeviceTreeView.h"
#include "LuTrackStatusBoard.h"
#include "LuTripChart.h"
#include "PlayerBench.h"
#include "ProcessMemory.h"
#include "RecordingFixture.h"
#include "LuPlayerApp.h"
#include "RovixMainWidget.h"
#include "RovixMainWidgetForm.h"
#include "TestClips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {
long rssKiB()
{
    return ProcessMemory::statusKiB(QCoreApplication::applicationPid(), "VmRSS:");
}

// A card's worth of names: one-minute moments of three channels, a drive
// of 40 of them, then an hour's break; every file a copy of one short clip.
QStringList card(const QString &folder, const QString &clip, int files)
{
    QStringList paths;
    const char marks[] = {'A', 'B', 'C'};
    for (int i = 0; paths.size() < files; ++i) {
        const int drive = i / 40;
        const QDateTime start = QDateTime(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC)
                                    .addSecs(qint64(drive) * (40 * 60 + 3600) + (i % 40) * 60);
        for (int c = 0; c < 3 && paths.size() < files; ++c) {
            const QString path = QStringLiteral("%1/%2_%3.MP4")
                                     .arg(folder, start.toString(QStringLiteral("yyyyMMdd_HHmmss")))
                                     .arg(QLatin1Char(marks[c]));
            if (!QFile::exists(path) && !QFile::copy(clip, path))
                qFatal("cannot copy to %s", qPrintable(path));
            paths << path;
        }
    }
    return paths;
}

void listOf(int files)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    // A minute long as a camera's files are, yet a few KiB: a picture a second.
    if (!TestClips::runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("testsrc=size=32x32:rate=1:duration=60"), QStringLiteral("-c:v"),
                               QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clip}))
        qFatal("ffmpeg failed");
    const QStringList paths = card(dir.path(), clip, files);

    LuPlayerApp player;

    RovixMainWidget &window = *player.window();
    window.show();
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();
    const long before = rssKiB();
    QElapsedTimer clock;
    clock.start();
    window.openFiles(paths);
    // The files are read off the window's thread; the list shows them once
    // they are in.
    while (window.recordings().size() < paths.size() && clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 shown = clock.elapsed();
    QApplication::processEvents();
    const long after = rssKiB();
    const int trips = window.form()->treeView_filelist->itemModel()->rowCount();
    // Then the markers fill in (and the tracks are read) in the background.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const long later = rssKiB();
    std::printf("list of %d files: %d trips shown in %lld ms; memory above the empty window %.1f MiB, "
                "%.1f MiB three seconds later\n",
                files, trips, static_cast<long long>(shown), (after - before) / 1024.0, (later - before) / 1024.0);
    window.session()->stop();
}

void routeOf60(bool cached, const QStringList &paths)
{
    LuTrackStatusBoard board;
    int waiting = 0;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&board, &LuTrackStatusBoard::statusChanged, [&](const QString &, const LuTrackStatus &) {
        --waiting;
    });
    for (const QString &path : paths)
        if (board.status(path).state == LuTrackStatus::Pending)
            ++waiting;
    while (waiting > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("route of a 60-recording trip (%s): known after %lld ms\n", cached ? "from the cache" : "from the videos",
                static_cast<long long>(clock.elapsed()));
}

void chartOf3Hours()
{
    QVector<LuTripChart::Point> points;
    for (int s = 0; s < 3 * 3600; ++s) {
        points.append({double(s), 60.0 + 40.0 * std::sin(s / 120.0), false, 0.0});
        points.append({double(s), std::nan(""), true, 1.0 + 0.2 * std::sin(s / 7.0)});
    }
    LuTripChart chart;
    chart.resize(400, 86);
    QElapsedTimer clock;
    clock.start();
    chart.setTrip(3 * 3600.0, points, {});
    const qint64 take = clock.nsecsElapsed();
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    constexpr int kPaints = 50;
    clock.restart();
    for (int i = 0; i < kPaints; ++i) {
        chart.setPosition(i * 200.0);
        chart.render(&image);
    }
    const qint64 paint = clock.nsecsElapsed() / kPaints;
    std::printf("chart of a 3-hour trip (%d points): data taken in %.2f ms, one repaint %.3f ms\n", int(points.size()),
                take / 1e6, paint / 1e6);
}
}

int main(int argc, char **argv)
{
    PlayerBench::Environment environment(true);
    QApplication application(argc, argv);
    PlayerBench::Environment::start();
    QList<int> sizes{2500, 5000, 10000};
    const QStringList args = application.arguments();
    const int at = args.indexOf(QStringLiteral("--files"));
    if (at > 0 && at + 1 < args.size())
        sizes = {args.at(at + 1).toInt()};

    chartOf3Hours();

    // 60 one-minute recordings with a fix a second.
    QTemporaryDir trip;
    QStringList recordings;
    for (int i = 0; i < 60; ++i) {
        const QString path = trip.filePath(QStringLiteral("20250101_08%1%2_A.MP4").arg(i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')));
        if (!Fixture::gps0Recording(Fixture::drive(60)).write(path))
            qFatal("cannot write %s", qPrintable(path));
        recordings << path;
    }
    routeOf60(false, recordings);
    routeOf60(true, recordings);

    for (int files : sizes)
        listOf(files);
    return 0;
}
