#pragma once

// What the library's tests share: a quiet run, an archive of generated
// drives indexed into a library, and the moments of a query as the
// brute-force searches give theirs.
#include "CatalogArchive.h"
#include "LuCatalogIndexer.h"
#include "LuCatalogQuery.h"
#include "LuCatalogServer.h"
#include "LuPrintSink.h"
#include "PgTestServer.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

namespace CatalogTest {

inline void quiet()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*.debug=false"));
    LuPrintSink::setTarget(LuPrintSink::Drop);
}

// The start of a day by the recorder's clock.
inline qint64 day(int year, int month, int dayOfMonth, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(hour, minute), Qt::UTC).toSecsSinceEpoch();
}

// Drives around a handful of crossroads, so that a place is passed by
// several of them, three hours apart (never one trip: each camera's
// drives are hours apart), eight a day from March 1st: two cameras, zones
// UTC+1 and UTC+2, the events spread among them; before them, one drive
// across midnight (February 27th to 28th) and one whose files the camera
// protected.
inline void addDrives(CatalogArchive::Builder &archive, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    const double hubs[][2] = {{48.137, 11.575}, {48.150, 11.540}, {48.120, 11.610}, {48.160, 11.600}};
    const QStringList kinds{QStringLiteral("braking"), QStringLiteral("acceleration"), QStringLiteral("impact")};
    archive.addDrive(QStringLiteral("Front"), day(2026, 2, 27, 23, 58), 4, 48.14, 11.58, 45, 3600,
                     {QString(), QString(), QStringLiteral("braking")});
    archive.addDrive(QStringLiteral("Front"), day(2026, 2, 28, 9, 0), 3, 48.137, 11.575, 200, 3600, {},
                     QStringLiteral("Event"));
    for (int i = 0; i < count; ++i) {
        const auto &hub = hubs[random.bounded(4)];
        const QString camera = i % 3 == 2 ? QStringLiteral("Rear") : QStringLiteral("Front");
        const qint64 start = day(2026, 3, 1) + qint64(i) * 3 * 3600 + int(random.bounded(150)) * 60;
        QStringList events;
        for (int f = 0; f < 4; ++f)
            events << (random.bounded(3) == 0 ? kinds[int(random.bounded(3))] : QString());
        archive.addDrive(camera, start, 2 + int(random.bounded(4)), hub[0] + (random.bounded(200) - 100) * 1e-5,
                         hub[1] + (random.bounded(200) - 100) * 1e-5, random.bounded(360.0), i % 2 ? 3600 : 7200,
                         events);
    }
}

// The engine the library's tests run on: SQLite unless the test command
// registered the test again for the server (DRAVELO_TEST_LIBRARY set to
// "postgresql" or "postgis"), where each library is a fresh database.
enum class Engine { SQLite, PostgreSQL, PostGIS };

inline Engine engine()
{
    const QByteArray name = qgetenv("DRAVELO_TEST_LIBRARY");
    if (name == "postgis")
        return Engine::PostGIS;
    return name == "postgresql" ? Engine::PostgreSQL : Engine::SQLite;
}

inline bool onServer()
{
    return engine() != Engine::SQLite;
}

// A new, empty library: a file in `dir`, or a database on the test server
// (the server drops it at the end of the run).
inline QString newLibrary(const QTemporaryDir &dir, const QString &name = QStringLiteral("library"))
{
    if (!onServer())
        return dir.filePath(name + QStringLiteral(".sqlite"));
    static PgTestServer *server = new PgTestServer; // lives to the end of the test program
    const QString location = server->newDatabase(engine() == Engine::PostGIS);
    if (location.isEmpty())
        qWarning("no database on the test server: %s", qPrintable(server->lastError()));
    return location;
}

// Skips a test that needs the server when the test command started none.
#define CATALOG_NEEDS_ENGINE()                                                                                         \
    do {                                                                                                               \
        if (CatalogTest::onServer() && !PgTestServer::available())                                                     \
            QSKIP("no PostgreSQL test server: run through the test command");                                          \
    } while (false)

// A connection of the test's own, beside the library's, for what the
// library's classes do not do (write an old file, read what a migration
// wrote).
class RawConnection
{
public:
    explicit RawConnection(const QString &location)
    {
        if (LuCatalogServer::isServer(location)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
            db.setConnectOptions(LuCatalogServer::parse(location).options);
            db.open();
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(location);
        db.open();
    }
    ~RawConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(statement))
            qWarning() << statement << q.lastError().text();
        return q.isActive();
    }
    QVariant value(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(statement) && q.next() ? q.value(0) : QVariant();
    }

private:
    QString m_name = QStringLiteral("raw-%1").arg(quintptr(this));
};

// A file named as a library that is none: "empty", "text" (no database at
// all), or "foreign" (another program's database, with a table of a name
// the library uses too), "foreign N" with user version N.
inline bool writeNotALibrary(const QString &path, const QString &kind)
{
    if (kind == QLatin1String("empty"))
        return CatalogArchive::writeFile(path, QByteArray());
    if (kind == QLatin1String("text"))
        return CatalogArchive::writeFile(path, QByteArray("2026-03-01 to the coast and back\n").repeated(100));
    RawConnection raw(path);
    const int version = kind.section(QLatin1Char(' '), 1).toInt();
    return raw.exec(QStringLiteral("CREATE TABLE recipes (name TEXT)"))
           && raw.exec(QStringLiteral("CREATE TABLE trips (place TEXT, km REAL)"))
           && raw.exec(QStringLiteral("INSERT INTO trips VALUES ('coast', 41.5)"))
           && raw.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// What is not whole in a library: a trip without files, a file with a
// track without its route part, a part without its box. Empty when all is.
inline QString problems(const QString &path)
{
    RawConnection raw(path);
    const struct {
        const char *what;
        const char *count;
    } checks[] = {
        {"trips without files", "SELECT count(*) FROM trips t WHERE NOT EXISTS (SELECT 1 FROM files f WHERE f.trip_id = t.id)"},
        {"trips whose parts and tracks differ",
         "SELECT count(*) FROM trips t WHERE (SELECT count(*) FROM route_parts p WHERE p.trip_id = t.id)"
         " <> (SELECT count(*) FROM files f WHERE f.trip_id = t.id AND f.track_status = 1)"},
        {"events without a trip", "SELECT count(*) FROM events e WHERE NOT EXISTS (SELECT 1 FROM trips t WHERE t.id = e.trip_id)"},
        {"files twice", "SELECT count(*) FROM (SELECT hash FROM files WHERE hash IS NOT NULL GROUP BY hash"
                        " HAVING count(*) > 1) twice"},
    };
    // Where the route parts' places are kept besides: SQLite's R*Tree, the
    // geography of PostGIS.
    const struct {
        const char *what;
        const char *count;
    } sqliteChecks[] = {
        {"parts without a box", "SELECT count(*) FROM route_parts p WHERE NOT EXISTS (SELECT 1 FROM route_boxes b WHERE b.id = p.id)"},
        {"boxes without a part", "SELECT count(*) FROM route_boxes b WHERE NOT EXISTS (SELECT 1 FROM route_parts p WHERE p.id = b.id)"},
    }, postgisChecks[] = {
        {"parts without a place", "SELECT count(*) FROM route_parts WHERE place IS NULL"},
        {"places unlike their points", "SELECT count(*) FROM route_parts WHERE ST_NPoints(CAST(place AS geometry))"
                                       " * 12 <> length(points)"},
    };
    QStringList found;
    const auto check = [&](const char *what, const char *count) {
        const QVariant n = raw.value(QLatin1String(count));
        if (!n.isValid() || n.toInt() != 0)
            found << QStringLiteral("%1: %2").arg(QLatin1String(what), n.toString());
    };
    if (!LuCatalogServer::isServer(path))
        for (const auto &c : sqliteChecks)
            check(c.what, c.count);
    if (engine() == Engine::PostGIS)
        for (const auto &c : postgisChecks)
            check(c.what, c.count);
    for (const auto &check : checks) {
        const QVariant n = raw.value(QLatin1String(check.count));
        if (!n.isValid() || n.toInt() != 0)
            found << QStringLiteral("%1: %2").arg(QLatin1String(check.what), n.toString());
    }
    return found.join(QStringLiteral("; "));
}

// The library file at `path` (closed, its log checkpointed) with its pages
// broken as a disk or a copy breaks them: "zero" one page in the middle
// zeroed (a bad sector, a lost block), "cut" the file cut at a page
// boundary three quarters in (a full disk, a copy stopped). False when the
// file holds too few pages, or SQLite's own check still finds it whole:
// the fixture is then not what it says.
inline bool breakPages(const QString &path, const QString &how)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    if (bytes.size() < 100)
        return false;
    const int stored = uchar(bytes[16]) << 8 | uchar(bytes[17]);
    const int pageSize = stored == 1 ? 65536 : stored;
    const int pages = pageSize > 0 ? bytes.size() / pageSize : 0;
    if (pages < 4)
        return false;
    if (how == QLatin1String("zero"))
        bytes.replace((pages / 2) * pageSize, pageSize, QByteArray(pageSize, '\0'));
    else
        bytes.truncate((pages * 3 / 4) * pageSize);
    if (!CatalogArchive::writeFile(path, bytes))
        return false;
    RawConnection raw(path);
    return raw.value(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok");
}

inline QVector<CatalogArchive::Expected> found(const QVector<LuCatalogQuery::Moment> &moments)
{
    QVector<CatalogArchive::Expected> out;
    for (const LuCatalogQuery::Moment &m : moments)
        out.append({m.file, int(m.second)});
    std::sort(out.begin(), out.end());
    return out;
}

}

namespace CatalogArchive {
inline char *toString(const QVector<Expected> &list)
{
    QStringList items;
    for (const Expected &e : list)
        items << QStringLiteral("%1@%2").arg(e.file).arg(e.second);
    return qstrdup(qPrintable(QStringLiteral("[%1] (%2)").arg(items.join(QStringLiteral(", "))).arg(list.size())));
}
}
