// The index of an archive of new recordings whose tracks are not cached yet:
// the index's tracks read on one thread against its pool of one thread per
// core, in the same run, on the same archive (each run into a library of its
// own, the track cache emptied before it).
//
//   bench_index_pool [--recordings N] [--seconds S] [--spacing KIB] [--runs R] [--cold]
//
// The recordings are freeGPS recordings of S seconds (one record a second,
// KIB apart, 64 unless told, in sparse files), four to a drive, drives three
// hours apart. They are read once before the runs, so that the page cache
// holds them: this measures the index's own cost, not the disk's. --cold
// drops every recording from the page cache before each index instead, as
// when the archive was just copied from the cameras' cards and written out.
// Prints its own figures: per run the time of the whole index and of its
// trip phase (where the tracks are read), and the ratio of the medians.
#include "LuCatalogIndexer.h"
#include "LuPrintSink.h"
#include "LuTrackReader.h"
#include "RecordingFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
int option(const QStringList &args, const QString &name, int fallback)
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

// User and system time of this process so far.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A recording of `seconds` records from `start` (the recorder's clock, which
// its name tells).
Fixture::Image recording(const QDateTime &start, int seconds, int drive, qint64 spacing)
{
    QVector<Fixture::Fix> fixes;
    for (int s = 0; s < seconds; ++s) {
        const QDateTime t = start.addSecs(s);
        Fixture::Fix f;
        f.year = t.date().year() - 2000;
        f.month = t.date().month();
        f.day = t.date().day();
        f.hour = t.time().hour();
        f.minute = t.time().minute();
        f.second = t.time().second();
        // ddmm.mmmm: a few hundred metres between drives, a few metres a second.
        f.latitude = 4807.0f + float(drive % 50) * 0.1f + s * 0.005f;
        f.longitude = 1134.0f + float(drive % 37) * 0.1f + s * 0.003f;
        fixes.append(f);
    }
    Fixture::FreeGpsOptions options;
    options.spacing = spacing;
    return Fixture::freeGpsRecording(fixes, options);
}

QStringList makeArchive(const QString &root, int recordings, int seconds, qint64 spacing)
{
    QStringList paths;
    const QDateTime first(QDate(2026, 1, 1), QTime(6, 0), Qt::UTC);
    for (int i = 0; i < recordings; ++i) {
        const int drive = i / 4;
        const QDateTime start = first.addSecs(qint64(drive) * 3 * 3600 + (i % 4) * 60);
        const QString camera = drive % 2 ? QStringLiteral("Front") : QStringLiteral("Rear");
        const QString name = start.toString(QStringLiteral("yyyy_MMdd_HHmmss_")) +
                             QStringLiteral("%1A.MOV").arg(i % 1000, 3, 10, QLatin1Char('0'));
        const QString path = QStringLiteral("%1/%2/%3/%4").arg(root, camera,
                                                               start.toString(QStringLiteral("yyyy/MM/dd")), name);
        QDir().mkpath(QFileInfo(path).path());
        if (!recording(start, seconds, drive, spacing).write(path))
            qFatal("cannot write %s", qPrintable(path));
        paths << path;
    }
    return paths;
}

void readWhole(const QStringList &paths)
{
    std::vector<char> buffer(1 << 20);
    for (const QString &path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        while (fd >= 0 && ::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }
}

void dropFromPageCache(const QStringList &paths)
{
    for (const QString &path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

struct Run {
    double seconds = 0;
    double tripSeconds = 0; // the phase that reads the tracks
    double cpu = 0; // user and system time, all threads
};

Run index(const QString &db, const QString &root, int jobs, const QStringList &paths, bool cold)
{
    // Not cached: every track is extracted again.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).removeRecursively();
    QFile::remove(db);
    if (cold)
        dropFromPageCache(paths);
    LuCatalogIndexer indexer(db, root);
    indexer.setJobs(jobs);
    QElapsedTimer timer, trips;
    bool inTrips = false;
    Run run;
    indexer.setProgressCallback([&](const LuCatalogIndexer::Progress &p) {
        if (p.phase == LuCatalogIndexer::WritingTrips && !inTrips) {
            inTrips = true;
            trips.start();
        } else if (p.phase == LuCatalogIndexer::Done && inTrips) {
            run.tripSeconds = trips.elapsed() / 1000.0;
        }
    });
    timer.start();
    const double cpuBefore = cpuSeconds();
    const LuCatalogIndexer::Result r = indexer.run();
    run.seconds = timer.elapsed() / 1000.0;
    run.cpu = cpuSeconds() - cpuBefore;
    if (!r.ok || r.files != paths.size())
        qFatal("index failed: %s (%d files)", qPrintable(r.error), r.files);
    return run;
}
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // The track cache of this run only: before the application object.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    QCoreApplication app(argc, argv);
    // As the tool runs the index: the decoders' progress and the log dropped.
    LuPrintSink::setTarget(LuPrintSink::Drop);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    const QStringList args = app.arguments();
    const int recordings = option(args, QStringLiteral("--recordings"), 2000);
    const int seconds = option(args, QStringLiteral("--seconds"), 60);
    const int runs = std::max(1, option(args, QStringLiteral("--runs"), 3));
    const bool cold = args.contains(QStringLiteral("--cold"));
    // A multiple of the 32 KiB the audio description gives.
    const qint64 spacing = std::max(1, option(args, QStringLiteral("--spacing"), 64) / 32) * qint64(32768);
    const int cores = std::max(1, QThread::idealThreadCount());

    QElapsedTimer timer;
    timer.start();
    const QString root = dir.filePath(QStringLiteral("archive"));
    const QStringList paths = makeArchive(root, recordings, seconds, spacing);
    // The layout meant, not a later one that scans the media data.
    const LuTrackReader::Result read = LuTrackReader().read(QFile::encodeName(paths.first()).constData());
    if (read.layout != LuTrackLayouts::FreeGps || read.lines != seconds)
        qFatal("the recordings read as %s, %d lines", read.layoutName(), read.lines);
    if (!cold)
        readWhole(paths);
    std::printf("made %d new recordings of %d s (freeGPS, records %lld KiB apart, tracks not cached) in %.1f s; "
                "%d cores\n",
                recordings, seconds, spacing / 1024, timer.elapsed() / 1000.0, cores);

    std::vector<double> one, pool, oneTrips, poolTrips;
    for (int r = 0; r < runs; ++r) {
        // Taking turns, so that whatever else the machine does falls on both.
        const Run a = index(dir.filePath(QStringLiteral("one.sqlite")), root, 1, paths, cold);
        const Run b = index(dir.filePath(QStringLiteral("pool.sqlite")), root, cores, paths, cold);
        std::printf("run %d: one thread %.2f s (trips and tracks %.2f s, %.2f s of CPU), pool of %d %.2f s (trips and "
                    "tracks %.2f s, %.2f s of CPU)\n",
                    r + 1, a.seconds, a.tripSeconds, a.cpu, cores, b.seconds, b.tripSeconds, b.cpu);
        one.push_back(a.seconds);
        pool.push_back(b.seconds);
        oneTrips.push_back(a.tripSeconds);
        poolTrips.push_back(b.tripSeconds);
    }
    std::printf("index of %d new recordings%s, median of %d: one thread %.2f s, pool of %d %.2f s: %.2fx "
                "(trip phase %.2fx; goal >= 1.7x)\n",
                recordings, cold ? " (cold)" : "", runs, median(one), cores, median(pool),
                median(one) / std::max(1e-9, median(pool)), median(oneTrips) / std::max(1e-9, median(poolTrips)));
    return 0;
}
