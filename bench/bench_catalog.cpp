// The library over the archive: an index of 10,000 recordings whose tracks
// are cached (the first index, then one with nothing changed), and find
// --near over 100,000 trips written straight through the library's writer.
//
//   bench_catalog [--recordings N] [--trips N] [--queries N] [--keep]
//
// --keep leaves the archive and the libraries in place (the folder is
// printed), to time the command-line program on them.
// Prints its own figures. The archive and the library live in a temporary
// folder (the page cache holds them: this measures the index's own cost,
// not the disk's), the track cache in one of its own.
#include "../tests/catalog/CatalogTestSupport.h"
#include "CatalogBench.h"
#include "CatalogBenchTrips.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogWriter.h"
#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {
using CatalogBench::cpuSeconds;
using CatalogBench::median;
using CatalogBench::option;

void benchIndex(const QTemporaryDir &dir, int recordings)
{
    QElapsedTimer timer;
    timer.start();
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 1);
    const int files = CatalogBench::addDrives(archive, recordings);
    std::printf("made an archive of %d recordings with cached tracks (%d drives) in %.1f s\n", files,
                int(archive.drives().size()), timer.elapsed() / 1000.0);

    const QString db = dir.filePath(QStringLiteral("index.sqlite"));
    timer.restart();
    const double cpuBefore = cpuSeconds();
    LuCatalogIndexer first(db, archive.root());
    const LuCatalogIndexer::Result r = first.run();
    const double firstSeconds = timer.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    if (!r.ok) {
        std::printf("index failed: %s\n", qPrintable(r.error));
        return;
    }
    std::printf("index %d recordings, tracks cached, first index: %.2f s, %.2f s of CPU (%d trips, goal <= 10 s)\n",
                r.files, firstSeconds, cpu, r.trips);
    timer.restart();
    LuCatalogIndexer again(db, archive.root());
    const LuCatalogIndexer::Result r2 = again.run();
    std::printf("index again, nothing changed: %.2f s (%d trips written)\n", timer.elapsed() / 1000.0, r2.tripsWritten);
    std::printf("library size: %.1f MiB\n", QFileInfo(db).size() / 1048576.0);
}

// Trips of two one-minute parts from a few dozen places people drive from
// (home, work): around those places thousands of trips pass, as in a
// fleet's or a commuter's months.
void benchNear(const QTemporaryDir &dir, int trips, int queries)
{
    const QString path = dir.filePath(QStringLiteral("near.sqlite"));
    QElapsedTimer timer;
    timer.start();
    // Queries timed over a library the writer left half full would mislead.
    if (!CatalogBenchTrips::write(path, trips))
        return;
    std::printf("wrote %d trips (%d route parts) through the writer in %.1f s; library %.1f MiB\n", trips, trips * 2,
                timer.elapsed() / 1000.0, QFileInfo(path).size() / 1048576.0);

    timer.restart();
    LuCatalogDatabase db(path);
    if (!db.open(false))
        return;
    std::printf("open the library: %.1f ms\n", timer.nsecsElapsed() / 1e6);
    QRandomGenerator random(9);
    struct Case {
        const char *what;
        double radius;
        bool atHub;
    };
    for (const Case &c : {Case{"a place among the routes, 100 m", 100, false}, Case{"a place among the routes, 500 m", 500, false},
                          Case{"a busy start, 100 m", 100, true}, Case{"a busy start, 500 m", 500, true}}) {
        std::vector<double> ms;
        qint64 found = 0;
        for (int q = 0; q < queries; ++q) {
            const int hub = int(random.bounded(40));
            const LuCatalogQuery::Place place =
                c.atHub ? LuCatalogQuery::Place{48.0 + (hub % 8) * 0.04 + 0.002, 11.3 + (hub / 8) * 0.06 + 0.003, c.radius}
                        : LuCatalogQuery::Place{47.98 + random.bounded(0.36), 11.28 + random.bounded(0.34), c.radius};
            QElapsedTimer one;
            one.start();
            LuCatalogQuery query(db);
            found += query.find({}, place).size();
            ms.push_back(one.nsecsElapsed() / 1e6);
        }
        std::printf("find --near over %d trips, %s: median %.2f ms, worst %.2f ms, %.1f trips found on average "
                    "(goal <= 50 ms)\n",
                    trips, c.what, median(ms), *std::max_element(ms.begin(), ms.end()), double(found) / queries);
    }
}
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    CatalogBench::cacheIn(dir);
    QCoreApplication app(argc, argv);
    CatalogTest::quiet();
    const QStringList args = app.arguments();
    const int recordings = option(args, QStringLiteral("--recordings"), 10000);
    const int trips = option(args, QStringLiteral("--trips"), 100000);
    const int queries = option(args, QStringLiteral("--queries"), 100);
    benchIndex(dir, recordings);
    benchNear(dir, trips, queries);
    if (args.contains(QStringLiteral("--keep"))) {
        dir.setAutoRemove(false);
        std::printf("kept in %s\n", qPrintable(dir.path()));
    }
    std::printf("peak memory at the end: %ld KiB\n", ProcessMemory::statusKiB(QCoreApplication::applicationPid(), "VmHWM:"));
    return 0;
}
