/*
 * Times indexing a generated archive with TRACK_BINARY index processes in four ways: into an
 * SQLite file, into one PostgreSQL database by one process, by two processes sharing a database,
 * and by two processes with a database each. benchIndex builds the archive, then runs every way
 * once per round into fresh libraries through runIndexers. runIndexers starts a way's jobs
 * together, waits for all of them, and charges CPU time to the child processes and to the server's
 * process tree. At the end it counts files, trips and route parts in each way's last libraries,
 * and fails when the shared two-process library differs from the one-process one.
 */
#pragma once

// The index half of bench_catalog_server: an archive of recordings in two
// camera folders indexed by `dravelo-track index` processes, one against
// two at once, with their time, their CPU and the server's.
#include "../tests/support/PgTestServer.h"
#include "CatalogBench.h"
#include "LuBenchPgServer.h"
#include "ProcessMemory.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace CatalogBenchServerIndex {
using CatalogBench::cpuSeconds;
using CatalogBench::median;

// ---- the index: one process against two --------------------------------

struct IndexRun {
    // Stays true only while every process exited normally with code zero.
    bool ok = true;
    // Wall time from starting the first process until the last one has finished.
    double seconds = 0;
    double cpuSeconds = 0; // of the index processes
    double serverCpuSeconds = 0;
};

inline qint64 postmasterOf(const PgTestServer &server)
{
    // The postmaster's pid is the first line of postmaster.pid in the pg directory beside the
    // server's host directory; 0 when the file cannot be read.
    QFile pidFile(QDir(server.host()).filePath(QStringLiteral("../pg/postmaster.pid")));
    return pidFile.open(QIODevice::ReadOnly) ? pidFile.readLine().trimmed().toLongLong() : 0;
}

// CPU seconds the server has used: its processes now, and those that have
// ended (each connection is a process of its own), which the postmaster
// waited for.
inline double serverCpuSeconds(const PgTestServer &server)
{
    const qint64 postmaster = postmasterOf(server);
    const QList<QByteArray> fields = ProcessMemory::statFields(postmaster);
    // Fields 13 and 14 are clock ticks, turned into seconds by _SC_CLK_TCK: 250 + 50 ticks at 100
    // a second is 3 s. A stat line with too few fields counts as zero.
    const double waitedFor =
        fields.size() > 14 ? (fields.at(13).toDouble() + fields.at(14).toDouble()) / double(sysconf(_SC_CLK_TCK)) : 0;
    return ProcessMemory::treeCpuSeconds(postmaster) + waitedFor;
}

// A connection's server process ends a moment after its client, and its
// time counts for the postmaster only once it is waited for: until then
// it would count for nobody.
inline void waitForConnectionsToEnd(const PgTestServer &server, const QList<qint64> &before)
{
    const qint64 postmaster = postmasterOf(server);
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms until every child of the postmaster was already there before the run.
    // After five seconds it returns anyway, and connections that ended late may then be missed in
    // the server's CPU time.
    while (waited.elapsed() < 5000) {
        const QList<qint64> now = ProcessMemory::children(postmaster);
        if (std::all_of(now.begin(), now.end(), [&before](qint64 pid) { return before.contains(pid); }))
            return;
        QThread::msleep(20);
    }
}

// One `dravelo-track index` process: a camera (or the whole archive) into
// a library.
struct Job {
    QString camera;
    QString library;
};

// The processes as users run them, all at the same time.
inline IndexRun runIndexers(const PgTestServer &server, const QString &archive, const QVector<Job> &jobs)
{
    IndexRun run;
    // Each QProcess is held through a pointer because QProcess can be neither copied nor moved;
    // all of them are deleted when the function returns.
    std::vector<std::unique_ptr<QProcess>> processes;
    // RUSAGE_CHILDREN counts only children that have been waited for, so the difference taken
    // after the wait loop covers the index processes.
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    // The server processes that exist before the run are kept, so that the wait afterwards is only
    // for the connections the indexers add.
    const QList<qint64> serverProcesses = ProcessMemory::children(postmasterOf(server));
    const double serverBefore = serverCpuSeconds(server);
    QElapsedTimer timer;
    timer.start();
    for (const Job &job : jobs) {
        QStringList args{QStringLiteral("index"), archive, QStringLiteral("--db"), job.library};
        // An empty camera means the job indexes the whole archive.
        if (!job.camera.isEmpty())
            args << QStringLiteral("--camera") << job.camera;
        processes.emplace_back(new QProcess);
        processes.back()->setProcessChannelMode(QProcess::MergedChannels);
        // Every process is started before any is waited for, so they run at the same time.
        processes.back()->start(QStringLiteral(TRACK_BINARY), args);
        LuBenchPgServer::watch(processes.back()->processId());
    }
    for (const std::unique_ptr<QProcess> &p : processes) {
        const qint64 pid = p->processId();
        // The merged output is read only when a process failed, to print it.
        const bool ok = p->waitForFinished(-1) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        LuBenchPgServer::unwatch(pid);
        if (!ok)
            std::printf("an index process failed: %s\n", p->readAll().trimmed().constData());
        run.ok = run.ok && ok;
    }
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.cpuSeconds = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    // Server CPU is read only after the connections have ended and been waited for; otherwise
    // their time would count for nobody.
    waitForConnectionsToEnd(server, serverProcesses);
    run.serverCpuSeconds = serverCpuSeconds(server) - serverBefore;
    return run;
}

struct Counts {
    // Each count stays -1 when the library cannot be opened or its query fails.
    qint64 files = -1;
    qint64 trips = -1;
    qint64 parts = -1;
    bool operator==(const Counts &o) const { return files == o.files && trips == o.trips && parts == o.parts; }
};

inline Counts countsOf(const QString &location)
{
    Counts c;
    LuCatalogDatabase db(location);
    if (!db.open(false))
        return c;
    // The false asks Qt for the existing connection without opening it.
    QSqlQuery q(QSqlDatabase::database(db.connectionName(), false));
    const std::pair<const char *, qint64 *> tables[] = {{"files", &c.files}, {"trips", &c.trips},
                                                        {"route_parts", &c.parts}};
    for (const auto &[table, count] : tables)
        if (q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))) && q.next())
            *count = q.value(0).toLongLong();
    return c;
}

// Counts of the libraries of one way of indexing, added up.
inline Counts countsOf(const QVector<Job> &jobs)
{
    Counts total{0, 0, 0};
    QStringList seen;
    for (const Job &job : jobs) {
        // A library shared by two jobs is counted once, so the shared two-process way totals the
        // same as the one-process way.
        if (seen.contains(job.library))
            continue;
        seen << job.library;
        const Counts c = countsOf(job.library);
        total.files += c.files;
        total.trips += c.trips;
        total.parts += c.parts;
    }
    return total;
}

// One way of indexing the archive, run several times into fresh libraries.
struct Way {
    Way(const char *name, std::function<QVector<Job>()> libraries)
        : what(name)
        , fresh(std::move(libraries))
    {
    }

    const char *what;
    // Called once per round; each call gives jobs with new libraries.
    std::function<QVector<Job>()> fresh;
    std::vector<IndexRun> runs;
    // The jobs of the latest round; only their libraries are counted at the end.
    QVector<Job> last;

    // The run of median time.
    IndexRun typical() const
    {
        std::vector<IndexRun> sorted = runs;
        // Runs are sorted by wall time only. With an even count the upper middle is taken: four
        // runs give the third fastest.
        std::sort(sorted.begin(), sorted.end(), [](const IndexRun &a, const IndexRun &b) { return a.seconds < b.seconds; });
        return sorted.empty() ? IndexRun() : sorted[sorted.size() / 2];
    }
};

inline void printWay(const Way &way, int recordings, const Counts &c)
{
    const IndexRun run = way.typical();
    QByteArray each;
    for (const IndexRun &r : way.runs)
        each += (each.isEmpty() ? "" : ", ") + QByteArray::number(r.seconds, 'f', 2);
    // The rate is computed from the median run, for example 1000 recordings in 2.5 s gives 400
    // recordings/s.
    std::printf("  %-44s %6.2f s (%s), %5.0f recordings/s; CPU: %4.1f s in the index processes, %4.1f s in "
                "the server; %lld files, %lld trips, %lld route parts\n",
                way.what, run.seconds, each.constData(), recordings / run.seconds, run.cpuSeconds,
                run.serverCpuSeconds, c.files, c.trips, c.parts);
}

inline bool benchIndex(const QTemporaryDir &dir, PgTestServer &server, int recordings, int repeat)
{
    QElapsedTimer timer;
    timer.start();
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 1);
    // The file count can exceed `recordings`, because drives are whole: 10 recordings give three
    // drives of four, so 12 files.
    const int files = CatalogBench::addDrives(archive, recordings);
    std::printf("made an archive of %d recordings with cached tracks, half in Front, half in Rear, in %.1f s\n",
                files, timer.elapsed() / 1000.0);
    std::printf("index %d recordings, %d times each way, taking turns (dravelo-track index as child processes; "
                "the median time, then each; %d cores, shared with the server and with whatever else runs on "
                "this machine):\n",
                files, repeat, QThread::idealThreadCount());

    const QString front = QStringLiteral("Front"), rear = QStringLiteral("Rear");
    // Numbers the SQLite files so that each round indexes into a new one.
    int sqliteFiles = 0;
    std::vector<Way> ways{
        {"SQLite file, one process (for reference):",
         [&] { return QVector<Job>{{QString(), dir.filePath(QStringLiteral("index-%1.sqlite").arg(++sqliteFiles))}}; }},
        {"PostgreSQL, one process:", [&] { return QVector<Job>{{QString(), server.newDatabase(false)}}; }},
        {"PostgreSQL, two processes (--camera each):",
         [&] {
             const QString shared = server.newDatabase(false);
             return QVector<Job>{{front, shared}, {rear, shared}};
         }},
        // Nothing in common but the machine: what two processes may gain
        // at most on it.
        {"PostgreSQL, two processes, a database each:",
         [&] { return QVector<Job>{{front, server.newDatabase(false)}, {rear, server.newDatabase(false)}}; }},
    };
    // The ways take turns within each round, so a change in the machine's load falls on all of
    // them alike.
    for (int round = 0; round < repeat; ++round)
        for (Way &way : ways) {
            way.last = way.fresh();
            // A way whose jobs include an empty library name is not run and counts as a failed
            // run.
            const bool named = std::all_of(way.last.begin(), way.last.end(), [](const Job &j) { return !j.library.isEmpty(); });
            const IndexRun run = named ? runIndexers(server, archive.root(), way.last) : IndexRun{false};
            if (!run.ok) {
                std::printf("the index failed: %s\n", way.what);
                return false;
            }
            way.runs.push_back(run);
        }
    std::vector<Counts> counts;
    for (const Way &way : ways) {
        counts.push_back(countsOf(way.last));
        printWay(way, files, counts.back());
    }
    // ways[1] is the one-process way. 10 s against 6 s for two processes prints 1.67x; the 1.6x
    // goal is only printed, not checked.
    const double one = ways[1].typical().seconds;
    std::printf("  two processes against one: %.2fx the recordings a second (goal >= 1.6x); "
                "two into databases of their own: %.2fx\n",
                one / ways[2].typical().seconds, one / ways[3].typical().seconds);
    // Only the last round's libraries are compared, and the one-process library must also hold
    // exactly as many files as the archive.
    if (!(counts[1] == counts[2]) || counts[1].files != files) {
        std::printf("  FAILED: the library indexed by two processes differs from the one indexed by one\n");
        return false;
    }
    return true;
}

}
