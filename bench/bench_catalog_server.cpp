// The office's library on a PostgreSQL server: an archive of 10,000
// recordings in two camera folders indexed by one process, and by two at
// once (one camera each) into one library (and, for the most two processes
// can gain on this machine, into a library each); and find --near over a
// million route parts, with PostGIS and without.
//
//   ninja -C build bench_catalog_server && build/bench/bench_catalog_server
//   bench_catalog_server [--recordings N] [--repeat N] [--parts N] [--queries N]
//                        [--sample N] [--only index|near] [--explain]
//
// The whole run takes about ten minutes on two cores, most of it filling
// the library with PostGIS; --parts 40000 makes a quick one (the default is
// 1,000,000 parts: 500,000 trips of two). It starts a throwaway server of
// its own (tests/support/pg_cluster.sh, the one the tests use) and stops it
// at the end, on failure and on Ctrl+C too; nothing else is needed but the
// packages build.sh installs.
//
// The parts go into the libraries through psql's COPY: a sample of
// --sample trips (2,000) is written both through the library's writer and
// so, and the run stops unless both hold the same rows and give the same
// moments. Each way of indexing runs --repeat times (3), taking turns, and
// its run of median time is printed: the machine's other work comes and
// goes. --only runs one of the two; --explain prints the server's plans of
// a query near a place on the routes (100 m) in both libraries.
//
// Exit status 0: every comparison held (the index by one process and by two
// hold as many files and trips; PostGIS and the boxes give the same
// moments for every place); 1 otherwise. The figures are printed, never
// checked: the machine is shared.
#include "../tests/support/PgTestServer.h"
#include "CatalogBench.h"
#include "CatalogBenchCopy.h"
#include "CatalogBenchServerIndex.h"
#include "CatalogBenchTrips.h"
#include "LuBenchPgServer.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
using CatalogBenchServerIndex::benchIndex;
using CatalogBench::cpuSeconds;
using CatalogBench::median;
using CatalogBench::option;

// ---- find --near over a million route parts ------------------------------

struct Place {
    LuCatalogQuery::Place place;
    bool onRoute = true;
};

// Places on the generated routes (a fix of a trip picked at random), and
// amid them where none passes: the middle between four of the forty
// starting places, farther from any start than a route and a kilometre.
QVector<Place> placesToAsk(int trips, int onRoutes, int offRoutes)
{
    QRandomGenerator pick(23);
    std::vector<int> chosen;
    for (int i = 0; i < onRoutes; ++i)
        chosen.push_back(int(pick.bounded(trips)));
    std::sort(chosen.begin(), chosen.end());
    QVector<Place> places;
    CatalogBenchTrips::Generator generator;
    LuCatalogTrip trip;
    QVector<LuCatalogWriter::FileRow> files;
    int made = 0;
    for (const int wanted : chosen) {
        while (made <= wanted) {
            generator.next(trip, files);
            ++made;
        }
        const LuCatalogTrip::Part &part = trip.parts[int(pick.bounded(trip.parts.size()))];
        const LuCatalogTrip::Point &p = part.points[int(pick.bounded(part.points.size()))];
        places.append({{p.latitude, p.longitude, 0}, true});
    }
    for (int i = 0; i < offRoutes; ++i)
        places.append({{48.0 + int(pick.bounded(7)) * 0.04 + 0.022, 11.3 + int(pick.bounded(4)) * 0.06 + 0.033, 0},
                       false});
    return places;
}

bool sameMoments(const QVector<LuCatalogQuery::Moment> &a, const QVector<LuCatalogQuery::Moment> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const LuCatalogQuery::Moment &x, const LuCatalogQuery::Moment &y) {
                          return x.tripId == y.tripId && x.camera == y.camera && x.file == y.file
                                 && x.second == y.second && x.timeLocal == y.timeLocal && x.dated == y.dated
                                 && x.utcOffset == y.utcOffset && x.latitude == y.latitude
                                 && x.longitude == y.longitude && x.distance == y.distance;
                      });
}

// Whether two libraries hold the same rows, column by column, nothing left
// out; `difference` says where they part.
bool sameRows(const QString &a, const QString &b, QString *difference)
{
    LuCatalogDatabase left(a), right(b);
    if (!left.open(false) || !right.open(false)) {
        *difference = QStringLiteral("cannot open both libraries");
        return false;
    }
    for (const char *table : {"catalog_meta", "files", "trips", "events", "route_parts"}) {
        const QString order = QLatin1String(table) == QLatin1String("catalog_meta") ? QStringLiteral("name")
                                                                                    : QStringLiteral("id");
        const QString text = QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(table), order);
        QSqlQuery l(QSqlDatabase::database(left.connectionName(), false));
        QSqlQuery r(QSqlDatabase::database(right.connectionName(), false));
        l.setForwardOnly(true);
        r.setForwardOnly(true);
        if (!l.exec(text) || !r.exec(text)) {
            *difference = QStringLiteral("cannot read %1").arg(QLatin1String(table));
            return false;
        }
        for (qint64 row = 0;; ++row) {
            const bool more = l.next();
            if (more != r.next()) {
                *difference = QStringLiteral("%1: one library has more rows").arg(QLatin1String(table));
                return false;
            }
            if (!more)
                break;
            const QSqlRecord lr = l.record(), rr = r.record();
            for (int c = 0; c < lr.count(); ++c) {
                const QVariant x = lr.value(c), y = rr.value(c);
                if (lr.fieldName(c) != rr.fieldName(c) || x.isNull() != y.isNull() || x != y) {
                    *difference = QStringLiteral("%1, row %2, column %3: %4 against %5")
                                      .arg(QLatin1String(table))
                                      .arg(row)
                                      .arg(lr.fieldName(c), x.toString().left(80), y.toString().left(80));
                    return false;
                }
            }
        }
    }
    return true;
}

// The same trips through the library's writer and through COPY: the same
// rows, and the same moments near a few places.
bool checkCopy(PgTestServer &server, int trips, bool withPostgis)
{
    const QString byWriter = server.newDatabase(withPostgis), byCopy = server.newDatabase(withPostgis);
    QElapsedTimer timer;
    timer.start();
    if (byWriter.isEmpty() || byCopy.isEmpty() || !CatalogBenchTrips::write(byWriter, trips))
        return false;
    const double writerSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    if (!CatalogBenchCopy::write(server.program(QStringLiteral("psql")), byCopy, trips))
        return false;
    const double copySeconds = timer.nsecsElapsed() / 1e9;
    std::printf("  %d trips %s: through the writer %.1f s (%.0f trips/s), through COPY %.1f s (%.0f trips/s)\n",
                trips, withPostgis ? "with PostGIS" : "without PostGIS", writerSeconds, trips / writerSeconds,
                copySeconds, trips / copySeconds);
    QString difference;
    if (!sameRows(byWriter, byCopy, &difference)) {
        std::printf("  FAILED: COPY wrote other rows than the writer: %s\n", qPrintable(difference));
        return false;
    }
    LuCatalogDatabase writerDb(byWriter), copyDb(byCopy);
    if (!writerDb.open(false) || !copyDb.open(false))
        return false;
    qint64 found = 0;
    for (const Place &p : placesToAsk(trips, 10, 2)) {
        for (const double radius : {100.0, 1000.0}) {
            LuCatalogQuery::Place place = p.place;
            place.radius = radius;
            LuCatalogQuery fromWriter(writerDb), fromCopy(copyDb);
            const QVector<LuCatalogQuery::Moment> expected = fromWriter.near(place);
            if (fromWriter.failed() || !sameMoments(expected, fromCopy.near(place)) || fromCopy.failed()) {
                std::printf("  FAILED: near %.6f,%.6f finds other moments in the copied library\n", place.latitude,
                            place.longitude);
                return false;
            }
            found += expected.size();
        }
    }
    std::printf("  the same rows in both, column by column; the same %lld moments near 12 places\n", found);
    return true;
}

struct Timings {
    std::vector<double> ms;
    qint64 found = 0;
    void add(double m, int n)
    {
        ms.push_back(m);
        found += n;
    }
};

// The queries near every place in one library, timed one by one.
struct Answers {
    Timings onRoutes, elsewhere;
    QVector<QVector<LuCatalogQuery::Moment>> moments; // by place
    bool failed = false;
};

// `limit`: the first page only (0: the whole answer, as before pages).
Answers ask(LuCatalogDatabase &db, const QVector<Place> &places, double radius, int limit = 0)
{
    Answers answers;
    for (const Place &p : places) {
        LuCatalogQuery::Place place = p.place;
        place.radius = radius;
        QElapsedTimer timer;
        timer.start();
        LuCatalogQuery query(db);
        answers.moments.append(query.nearPage(place, {}, limit).moments);
        (p.onRoute ? answers.onRoutes : answers.elsewhere).add(timer.nsecsElapsed() / 1e6, answers.moments.last().size());
        answers.failed = answers.failed || query.failed();
    }
    return answers;
}

// The places where the other library's moments differ, each printed.
int differences(const Answers &a, const Answers &b, const QVector<Place> &places, double radius, const char *other)
{
    int count = 0;
    for (int i = 0; i < places.size(); ++i) {
        if (!a.failed && !b.failed && i < a.moments.size() && i < b.moments.size()
            && sameMoments(a.moments[i], b.moments[i]))
            continue;
        ++count;
        std::printf("  DIFFERENT: near %.7f,%.7f within %.0f m: %d moments with PostGIS, %d %s%s\n",
                    places[i].place.latitude, places[i].place.longitude, radius, int(a.moments.value(i).size()),
                    int(b.moments.value(i).size()), other, a.failed || b.failed ? " (a query failed)" : "");
    }
    return count;
}

void printTimings(const QByteArray &what, const Timings &t)
{
    if (t.ms.empty())
        return;
    std::printf("  %-70s median %8.2f ms, worst %8.2f ms, %7.1f trips found on average\n", what.constData(),
                median(t.ms), *std::max_element(t.ms.begin(), t.ms.end()), double(t.found) / t.ms.size());
}

void printAnswers(const char *what, const Answers &a, const char *goal)
{
    printTimings(QByteArray(what) + ", on the routes" + goal + ":", a.onRoutes);
    printTimings(QByteArray(what) + ", where no route passes:", a.elsewhere);
}

// Fills a library of `trips` trips through COPY and analyses it.
bool fill(PgTestServer &server, const QString &library, int trips, const char *what)
{
    QElapsedTimer timer;
    timer.start();
    if (library.isEmpty() || !CatalogBenchCopy::write(server.program(QStringLiteral("psql")), library, trips))
        return false;
    const double copySeconds = timer.nsecsElapsed() / 1e9;
    LuCatalogDatabase db(library);
    if (!db.open(false))
        return false;
    QSqlQuery q(QSqlDatabase::database(db.connectionName(), false));
    timer.restart();
    if (!q.exec(QStringLiteral("ANALYZE")))
        return false;
    const double analyzeSeconds = timer.nsecsElapsed() / 1e9;
    const qint64 bytes =
        q.exec(QStringLiteral("SELECT pg_database_size(current_database())")) && q.next() ? q.value(0).toLongLong() : 0;
    std::printf("  %s: %d route parts copied in %.1f s, ANALYZE %.1f s, database %.0f MiB\n", what,
                trips * CatalogBenchTrips::kParts, copySeconds, analyzeSeconds, bytes / 1048576.0);
    return true;
}

// The plan the server chose for a query of the library, with its times and
// buffers, as auto_explain writes it into the server's log.
void explainNear(const PgTestServer &server, LuCatalogDatabase &db, const LuCatalogQuery::Place &place)
{
    QFile log(QDir(server.host()).filePath(QStringLiteral("../log")));
    const qint64 from = log.size();
    QSqlQuery q(QSqlDatabase::database(db.connectionName(), false));
    for (const char *setting : {"LOAD 'auto_explain'", "SET auto_explain.log_min_duration = 0",
                                "SET auto_explain.log_analyze = on", "SET auto_explain.log_buffers = on"})
        if (!q.exec(QLatin1String(setting))) {
            std::printf("  no plan: %s\n", qPrintable(q.lastError().text()));
            return;
        }
    LuCatalogQuery(db).near(place);
    q.exec(QStringLiteral("SET auto_explain.log_min_duration = -1"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from))
        return;
    std::printf("  the server's plan near %.7f,%.7f within %.0f m:\n%s\n", place.latitude, place.longitude,
                place.radius, log.readAll().constData());
}

bool benchNear(PgTestServer &server, int parts, int queries, int sample, bool explain)
{
    const int trips = std::max(1, parts / CatalogBenchTrips::kParts);
    std::printf("the rows COPY writes against the writer's, on a sample:\n");
    if (!checkCopy(server, std::min(trips, sample), true) || !checkCopy(server, std::min(trips, sample), false))
        return false;

    std::printf("find --near over %d route parts (%d trips of %d one-minute parts around 40 places):\n",
                trips * CatalogBenchTrips::kParts, trips, CatalogBenchTrips::kParts);
    const QString gis = server.newDatabase(true), boxes = server.newDatabase(false);
    if (!fill(server, gis, trips, "with PostGIS (the fixes also as geography)")
        || !fill(server, boxes, trips, "without PostGIS (GiST over the parts' boxes)"))
        return false;
    LuCatalogDatabase gisDb(gis), boxDb(boxes);
    if (!gisDb.open(false) || !boxDb.open(false) || gisDb.engine() != LuCatalogDatabase::PostGIS
        || boxDb.engine() != LuCatalogDatabase::PostgreSQL) {
        std::printf("cannot open the libraries as the engines meant\n");
        return false;
    }

    const QVector<Place> places = placesToAsk(trips, queries, std::max(1, queries / 5));
    // The first query of a connection loads the server's PostGIS library.
    for (LuCatalogDatabase *db : {&gisDb, &boxDb}) {
        QElapsedTimer first;
        first.start();
        LuCatalogQuery(*db).near(places.first().place);
        std::printf("  first query on the connection, %s: %.1f ms (not counted below)\n",
                    db == &gisDb ? "with PostGIS" : "without", first.nsecsElapsed() / 1e6);
    }
    int differing = 0;
    QSqlQuery boxSettings(QSqlDatabase::database(boxDb.connectionName(), false));
    for (const double radius : {100.0, 1000.0}) {
        const QByteArray r = QByteArray::number(radius, 'f', 0);
        const Answers byGis = ask(gisDb, places, radius);
        const Answers byBox = ask(boxDb, places, radius);
        // The planner takes the boxes' operator for an unselective one and
        // starts parallel workers, whose start costs more than a small
        // answer: the same queries with none, for comparison.
        const bool serial = boxSettings.exec(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
        const Answers byBoxSerially = serial ? ask(boxDb, places, radius) : Answers();
        boxSettings.exec(QStringLiteral("RESET max_parallel_workers_per_gather"));
        printAnswers(QByteArray("with PostGIS, " + r + " m").constData(), byGis, "");
        // What find and the library's view ask for: the newest page.
        const Answers paged = ask(gisDb, places, radius, LuCatalogQuery::DefaultLimit);
        printAnswers(QByteArray("with PostGIS, " + r + " m, the newest " + QByteArray::number(LuCatalogQuery::DefaultLimit))
                         .constData(),
                     paged, " (goal <= 50 ms)");
        for (int i = 0; i < places.size(); ++i)
            if (paged.failed || byGis.failed || i >= paged.moments.size() || i >= byGis.moments.size()
                || !sameMoments(paged.moments[i], byGis.moments[i].mid(0, LuCatalogQuery::DefaultLimit))) {
                std::printf("  DIFFERENT: the page near %.7f,%.7f within %.0f m is not the answer's beginning\n",
                            places[i].place.latitude, places[i].place.longitude, radius);
                ++differing;
            }
        printAnswers(QByteArray("without PostGIS, " + r + " m").constData(), byBox, "");
        printAnswers(QByteArray("without PostGIS, no parallel workers, " + r + " m").constData(), byBoxSerially, "");
        differing += differences(byGis, byBox, places, radius, "without PostGIS");
        if (serial)
            differing += differences(byGis, byBoxSerially, places, radius, "without PostGIS nor parallel workers");
    }
    for (LuCatalogDatabase *db : {&gisDb, &boxDb})
        if (explain)
            explainNear(server, *db, LuCatalogQuery::Place{places.first().place.latitude,
                                                           places.first().place.longitude, 100});
    std::printf("  both libraries give the same moments for %s of the %d places and radii\n",
                differing ? "NOT all" : "every one", int(places.size()) * 2);
    return differing == 0;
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
    const int parts = option(args, QStringLiteral("--parts"), 1000000);
    const int queries = option(args, QStringLiteral("--queries"), 50);
    const int sample = option(args, QStringLiteral("--sample"), 2000);
    const int repeat = option(args, QStringLiteral("--repeat"), 3);
    if (!dir.isValid() || recordings <= 0 || parts <= 0 || queries <= 0 || sample <= 0 || repeat <= 0) {
        std::printf("usage: bench_catalog_server [--recordings N] [--repeat N] [--parts N] [--queries N]"
                    " [--sample N] [--only index|near] [--explain]\n");
        return 2;
    }
    // Each line as it is printed, also into a pipe: a run stopped halfway
    // keeps what it measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QElapsedTimer total;
    total.start();
    LuBenchPgServer serverProcess(QStringLiteral(PG_CLUSTER_SCRIPT), dir.filePath(QStringLiteral("server.env")),
                                  dir.path());
    if (!serverProcess.start())
        return 1;
    bool ok = false;
    {
        PgTestServer server;
        const QString only = args.indexOf(QStringLiteral("--only")) >= 0
                                 ? args.value(args.indexOf(QStringLiteral("--only")) + 1)
                                 : QString();
        ok = (only == QLatin1String("near") || benchIndex(dir, server, recordings, repeat))
             && (only == QLatin1String("index")
                 || benchNear(server, parts, queries, sample, args.contains(QStringLiteral("--explain"))));
    }
    serverProcess.stop();
    std::printf("the whole run: %.0f s\n", total.elapsed() / 1000.0);
    return ok ? 0 : 1;
}
