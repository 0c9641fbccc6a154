#pragma once

#include "LuCatalogDatabase.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <initializer_list>

class LuCatalogDatabase;

// Every SQL text of the library's rows, in one place with the schema's
// (LuCatalogSchemaSql): the engines (SQLite for one person, PostgreSQL for
// an office) differ there and here and nowhere else, and only where SQL
// makes them. Values are always bound (placeholders ":name"), never
// written into the text; the few fragments that filters add are fixed
// texts too.
//
// Where they differ here: the index over the route parts' boxes (SQLite's
// R*Tree table, the server's GiST over a box of the part's row), and with
// PostGIS the parts' fixes also as geography, for the office's own maps.
class LuCatalogSql
{
    static QString idsIn(LuCatalogDatabase::Engine engine);

public:
    // ---- transactions ----------------------------------------------------
    static QString beginWrite(LuCatalogDatabase::Engine engine);
    static QString commit();
    static QString rollback();
    // Tells every window listening on the channel that trips came or went.
    static QString changeChannel();
    static QString notifyChanged();
    static QString setMeta();
    static QString meta();

    // ---- files -----------------------------------------------------------
    static QString selectFiles();
    static QString upsertFile();
    static QString fileByHash(); // another file of this content: :hash, :path
    static QString markMissing();
    static QString dropFile();
    static QString linkFile();
    static QString fileById();

    // ---- photos ----------------------------------------------------------
    static QString selectPhotos();
    static QString upsertPhoto();
    static QString dropPhoto();
    // The trips of :camera between :earliest and :latest, to link a photo to.
    static QString tripsAround();
    static QString linkPhoto(); // :trip (null for none), :id
    static QString photosOfTrips(); // every linked photo, by trip and time

    // ---- trips -----------------------------------------------------------
    static QString selectTripSignatures();
    static QString tripIdByKey();
    static QStringList deleteTrip(LuCatalogDatabase::Engine engine); // each binds :trip
    // Both give the new row's id as their one row.
    static QString insertTrip();
    static QString insertEvent();
    static QString insertPart(LuCatalogDatabase::Engine engine); // with PostGIS also :place (WKT)
    static QString insertBox(); // SQLite's R*Tree

    // ---- queries ---------------------------------------------------------
    // Trip filters appended to the queries below (trips as "t"): each a
    // fixed text with its own placeholders.
    static QString filterFrom(); // :from
    static QString filterTo(); // :to
    static QString filterCamera(); // :camera
    static QString filterEventKind(); // :kind
    static QString filterProtected(); // :protected
    static QString drives(); // + filters + drivesOrder()
    static QString drivesOrder();
    static QString tripCount(); // + filters
    static QString filterHasLead(); // trips with a file to play
    static QString limit(); // :limit rows
    static QString partsInBox(LuCatalogDatabase::Engine engine); // + filters
    // trip_id, file_id, points of the parts whose box meets the box asked
    // (:minLat ...); `withTrips` joins trips as t for filters.
    static QString candidateParts(LuCatalogDatabase::Engine engine, bool withTrips);
    // Rows by id, the ids bound as one value :ids made by idList().
    static QString filesById(LuCatalogDatabase::Engine engine); // id, path, start_local
    static QString tripsById(LuCatalogDatabase::Engine engine); // id, utc_offset, camera
    static QString idList(LuCatalogDatabase::Engine engine, const QVector<qint64> &ids);
    static QString eventsOfKind(); // + filters + eventsOrder()
    static QString eventsOrder();
    static QString filterEventFrom(); // :eventFrom
    static QString filterEventTo(); // :eventTo
    static QString generation(); // the trips' count and newest id
    static QString tripFiles(); // the lead files of one trip in order
    static QString filesOfTrip(); // every present file of one trip: :trip
    static QString partOfFile(); // :trip, :file

    // ---- prune -----------------------------------------------------------
    static QString pruneDrives(); // every drive, oldest first, undated last
    static QString pruneFiles(); // every file of one drive: :trip
    static QString prunePhotos(); // the photos of one drive: :trip

    // ---- a camera folder renamed (the path prefix "<folder>/") ------------
    // :to, :cut (the prefix's length + 1), :camera, :length, :from
    static QString moveFilesOfFolder();
    static QString movePhotosOfFolder();
    static QString tripsOfFolder(); // :folder, :length, :from ("<folder>/")
    static QString moveTrip(); // :camera, :key, :id
    static QString countUnderFolder(); // files and photos: :length, :folder, :length2, :folder2

    // Prepares, binds and runs; a failure goes to the database's
    // noteFailure (so that a damaged file is told as one) and gives false.
    static bool exec(LuCatalogDatabase &db, QSqlQuery &query, const QString &text,
                     std::initializer_list<std::pair<const char *, QVariant>> values = {});
    static bool execMap(LuCatalogDatabase &db, QSqlQuery &query, const QString &text, const QVariantMap &values);
    // Runs an already prepared query with new values.
    static bool run(LuCatalogDatabase &db, QSqlQuery &query,
                    std::initializer_list<std::pair<const char *, QVariant>> values);
};
