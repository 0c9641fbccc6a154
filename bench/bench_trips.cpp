// Trips on a full card: grouping 10,000 files of three channels (lengths
// given), and reading 10,000 lengths from small real recordings (made once
// with ffmpeg, copied under a card's names), then grouping those.
//
//   bench_trips [--files N] [--rounds N] [--no-read]
//
// Prints the time of each step (best and median of the rounds) and the
// process's peak memory. Reading runs from the page cache (the files were
// just written): it measures the reader's own cost, not the card's.
#include "LuMediaDuration.h"
#include "LuTripGrouper.h"
#include "ProcessMemory.h"
#include "TestClips.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kChannels = 3;
constexpr int kMomentsPerDrive = 40; // 40 one-minute files: a 40-minute drive

// A card's names: moments `step` seconds apart, a front, a rear (a second
// late every third moment) and an interior file each, a drive every 40
// moments with an hour's break, lengths around `step`.
QVector<LuTripGrouper::File> card(int files, const QString &folder, int step = 60)
{
    QVector<LuTripGrouper::File> out;
    out.reserve(files);
    const char marks[kChannels] = {'A', 'B', 'C'};
    for (int i = 0; out.size() < files; ++i) {
        const int drive = i / kMomentsPerDrive;
        const qint64 start = 1706688000 + qint64(drive) * (kMomentsPerDrive * step + 3600) + (i % kMomentsPerDrive) * step;
        for (int c = 0; c < kChannels && out.size() < files; ++c) {
            const QDateTime t = QDateTime::fromSecsSinceEpoch(start + (c == 1 && i % 3 == 0 ? 1 : 0), Qt::UTC);
            const QString name = t.toString(QStringLiteral("yyyy_MMdd_HHmmss_")) +
                                 QStringLiteral("%1%2.MP4").arg(out.size() % 10000, 4, 10, QLatin1Char('0')).arg(QLatin1Char(marks[c]));
            out.append({folder + name, step + (i % 5 - 2) * 0.1});
        }
    }
    return out;
}

struct Figures {
    double best = 0;
    double median = 0;
};

template <typename Step>
Figures timeRounds(int rounds, Step step)
{
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        step();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

long peakKiB()
{
    return ProcessMemory::statusKiB(QCoreApplication::applicationPid(), "VmHWM:");
}

// One small recording of the kind, written once; its copies under the card's names.
bool makeCopies(const QString &source, const QVector<LuTripGrouper::File> &names)
{
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    for (const LuTripGrouper::File &name : names) {
        QFile copy(name.path);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

void readAndGroup(const char *kind, const QString &clip, QVector<LuTripGrouper::File> files, int rounds)
{
    if (!makeCopies(clip, files)) {
        std::printf("%s: cannot write the copies\n", kind);
        return;
    }
    int unknown = 0;
    const Figures read = timeRounds(rounds, [&] {
        unknown = 0;
        for (LuTripGrouper::File &f : files) {
            f.seconds = LuMediaDuration::seconds(f.path);
            unknown += f.seconds ? 0 : 1;
        }
    });
    int trips = 0;
    const Figures group = timeRounds(rounds, [&] { trips = LuTripGrouper::group(files).size(); });
    std::printf("%-4s read %d lengths (%lld bytes each, %.3f s, %d unknown): best %.1f ms, median %.1f ms "
                "(%.1f us a file); grouped into %d trips in %.1f ms\n",
                kind, files.size(), QFile(clip).size(), files.isEmpty() ? 0.0 : files.first().seconds.value_or(-1.0), unknown, read.best,
                read.median, read.median * 1000.0 / files.size(), trips, group.median);
    for (const LuTripGrouper::File &f : files)
        QFile::remove(f.path);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*.debug=false"));
    int files = 10000;
    int rounds = 5;
    bool read = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--files") && i + 1 < args.size())
            files = args[++i].toInt();
        else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--no-read"))
            read = false;
    }

    const long before = peakKiB();
    const QVector<LuTripGrouper::File> names = card(files, QStringLiteral("/media/card/DCIM/"));
    int trips = 0;
    const Figures group = timeRounds(rounds, [&] { trips = LuTripGrouper::group(names).size(); });
    std::printf("group %d files (%d channels, lengths given) into %d trips: best %.1f ms, median %.1f ms; "
                "peak memory %ld KiB (%ld KiB before)\n",
                names.size(), kChannels, trips, group.best, group.median, peakKiB(), before);

    if (!read)
        return 0;
    QTemporaryDir dir;
    const QString source = QStringLiteral("testsrc=size=64x64:rate=25:duration=1");
    const QStringList h264{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast")};
    const QString mp4 = dir.filePath(QStringLiteral("clip.mp4"));
    const QString ts = dir.filePath(QStringLiteral("clip.ts"));
    if (!TestClips::runFfmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source} + h264 + QStringList{mp4})
        || !TestClips::runFfmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source} + h264
                                 + QStringList{QStringLiteral("-f"), QStringLiteral("mpegts"), ts})) {
        std::printf("ffmpeg cannot make the clips: no reading figures\n");
        return 0;
    }
    // Named one second apart, as long as the clips.
    QVector<LuTripGrouper::File> copies = card(files, dir.path() + QLatin1Char('/'), 1);
    readAndGroup("MP4", mp4, copies, rounds);
    for (LuTripGrouper::File &f : copies)
        f.path.replace(QLatin1String(".MP4"), QLatin1String(".TS"));
    readAndGroup("TS", ts, copies, rounds);
    std::printf("peak memory at the end: %ld KiB\n", peakKiB());
    return 0;
}
