/*
 * Supplies the SQL text for the library's files, photos, trips, events and route parts as fixed
 * strings, choosing between SQLite and PostgreSQL (with or without PostGIS) only where the
 * `engine` argument is taken. Searches are assembled by the caller from a base text, any of the
 * filter fragments and an order or limit fragment; every base ends in a WHERE clause so that each
 * fragment can begin with " AND". The run, exec and execMap helpers prepare a statement, bind
 * ":name" placeholders and execute it. On failure they pass the driver's native code, its message
 * and the statement text to the database's noteFailure and return false.
 */
#include "LuCatalogSql.h"

#include "LuCatalogDatabase.h"

#include <QSqlError>

QString LuCatalogSql::beginWrite(LuCatalogDatabase::Engine engine)
{
    // A server's rows are locked as they are written: no lock up front.
    return engine == LuCatalogDatabase::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

QString LuCatalogSql::commit()
{
    return QStringLiteral("COMMIT");
}

QString LuCatalogSql::rollback()
{
    return QStringLiteral("ROLLBACK");
}

QString LuCatalogSql::changeChannel()
{
    // notifyChanged builds its NOTIFY from this same name, so whatever listens on it hears this
    // service's notifications; the name is written into the SQL unquoted.
    return QStringLiteral("dravelo_library");
}

QString LuCatalogSql::notifyChanged()
{
    return QStringLiteral("NOTIFY ") + changeChannel();
}

QString LuCatalogSql::setMeta()
{
    // One upsert text for both engines: a second write for the same name replaces the value
    // instead of adding a row, which needs name to be unique in catalog_meta.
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
    // The WHERE on DO UPDATE leaves an existing row alone when size and mtime are unchanged and it
    // is not missing. Otherwise its track state and trip link are cleared, so it is read and
    // linked again. Example: a row with size 100, mtime t and missing 0 rewritten with 100 and t
    // is untouched; the same row with missing 1 is reset and marked present.
    return QStringLiteral(
        "INSERT INTO files (path, size, mtime, hash, camera, channel, start_local, length, protected)"
        " VALUES (:path, :size, :mtime, :hash, :camera, :channel, :start, :length, :protected)"
        " ON CONFLICT (path) DO UPDATE SET size = excluded.size, mtime = excluded.mtime, hash = excluded.hash,"
        " camera = excluded.camera, channel = excluded.channel, start_local = excluded.start_local,"
        " length = excluded.length, protected = excluded.protected, track_status = 0, track_samples = 0,"
        " missing = 0, trip_id = NULL, trip_recording = NULL, trip_lead = 0"
        // Unchanged (another index wrote it meanwhile): its trip link stays.
        " WHERE files.size <> excluded.size OR files.mtime <> excluded.mtime OR files.missing <> 0");
}

QString LuCatalogSql::fileByHash()
{
    // Finds rows with the same content hash under a different path, together with whether each is
    // missing; the file's own row is excluded by :path.
    return QStringLiteral("SELECT id, path, missing FROM files WHERE hash = :hash AND path <> :path");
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
    // Sets the trip link and the track state in one statement.
    return QStringLiteral("UPDATE files SET trip_id = :trip, trip_recording = :recording, trip_lead = :lead,"
                          " track_status = :status, track_samples = :samples WHERE id = :id");
}

QString LuCatalogSql::fileById()
{
    return QStringLiteral("SELECT path, start_local, length FROM files WHERE id = :id");
}

QString LuCatalogSql::selectPhotos()
{
    return QStringLiteral("SELECT id, path, size, mtime, camera, taken_local, trip_id FROM photos");
}

QString LuCatalogSql::upsertPhoto()
{
    // Unlike upsertFile this has no WHERE, so any rewrite of an existing path clears its trip_id,
    // and the photo stays unlinked until linkPhoto runs again.
    return QStringLiteral("INSERT INTO photos (path, size, mtime, camera, taken_local)"
                          " VALUES (:path, :size, :mtime, :camera, :taken)"
                          " ON CONFLICT (path) DO UPDATE SET size = excluded.size, mtime = excluded.mtime,"
                          " camera = excluded.camera, taken_local = excluded.taken_local, trip_id = NULL");
}

QString LuCatalogSql::dropPhoto()
{
    return QStringLiteral("DELETE FROM photos WHERE id = :id");
}

QString LuCatalogSql::tripsAround()
{
    // An overlap test, inclusive at both ends. Example: earliest 10:00 and latest 10:05 match a
    // trip from 9:00 to 10:01, but not one that ended at 9:59.
    return QStringLiteral("SELECT id, start_local, end_local FROM trips WHERE camera = :camera"
                          " AND start_local <= :latest AND end_local >= :earliest");
}

QString LuCatalogSql::linkPhoto()
{
    return QStringLiteral("UPDATE photos SET trip_id = :trip WHERE id = :id");
}

QString LuCatalogSql::photosOfTrips()
{
    return QStringLiteral("SELECT trip_id, path, taken_local FROM photos WHERE trip_id IS NOT NULL"
                          " ORDER BY trip_id, taken_local, path");
}

QString LuCatalogSql::selectTripSignatures()
{
    return QStringLiteral("SELECT id, trip_key, signature, camera FROM trips");
}

QString LuCatalogSql::tripIdByKey()
{
    return QStringLiteral("SELECT id FROM trips WHERE trip_key = :key");
}

QStringList LuCatalogSql::deleteTrip(LuCatalogDatabase::Engine engine)
{
    QStringList statements;
    // Only SQLite keeps boxes in a separate table. They go first because their ids come from this
    // trip's route_parts rows; once those rows are deleted, the subquery would find nothing and
    // the boxes would be left behind.
    if (engine == LuCatalogDatabase::SQLite)
        statements << QStringLiteral(
            "DELETE FROM route_boxes WHERE id IN (SELECT id FROM route_parts WHERE trip_id = :trip)");
    // Rows that belong to the trip go before the trips row, while files and photos are only
    // unlinked. Each text binds :trip, so the caller runs them in this order with the same value.
    return statements
           << QStringList{QStringLiteral("DELETE FROM route_parts WHERE trip_id = :trip"),
            QStringLiteral("DELETE FROM events WHERE trip_id = :trip"),
            QStringLiteral("UPDATE files SET trip_id = NULL, trip_recording = NULL, trip_lead = 0 WHERE trip_id = :trip"),
            QStringLiteral("UPDATE photos SET trip_id = NULL WHERE trip_id = :trip"),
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

QString LuCatalogSql::insertPart(LuCatalogDatabase::Engine engine)
{
    // :place is WKT in SRID 4326, turned into geography. Both branches return the new id, which
    // insertBox needs as its :id.
    if (engine == LuCatalogDatabase::PostGIS)
        return QStringLiteral(
            "INSERT INTO route_parts (trip_id, file_id, first_second, min_lat, min_lon, max_lat, max_lon, points, place)"
            " VALUES (:trip, :file, :first, :minLat, :minLon, :maxLat, :maxLon, :points,"
            " CAST(ST_GeomFromText(:place, 4326) AS geography)) RETURNING id");
    return QStringLiteral("INSERT INTO route_parts (trip_id, file_id, first_second, min_lat, min_lon, max_lat, max_lon, points)"
                          " VALUES (:trip, :file, :first, :minLat, :minLon, :maxLat, :maxLon, :points) RETURNING id");
}

QString LuCatalogSql::insertBox()
{
    // The id must be the route_parts row's id, because the box queries join on p.id = b.id.
    return QStringLiteral("INSERT INTO route_boxes (id, min_lat, max_lat, min_lon, max_lon)"
                          " VALUES (:id, :minLat, :maxLat, :minLon, :maxLon)");
}

QString LuCatalogSql::filterFrom()
{
    // Together with filterTo this keeps trips that overlap the half-open span [from, to). Example:
    // with from Monday 00:00 and to Tuesday 00:00, a trip from Sunday 23:50 to Monday 00:10 is
    // kept; one starting at Tuesday 00:00 is not.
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
    // "WHERE 1 = 1" lets any number of filter fragments, including none, be appended as " AND
    // ...".
    return QStringLiteral("SELECT t.id, t.camera, t.start_local, t.end_local, t.utc_offset, t.duration, t.distance,"
                          " t.max_speed, t.event_count, t.protected FROM trips t WHERE 1 = 1");
}

QString LuCatalogSql::drivesOrder()
{
    // Newest first, with undated trips after every dated one; the id breaks ties so that the order
    // is the same on each run.
    return QStringLiteral(" ORDER BY t.start_local DESC NULLS LAST, t.id DESC");
}

QString LuCatalogSql::tripCount()
{
    // Has the same alias and WHERE as drives(), so the same filters give a count that matches the
    // listed drives.
    return QStringLiteral("SELECT count(*) FROM trips t WHERE 1 = 1");
}

QString LuCatalogSql::filterHasLead()
{
    // Keeps only trips with at least one lead file, meaning a file that tripFiles would return.
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM files l WHERE l.trip_id = t.id AND l.trip_lead = 1)");
}

QString LuCatalogSql::limit()
{
    return QStringLiteral(" LIMIT :limit");
}

QString LuCatalogSql::partsInBox(LuCatalogDatabase::Engine engine)
{
    // Both server engines take this branch. Here && tests two geometric boxes for overlap, built
    // from the part's stored bounds and the box asked for, with x as longitude and y as latitude.
    if (engine != LuCatalogDatabase::SQLite)
        return QStringLiteral("SELECT p.trip_id, p.file_id, p.points, f.path, f.start_local, t.utc_offset, t.camera"
                              " FROM route_parts p JOIN trips t ON t.id = p.trip_id JOIN files f ON f.id = p.file_id"
                              " WHERE box(point(p.min_lon, p.min_lat), point(p.max_lon, p.max_lat))"
                              " && box(point(:minLon, :minLat), point(:maxLon, :maxLat))");
    // The R*Tree keeps its boxes in single precision, rounded outwards: a
    // candidate, never a miss; the points decide.
    return QStringLiteral("SELECT p.trip_id, p.file_id, p.points, f.path, f.start_local, t.utc_offset, t.camera"
                          " FROM route_boxes b JOIN route_parts p ON p.id = b.id JOIN trips t ON t.id = p.trip_id"
                          " JOIN files f ON f.id = p.file_id"
                          " WHERE b.max_lat >= :minLat AND b.min_lat <= :maxLat"
                          " AND b.max_lon >= :minLon AND b.min_lon <= :maxLon");
}

QString LuCatalogSql::candidateParts(LuCatalogDatabase::Engine engine, bool withTrips)
{
    // The parts alone, without their files' and trips' rows: those are read
    // once, for the files a passing part names and the trips of the page,
    // instead of once for every candidate. With PostGIS too the boxes give
    // the candidates: its distance to every fix of a part costs the server
    // more than the fixes cost here, and the fixes decide either way.
    const QString trips = withTrips ? QStringLiteral(" JOIN trips t ON t.id = p.trip_id") : QString();
    // withTrips only adds the join; filters that use t are appended after this WHERE by the
    // caller.
    if (engine == LuCatalogDatabase::SQLite)
        return QStringLiteral("SELECT p.trip_id, p.file_id, p.points FROM route_boxes b"
                              " JOIN route_parts p ON p.id = b.id")
            + trips
            + QStringLiteral(" WHERE b.max_lat >= :minLat AND b.min_lat <= :maxLat"
                             " AND b.max_lon >= :minLon AND b.min_lon <= :maxLon");
    return QStringLiteral("SELECT p.trip_id, p.file_id, p.points FROM route_parts p") + trips
        + QStringLiteral(" WHERE box(point(p.min_lon, p.min_lat), point(p.max_lon, p.max_lat))"
                         " && box(point(:minLon, :minLat), point(:maxLon, :maxLat))");
}

QString LuCatalogSql::idsIn(LuCatalogDatabase::Engine engine)
{
    // One value holds the list, so that the statement stays one prepared
    // text whatever the count.
    return engine == LuCatalogDatabase::SQLite ? QStringLiteral(" IN (SELECT value FROM json_each(:ids))")
                                               : QStringLiteral(" = ANY(CAST(:ids AS BIGINT[]))");
}

QString LuCatalogSql::idList(LuCatalogDatabase::Engine engine, const QVector<qint64> &ids)
{
    QString list;
    // Only a size hint of eight characters per id plus the brackets: longer numbers simply grow
    // the string.
    list.reserve(ids.size() * 8 + 2);
    for (const qint64 id : ids) {
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QString::number(id);
    }
    // SQLite reads "[1,2,3]" through json_each, PostgreSQL reads "{1,2,3}" as an array literal. An
    // empty list gives "[]" or "{}", which matches no row.
    return engine == LuCatalogDatabase::SQLite ? QLatin1Char('[') + list + QLatin1Char(']')
                                               : QLatin1Char('{') + list + QLatin1Char('}');
}

QString LuCatalogSql::filesById(LuCatalogDatabase::Engine engine)
{
    return QStringLiteral("SELECT id, path, start_local FROM files WHERE id") + idsIn(engine);
}

QString LuCatalogSql::tripsById(LuCatalogDatabase::Engine engine)
{
    return QStringLiteral("SELECT id, utc_offset, camera FROM trips WHERE id") + idsIn(engine);
}

QString LuCatalogSql::eventsOfKind()
{
    // The inner join to files drops any event whose file_id names no file row.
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
    // Newest first; the id breaks ties between events at the same time.
    return QStringLiteral(" ORDER BY e.time_local DESC, e.id DESC");
}

QString LuCatalogSql::generation()
{
    // Trips only come (new ids) or go (fewer): enough to tell a window of a
    // file library that another process indexed.
    return QStringLiteral("SELECT count(*), coalesce(max(id), 0) FROM trips");
}

QString LuCatalogSql::tripFiles()
{
    // Only lead files in recording order, and missing ones are not filtered out, unlike
    // filesOfTrip.
    return QStringLiteral("SELECT id, path, start_local, length FROM files WHERE trip_id = :trip AND trip_lead = 1"
                          " ORDER BY trip_recording");
}

QString LuCatalogSql::filesOfTrip()
{
    // Leaves out missing files and orders by recording, then channel, then path.
    return QStringLiteral("SELECT path FROM files WHERE trip_id = :trip AND missing = 0"
                          " ORDER BY trip_recording, channel, path");
}

QString LuCatalogSql::partOfFile()
{
    return QStringLiteral("SELECT first_second, points FROM route_parts WHERE trip_id = :trip AND file_id = :file");
}

QString LuCatalogSql::pruneDrives()
{
    // Oldest first; trips without a start come last, with id as the tiebreak.
    return QStringLiteral("SELECT t.id, t.camera, t.start_local, t.end_local, t.utc_offset, t.protected, t.event_count"
                          " FROM trips t ORDER BY t.start_local ASC NULLS LAST, t.id");
}

QString LuCatalogSql::pruneFiles()
{
    return QStringLiteral("SELECT id, path, size, protected, missing FROM files WHERE trip_id = :trip"
                          " ORDER BY trip_recording, channel, path");
}

QString LuCatalogSql::prunePhotos()
{
    return QStringLiteral("SELECT id, path, size FROM photos WHERE trip_id = :trip ORDER BY taken_local, path");
}

// Written for SQLite and PostgreSQL alike, each value bound once; a drive's
// key holds the grouping's camera ("<folder>/<names' pattern>") and a path,
// moved in C++ one drive at a time.
QString LuCatalogSql::moveFilesOfFolder()
{
    // Compares a prefix with substr, 1-based on both engines, rather than LIKE, so a % or _ in a
    // folder name is not a wildcard. Example: with from "CamA/", length 5, cut 6 and to "CamB/",
    // the path "CamA/x.mp4" becomes "CamB/x.mp4".
    return QStringLiteral("UPDATE files SET path = :to || substr(path, :cut), camera = :camera"
                          " WHERE substr(path, 1, :length) = :from");
}

QString LuCatalogSql::movePhotosOfFolder()
{
    return QStringLiteral("UPDATE photos SET path = :to || substr(path, :cut), camera = :camera"
                          " WHERE substr(path, 1, :length) = :from");
}

QString LuCatalogSql::tripsOfFolder()
{
    // Matches a trip whose camera is the folder itself (:folder, without the slash) or starts with
    // "<folder>/" (:from).
    return QStringLiteral("SELECT id, camera, trip_key FROM trips WHERE camera = :folder"
                          " OR substr(camera, 1, :length) = :from");
}

QString LuCatalogSql::moveTrip()
{
    return QStringLiteral("UPDATE trips SET camera = :camera, trip_key = :key WHERE id = :id");
}

QString LuCatalogSql::countUnderFolder()
{
    // The second subquery repeats the values under its own names, since each placeholder is bound
    // once.
    return QStringLiteral("SELECT (SELECT count(*) FROM files WHERE substr(path, 1, :length) = :folder)"
                          " + (SELECT count(*) FROM photos WHERE substr(path, 1, :length2) = :folder2)");
}

// Names are given without their colon and get one added here. A failure reports lastQuery, the
// text the query was prepared with.
bool LuCatalogSql::run(LuCatalogDatabase &db, QSqlQuery &query,
                       std::initializer_list<std::pair<const char *, QVariant>> values)
{
    for (const auto &value : values)
        query.bindValue(QLatin1Char(':') + QLatin1String(value.first), value.second);
    if (query.exec())
        return true;
    const QSqlError error = query.lastError();
    db.noteFailure(error.nativeErrorCode(), error.databaseText(), query.lastQuery());
    return false;
}

// Takes its values as a map, so the names can be gathered at run time; the keys, like run's, carry
// no colon.
bool LuCatalogSql::execMap(LuCatalogDatabase &db, QSqlQuery &query, const QString &text, const QVariantMap &values)
{
    if (!query.prepare(text)) {
        const QSqlError error = query.lastError();
        db.noteFailure(error.nativeErrorCode(), error.databaseText(), text);
        return false;
    }
    for (auto v = values.cbegin(); v != values.cend(); ++v)
        query.bindValue(QLatin1Char(':') + v.key(), v.value());
    if (query.exec())
        return true;
    const QSqlError error = query.lastError();
    db.noteFailure(error.nativeErrorCode(), error.databaseText(), text);
    return false;
}

bool LuCatalogSql::exec(LuCatalogDatabase &db, QSqlQuery &query, const QString &text,
                        std::initializer_list<std::pair<const char *, QVariant>> values)
{
    // A prepare failure is reported with the text passed in; binding and running are then left to
    // run().
    if (!query.prepare(text)) {
        const QSqlError error = query.lastError();
        db.noteFailure(error.nativeErrorCode(), error.databaseText(), text);
        return false;
    }
    return run(db, query, values);
}
