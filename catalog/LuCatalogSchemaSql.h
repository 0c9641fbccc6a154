#pragma once

#include "LuCatalogDatabase.h"

#include <QString>
#include <QStringList>

// The SQL of the library's schema: the statements of each version, where
// the version is kept (SQLite's user version, a row on a server), the
// checks that a file or a server holds a library (and may be written), and
// the connection's settings. The engines differ in the column types (one
// table of them), SQLite's connection settings (WAL, busy timeout), and the
// server's advisory lock and group role while the schema is made. The
// statements of the library's rows are LuCatalogSql's.
class LuCatalogSchemaSql
{
public:
    // The statements that bring a file from version - 1 to `version`
    // (version 1: from an empty file). Empty for an unknown version.
    static QStringList upgradeTo(int version, LuCatalogDatabase::Engine engine);
    static QString readVersion(LuCatalogDatabase::Engine engine);
    // The version is no value a user gives: a number written by the code.
    static QString writeVersion(int version, LuCatalogDatabase::Engine engine);
    static QStringList connectionSettings(LuCatalogDatabase::Engine engine);
    static QString tableCount(LuCatalogDatabase::Engine engine);
    // How many of the library's own tables a file holds (SQLite): all of
    // every version's, LibraryTables, in a library; fewer in a database
    // another program made, whatever user version it set.
    static QString libraryTableCount();
    static constexpr int LibraryTables = 5;
    static QString quickCheck(); // SQLite
    // The server's own questions and steps.
    static QString metaTablePresent();
    static QString postgisInstalled();
    static QString placeColumnPresent();
    static QString mayWrite();
    static QStringList migrationPrologue();
};
