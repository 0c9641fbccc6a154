#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// `dravelo-track index ARCHIVE [--db FILE] [--rebuild]`: brings the library
// up to date with an archive folder (LuCatalogIndexer).
class LuIndexCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 indexed, 1 stopped (what was indexed is kept), 2 usage
    // error, no archive, or a library that cannot be written.
    static int run(const QStringList &arguments);

    // The library commands' options that take a value ("--db FILE" or
    // "--db=FILE"), taken out of `arguments`; the rest is left there for
    // LuToolArguments. An empty `error` when all is well.
    static QHash<QString, QString> takeValues(QStringList &arguments, const QStringList &names, QString *error);
    // The library named with --db, or the player's own.
    static QString databasePath(const QHash<QString, QString> &values);
    // Qt SQL loads its driver through the application object. Without -v
    // the core's tracing is switched off, not only dropped: a distance is
    // measured per point, and formatting a line for each would cost more
    // than the search itself.
    static void ensureApplication(bool verbose);
};
