#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>

class LuCatalogDatabase;

// Every SQL text of the library, in one place, so that another engine can
// differ from SQLite here and nowhere else. Values are always bound
// (placeholders ":name"), never written into the text; the few fragments
// that filters add are fixed texts too.
//
// The SQLite-only parts: the schema version kept in PRAGMA user_version,
// the R*Tree virtual table over the route parts' boxes, and the connection
// settings (WAL, busy timeout).
class LuCatalogSql
{
public:
    // ---- schema --------------------------------------------------------
    // The statements that bring a file from version - 1 to `version`
    // (version 1: from an empty file). Empty for an unknown version.
    static QStringList upgradeTo(int version);
    static QString readVersion();
    // The version is no value a user gives: a number written by the code.
    static QString writeVersion(int version);
    static QStringList connectionSettings();
    static QString tableCount();
    static QString quickCheck();
    static QString beginWrite();
    static QString commit();
    static QString rollback();
    static QString setMeta();
    static QString meta();

    // ---- files -----------------------------------------------------------
    static QString selectFiles();
    static QString upsertFile();
    static QString markMissing();
    static QString dropFile();
    static QString linkFile();
    static QString fileById();

    // ---- trips -----------------------------------------------------------
    static QString selectTripSignatures();
    static QString tripIdByKey();
    static QStringList deleteTrip(); // each binds :trip
    // Both give the new row's id as their one row.
    static QString insertTrip();
    static QString insertEvent();
    static QString insertPart();
    static QString insertBox();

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
    static QString partsInBox(); // + filters
    static QString eventsOfKind(); // + filters + eventsOrder()
    static QString eventsOrder();
    static QString filterEventFrom(); // :eventFrom
    static QString filterEventTo(); // :eventTo
    static QString tripFiles(); // the lead files of one trip in order
    static QString filesOfTrip(); // every present file of one trip: :trip
    static QString partOfFile(); // :trip, :file

    // Prepares, binds and runs; a failure goes to the database's
    // noteFailure (so that a damaged file is told as one) and gives false.
    static bool exec(LuCatalogDatabase &db, QSqlQuery &query, const QString &text,
                     std::initializer_list<std::pair<const char *, QVariant>> values = {});
    static bool execMap(LuCatalogDatabase &db, QSqlQuery &query, const QString &text, const QVariantMap &values);
    // Runs an already prepared query with new values.
    static bool run(LuCatalogDatabase &db, QSqlQuery &query,
                    std::initializer_list<std::pair<const char *, QVariant>> values);
};
