#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// `dravelo-track index ARCHIVE [--db FILE] [--rebuild] [--prune-missing]`:
// brings the library up to date with an archive folder (LuCatalogIndexer).
class LuIndexCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 indexed, 1 stopped (what was indexed is kept) or
    // refused (none of the library's files under the archive), 2 usage
    // error, no archive, or a library that cannot be written.
    static int run(const QStringList &arguments);

    // The library commands' options that take a value ("--db FILE" or
    // "--db=FILE"), taken out of `arguments`; the rest is left there for
    // LuToolArguments. An empty `error` when all is well.
    static QHash<QString, QString> takeValues(QStringList &arguments, const QStringList &names, QString *error);
    // The library named with --db, or the player's own.
    static QString databasePath(const QHash<QString, QString> &values);
    // What to run for a damaged library, as the user may type it: the
    // archive (or "ARCHIVE" when not known) and the library named.
    static QString rebuildHint(const QString &archive, const QHash<QString, QString> &values);
    // Why `archive` cannot be indexed (it does not exist, it is a file);
    // empty when it is a folder.
    static QString archiveProblem(const QString &archive);
    // Moves the library file aside for --rebuild, said on standard error;
    // false (said too) when it cannot or must not be moved.
    static bool moveAside(const QString &database);
    // Qt SQL loads its driver through the application object. Without -v
    // the core's tracing is switched off, not only dropped: a distance is
    // measured per point, and formatting a line for each would cost more
    // than the search itself.
    static void ensureApplication(bool verbose);
};
