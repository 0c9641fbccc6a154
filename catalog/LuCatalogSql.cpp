#include "LuCatalogSql.h"

#include "LuCatalogDatabase.h"

#include <QSqlError>

QStringList LuCatalogSql::upgradeTo(int version)
{
    switch (version) {
    case 1:
        return {
            QStringLiteral("CREATE TABLE catalog_meta (name TEXT PRIMARY KEY, value TEXT)"),
            // Times are the recorder's clock as its file names give it:
            // seconds since 1970 counted as if it were UTC (no zone).
            QStringLiteral("CREATE TABLE files ("
                           " id INTEGER PRIMARY KEY,"
                           " path TEXT NOT NULL UNIQUE," // relative to the archive root, '/' between folders
                           " size INTEGER NOT NULL,"
                           " mtime INTEGER NOT NULL," // milliseconds since 1970, UTC
                           " hash TEXT," // SHA-256 in hex when known
                           " camera TEXT NOT NULL,"
                           " channel INTEGER NOT NULL,"
                           " start_local INTEGER," // none without a stamp in the name
                           " length REAL," // seconds; none when no header gives it
                           " protected INTEGER NOT NULL DEFAULT 0,"
                           " track_status INTEGER NOT NULL DEFAULT 0," // 0 not read, 1 track, 2 none
                           " track_samples INTEGER NOT NULL DEFAULT 0,"
                           " missing INTEGER NOT NULL DEFAULT 0,"
                           " trip_id INTEGER,"
                           " trip_recording INTEGER," // its recording's place in the trip
                           " trip_lead INTEGER NOT NULL DEFAULT 0)"), // the recording's lead file
            QStringLiteral("CREATE INDEX files_trip ON files (trip_id, trip_recording)"),
            QStringLiteral("CREATE TABLE trips ("
                           " id INTEGER PRIMARY KEY,"
                           " trip_key TEXT NOT NULL UNIQUE,"
                           " signature TEXT NOT NULL," // of its files as indexed
                           " camera TEXT NOT NULL,"
                           " start_local INTEGER," // none for files without a stamp
                           " end_local INTEGER,"
                           " utc_offset INTEGER," // seconds; none when not known
                           " start_lat REAL, start_lon REAL, end_lat REAL, end_lon REAL,"
                           " min_lat REAL, min_lon REAL, max_lat REAL, max_lon REAL,"
                           " duration REAL NOT NULL,"
                           " distance REAL NOT NULL," // metres
                           " max_speed REAL NOT NULL," // km/h
                           " protected INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("CREATE TABLE events ("
                           " id INTEGER PRIMARY KEY,"
                           " trip_id INTEGER NOT NULL,"
                           " kind TEXT NOT NULL,"
                           " time_local INTEGER NOT NULL,"
                           " file_id INTEGER NOT NULL,"
                           " file_second REAL NOT NULL,"
                           " lat REAL, lon REAL,"
                           " peak REAL NOT NULL)"),
            QStringLiteral("CREATE INDEX events_trip ON events (trip_id)"),
            QStringLiteral("CREATE TABLE route_parts ("
                           " id INTEGER PRIMARY KEY,"
                           " trip_id INTEGER NOT NULL,"
                           " file_id INTEGER NOT NULL,"
                           " first_second INTEGER NOT NULL,"
                           " min_lat REAL NOT NULL, min_lon REAL NOT NULL,"
                           " max_lat REAL NOT NULL, max_lon REAL NOT NULL,"
                           " points BLOB NOT NULL)"),
            QStringLiteral("CREATE INDEX route_parts_trip ON route_parts (trip_id, file_id)"),
            QStringLiteral("CREATE VIRTUAL TABLE route_boxes USING rtree (id, min_lat, max_lat, min_lon, max_lon)"),
        };
    case 2:
        // The library view lists drives by day with their count of events,
        // and find asks for events by kind: both without a scan.
        return {
            QStringLiteral("ALTER TABLE trips ADD COLUMN event_count INTEGER NOT NULL DEFAULT 0"),
            QStringLiteral("UPDATE trips SET event_count = (SELECT count(*) FROM events WHERE events.trip_id = trips.id)"),
            QStringLiteral("CREATE INDEX trips_start ON trips (start_local)"),
            QStringLiteral("CREATE INDEX events_kind ON events (kind, time_local)"),
        };
    default:
        return {};
    }
}

QString LuCatalogSql::readVersion()
{
    return QStringLiteral("PRAGMA user_version");
}

QString LuCatalogSql::writeVersion(int version)
{
    return QStringLiteral("PRAGMA user_version = %1").arg(version);
}

QStringList LuCatalogSql::connectionSettings()
{
    // NORMAL is durable across a crash of the program in WAL mode; only a
    // power loss may take back the last transactions, which an index makes
    // again.
    return {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA synchronous = NORMAL"),
            QStringLiteral("PRAGMA busy_timeout = 30000")};
}

QString LuCatalogSql::tableCount()
{
    return QStringLiteral("SELECT count(*) FROM sqlite_master");
}

QString LuCatalogSql::quickCheck()
{
    return QStringLiteral("PRAGMA quick_check");
}

QString LuCatalogSql::beginWrite()
{
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString LuCatalogSql::commit()
{
    return QStringLiteral("COMMIT");
}

QString LuCatalogSql::rollback()
{
    return QStringLiteral("ROLLBACK");
}

QString LuCatalogSql::setMeta()
{
    return QStringLiteral("INSERT INTO catalog_meta (name, value) VALUES (:name, :value)"
                          " ON CONFLICT (name) DO UPDATE SET value = excluded.value");
}

QString LuCatalogSql::meta()
{
    return QStringLiteral("SELECT value FROM catalog_meta WHERE name = :name");
}

QString LuCatalogSql::selectFiles()
{
    return QStringLiteral("SELECT id, path, size, mtime, missing, length, protected, trip_id FROM files");
}

QString LuCatalogSql::upsertFile()
{
    return QStringLiteral(
        "INSERT INTO files (path, size, mtime, camera, channel, start_local, length, protected)"
        " VALUES (:path, :size, :mtime, :camera, :channel, :start, :length, :protected)"
        " ON CONFLICT (path) DO UPDATE SET size = excluded.size, mtime = excluded.mtime, hash = NULL,"
        " camera = excluded.camera, channel = excluded.channel, start_local = excluded.start_local,"
        " length = excluded.length, protected = excluded.protected, track_status = 0, track_samples = 0,"
        " missing = 0, trip_id = NULL, trip_recording = NULL, trip_lead = 0"
        // Unchanged (another index wrote it meanwhile): its trip link stays.
        " WHERE files.size <> excluded.size OR files.mtime <> excluded.mtime OR files.missing <> 0");
}

QString LuCatalogSql::markMissing()
{
    return QStringLiteral("UPDATE files SET missing = 1 WHERE id = :id");
}

QString LuCatalogSql::dropFile()
{
    return QStringLiteral("DELETE FROM files WHERE id = :id");
}

QString LuCatalogSql::linkFile()
{
    return QStringLiteral("UPDATE files SET trip_id = :trip, trip_recording = :recording, trip_lead = :lead,"
                          " track_status = :status, track_samples = :samples WHERE id = :id");
}

QString LuCatalogSql::fileById()
{
    return QStringLiteral("SELECT path, start_local, length FROM files WHERE id = :id");
}

QString LuCatalogSql::selectTripSignatures()
{
    return QStringLiteral("SELECT id, trip_key, signature FROM trips");
}

QString LuCatalogSql::tripIdByKey()
{
    return QStringLiteral("SELECT id FROM trips WHERE trip_key = :key");
}

QStringList LuCatalogSql::deleteTrip()
{
    return {QStringLiteral("DELETE FROM route_boxes WHERE id IN (SELECT id FROM route_parts WHERE trip_id = :trip)"),
            QStringLiteral("DELETE FROM route_parts WHERE trip_id = :trip"),
            QStringLiteral("DELETE FROM events WHERE trip_id = :trip"),
            QStringLiteral("UPDATE files SET trip_id = NULL, trip_recording = NULL, trip_lead = 0 WHERE trip_id = :trip"),
            QStringLiteral("DELETE FROM trips WHERE id = :trip")};
}

QString LuCatalogSql::insertTrip()
{
    return QStringLiteral(
        "INSERT INTO trips (trip_key, signature, camera, start_local, end_local, utc_offset,"
        " start_lat, start_lon, end_lat, end_lon, min_lat, min_lon, max_lat, max_lon,"
        " duration, distance, max_speed, protected, event_count)"
        " VALUES (:key, :signature, :camera, :start, :end, :offset, :startLat, :startLon, :endLat, :endLon,"
        " :minLat, :minLon, :maxLat, :maxLon, :duration, :distance, :maxSpeed, :protected, :events)"
        " RETURNING id");
}

QString LuCatalogSql::insertEvent()
{
    return QStringLiteral("INSERT INTO events (trip_id, kind, time_local, file_id, file_second, lat, lon, peak)"
                          " VALUES (:trip, :kind, :time, :file, :second, :lat, :lon, :peak)");
}

QString LuCatalogSql::insertPart()
{
    return QStringLiteral("INSERT INTO route_parts (trip_id, file_id, first_second, min_lat, min_lon, max_lat, max_lon, points)"
                          " VALUES (:trip, :file, :first, :minLat, :minLon, :maxLat, :maxLon, :points) RETURNING id");
}

QString LuCatalogSql::insertBox()
{
    return QStringLiteral("INSERT INTO route_boxes (id, min_lat, max_lat, min_lon, max_lon)"
                          " VALUES (:id, :minLat, :maxLat, :minLon, :maxLon)");
}

QString LuCatalogSql::filterFrom()
{
    return QStringLiteral(" AND t.end_local >= :from");
}

QString LuCatalogSql::filterTo()
{
    return QStringLiteral(" AND t.start_local < :to");
}

QString LuCatalogSql::filterCamera()
{
    return QStringLiteral(" AND t.camera = :camera");
}

QString LuCatalogSql::filterEventKind()
{
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM events k WHERE k.trip_id = t.id AND k.kind = :kind)");
}

QString LuCatalogSql::filterProtected()
{
    return QStringLiteral(" AND t.protected = :protected");
}

QString LuCatalogSql::drives()
{
    return QStringLiteral("SELECT t.id, t.camera, t.start_local, t.end_local, t.utc_offset, t.duration, t.distance,"
                          " t.max_speed, t.event_count, t.protected FROM trips t WHERE 1 = 1");
}

QString LuCatalogSql::drivesOrder()
{
    return QStringLiteral(" ORDER BY t.start_local DESC NULLS LAST, t.id DESC");
}

QString LuCatalogSql::partsInBox()
{
    // The R*Tree keeps its boxes in single precision, rounded outwards: a
    // candidate, never a miss; the points decide.
    return QStringLiteral("SELECT p.trip_id, p.file_id, p.points, f.path, f.start_local, t.utc_offset, t.camera"
                          " FROM route_boxes b JOIN route_parts p ON p.id = b.id JOIN trips t ON t.id = p.trip_id"
                          " JOIN files f ON f.id = p.file_id"
                          " WHERE b.max_lat >= :minLat AND b.min_lat <= :maxLat"
                          " AND b.max_lon >= :minLon AND b.min_lon <= :maxLon");
}

QString LuCatalogSql::eventsOfKind()
{
    return QStringLiteral("SELECT e.trip_id, e.kind, e.time_local, f.path, e.file_second, e.lat, e.lon, e.peak,"
                          " t.utc_offset, t.camera, f.start_local FROM events e JOIN trips t ON t.id = e.trip_id"
                          " JOIN files f ON f.id = e.file_id WHERE e.kind = :eventKind");
}

QString LuCatalogSql::filterEventFrom()
{
    return QStringLiteral(" AND e.time_local >= :eventFrom");
}

QString LuCatalogSql::filterEventTo()
{
    return QStringLiteral(" AND e.time_local < :eventTo");
}

QString LuCatalogSql::eventsOrder()
{
    return QStringLiteral(" ORDER BY e.time_local DESC, e.id DESC");
}

QString LuCatalogSql::tripFiles()
{
    return QStringLiteral("SELECT id, path, start_local, length FROM files WHERE trip_id = :trip AND trip_lead = 1"
                          " ORDER BY trip_recording");
}

QString LuCatalogSql::filesOfTrip()
{
    return QStringLiteral("SELECT path FROM files WHERE trip_id = :trip AND missing = 0"
                          " ORDER BY trip_recording, channel, path");
}

QString LuCatalogSql::partOfFile()
{
    return QStringLiteral("SELECT first_second, points FROM route_parts WHERE trip_id = :trip AND file_id = :file");
}

bool LuCatalogSql::run(LuCatalogDatabase &db, QSqlQuery &query,
                       std::initializer_list<std::pair<const char *, QVariant>> values)
{
    for (const auto &value : values)
        query.bindValue(QLatin1Char(':') + QLatin1String(value.first), value.second);
    if (query.exec())
        return true;
    const QSqlError error = query.lastError();
    db.noteFailure(error.nativeErrorCode().toInt(), error.databaseText(), query.lastQuery());
    return false;
}

bool LuCatalogSql::execMap(LuCatalogDatabase &db, QSqlQuery &query, const QString &text, const QVariantMap &values)
{
    if (!query.prepare(text)) {
        const QSqlError error = query.lastError();
        db.noteFailure(error.nativeErrorCode().toInt(), error.databaseText(), text);
        return false;
    }
    for (auto v = values.cbegin(); v != values.cend(); ++v)
        query.bindValue(QLatin1Char(':') + v.key(), v.value());
    if (query.exec())
        return true;
    const QSqlError error = query.lastError();
    db.noteFailure(error.nativeErrorCode().toInt(), error.databaseText(), text);
    return false;
}

bool LuCatalogSql::exec(LuCatalogDatabase &db, QSqlQuery &query, const QString &text,
                        std::initializer_list<std::pair<const char *, QVariant>> values)
{
    if (!query.prepare(text)) {
        const QSqlError error = query.lastError();
        db.noteFailure(error.nativeErrorCode().toInt(), error.databaseText(), text);
        return false;
    }
    return run(db, query, values);
}
