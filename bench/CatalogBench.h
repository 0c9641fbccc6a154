#pragma once

// What the library's benchmarks share: their options, medians, the CPU time
// spent, and the archive of generated recordings they index.
#include "../tests/catalog/CatalogTestSupport.h"

#include <QStringList>

#include <algorithm>
#include <vector>

#include <sys/resource.h>

namespace CatalogBench {

// The track cache of this run only, for it and the processes it starts:
// before the application object, before anything asks where it is.
inline void cacheIn(const QTemporaryDir &dir)
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
}

inline int option(const QStringList &args, const QString &name, int fallback)
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

// User and system time so far of this process (RUSAGE_SELF) or of the
// child processes it waited for (RUSAGE_CHILDREN).
inline double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Drives of four one-minute recordings three hours apart, taking turns
// between the cameras Front and Rear, so that each holds half of them; their
// tracks in the track cache, as after the player extracted them.
inline int addDrives(CatalogArchive::Builder &archive, int recordings)
{
    constexpr int kFilesPerDrive = 4;
    for (int i = 0; i * kFilesPerDrive < recordings; ++i)
        archive.addDrive(i % 2 ? QStringLiteral("Front") : QStringLiteral("Rear"),
                         CatalogTest::day(2026, 1, 1) + qint64(i) * 3 * 3600, kFilesPerDrive,
                         48.0 + (i % 50) * 0.01, 11.0 + (i % 37) * 0.01, i % 360, 3600,
                         {i % 5 ? QString() : QStringLiteral("braking")});
    return int(archive.drives().size()) * kFilesPerDrive;
}

}
