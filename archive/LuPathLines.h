#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The archive's files of JSON lines that name files by their path below the
// archive (the import log, the check state): a camera folder moved, each
// line naming a file in it is written again with the new path. Done
// again, it changes nothing, so that a move interrupted anywhere is
// finished by running it once more.
class LuPathLines
{
public:
    // Rewrites `file` (gone: nothing to do) under a temporary name beside
    // it ("<file>.moving"), flushed to the disk, then renamed over it. In
    // each line, the string values of `keys` that lie below the folder
    // `from` are moved below `to`; every other line, and any line that is
    // no JSON object of unique keys (a line cut by a crash, an edited one,
    // which the readers pass over), keeps its bytes.
    static bool moveFolder(const QString &file, const QStringList &keys, const QString &from, const QString &to,
                           QString *error);
    // The temporary name of `file`, for a rewrite killed before its rename.
    static QString temporaryOf(const QString &file);
    // `relativePath` below the folder `from` moved below `to`; unchanged
    // otherwise.
    static QString moved(const QString &relativePath, const QString &from, const QString &to);
    // `file` replaced whole by `bytes`, or left as it was: written under
    // its temporary name, flushed, renamed over it, the folder flushed.
    static bool replaceWhole(const QString &file, const QByteArray &bytes, QString *error);
    // A folder's entries flushed to the disk: a rename in it survives a
    // power cut.
    static void syncFolder(const QString &folder);
};
