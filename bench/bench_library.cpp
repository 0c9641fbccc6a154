// The recording library on a laptop-sized trip: adding a folder of 1000
// recordings (each with its sibling look-ups) and grouping them; loading a
// one-hour track from the cache.
#include "HWFileManager.h"
#include "LuFileInfoModel.h"
#include "LuPrintSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {
// Set by main to its temporary directory before any benchmark runs; every file the benchmarks make
// lies under it, so all of it goes when main returns.
QTemporaryDir *g_root = nullptr;

// Turns off the program's printing and Qt's messages, so output from the code under measure
// neither costs time in the timed loops nor breaks up the benchmark table; each benchmark calls it
// first.
void silence()
{
    LuPrintSink::setTarget(LuPrintSink::Drop);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// 1000 files, front and rear of 500 moments one minute apart, as a card holds them.
QStringList makeFolder()
{
    // Static, so the names and their files are made once per process; every later call returns the
    // same list without touching the disk.
    static QStringList names;
    if (!names.isEmpty())
        return names;
    QDir().mkpath(g_root->filePath(QStringLiteral("DCIM")));
    for (int i = 0; i < 500; ++i) {
        // Worked example: i = 125 gives minute 5 and hour 10, so its stamp reads hour 10, minute
        // 05, seconds 00; the last moment, i = 499, gives hour 16, minute 19.
        const int minute = i % 60;
        const int hour = 8 + i / 60;
        const QString stamp = QStringLiteral("2021_0611_%1%2%3_").arg(hour, 2, 10, QLatin1Char('0'))
                                  .arg(minute, 2, 10, QLatin1Char('0')).arg(0, 2, 10, QLatin1Char('0'));
        // Zero-padded to three digits, so 7 becomes "007".
        const QString seq = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        // Each moment yields two names that differ only in the letter before the extension, A
        // first and then B.
        names << stamp + seq + QStringLiteral("A.MP4") << stamp + seq + QStringLiteral("B.MP4");
    }
    for (const QString &name : names) {
        QFile f(g_root->filePath(QStringLiteral("DCIM/") + name));
        // The files stay empty: only their names and their presence on disk are used.
        f.open(QIODevice::WriteOnly);
    }
    return names;
}

void BM_AddAndGroupFolder(benchmark::State &state)
{
    silence();
    const QStringList names = makeFolder();
    // Every iteration builds fresh models and then groups them, so the time covers construction as
    // well as grouping.
    for (auto _ : state) {
        // owned frees the models at the end of each iteration; list is the plain-pointer view that
        // groupRecordings takes.
        std::vector<std::unique_ptr<LuFileInfoModel>> owned;
        QList<LuFileInfoModel *> list;
        for (const QString &name : names) {
            owned.emplace_back(new LuFileInfoModel(name, g_root->filePath(QStringLiteral("DCIM/") + name)));
            list << owned.back().get();
        }
        LuFileInfoModel::groupRecordings(list);
        // Reading a result of the grouping keeps the compiler from dropping the work.
        benchmark::DoNotOptimize(list.first()->channelCount());
    }
    // Items are files, so the rate is in files per second: 10 iterations of 1000 names count as
    // 10,000 items.
    state.SetItemsProcessed(state.iterations() * names.size());
}

void BM_GroupOnly(benchmark::State &state)
{
    silence();
    const QStringList names = makeFolder();
    // Models are built once, outside the timed loop, so only grouping is measured, and the same
    // objects are grouped again on every pass.
    std::vector<std::unique_ptr<LuFileInfoModel>> owned;
    QList<LuFileInfoModel *> list;
    for (const QString &name : names) {
        owned.emplace_back(new LuFileInfoModel(name, g_root->filePath(QStringLiteral("DCIM/") + name)));
        list << owned.back().get();
    }
    for (auto _ : state) {
        // Reversing on every pass hands grouping the files in forward and reverse order in turn,
        // so the time is not for one order alone.
        std::reverse(list.begin(), list.end());
        LuFileInfoModel::groupRecordings(list);
    }
}

void BM_LoadHourFromCache(benchmark::State &state)
{
    silence();
    const QString video = g_root->filePath(QStringLiteral("hour.MP4"));
    {
        QFile f(video);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    {
        QFile track(HWFileManager::instance()->gpsDir() + QStringLiteral("/hour_1.txt"));
        track.open(QIODevice::WriteOnly);
        // One line per second, 3600 in all; s = 125 gives the time fields 12, 02 and 05, and the
        // minutes field climbs by 0.0005 a line, from 58.123456 to 59.922956.
        for (int s = 0; s < 3600; ++s) {
            const double minutes = 58.123456 + s * 0.0005;
            track.write(QStringLiteral("A20210611%1%2%3,39%4,N,11623.456789,E,30.00,90.50,12,-3,1024\n")
                            .arg(12 + s / 3600, 2, 10, QLatin1Char('0'))
                            .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
                            .arg(s % 60, 2, 10, QLatin1Char('0'))
                            .arg(minutes, 0, 'f', 6)
                            .toLatin1());
        }
    }
    // Made once and passed to every iteration's load, so all iterations share whatever it holds.
    LuTrackCache tracks;
    for (auto _ : state) {
        LuFileInfoModel file(QStringLiteral("hour.MP4"), video);
        file.loadTrack(tracks);
        // Anything other than all 3600 lines read back as samples marks the run as an error
        // instead of timing a failed read.
        if (file.samples().size() != 3600)
            state.SkipWithError("track not read");
    }
}
}

BENCHMARK(BM_AddAndGroupFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadHourFromCache)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Lives until main returns, after the benchmarks; its destructor then removes everything made
    // under it.
    QTemporaryDir root;
    g_root = &root;
    // Set before the application object exists, so cache paths worked out afterwards fall inside
    // the temporary directory and not in the user's own cache.
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    // Reads and removes the benchmark library's own flags from argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
