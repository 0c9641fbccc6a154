#pragma once

#include <QString>
#include <QStringList>

// The recordings under a folder: a camera's card or a copy of it, where the
// files lie in sub-folders of the camera's own making (DCIM/Movie,
// Normal/Front, Event/...). Named by their extension (.mp4, .mov, .ts in any
// letter case) or, whatever their name, holding a movie, a transport stream
// or an AVI. Qt Core only: the player and the command-line tools walk alike.
//
// An evidence export (a folder holding the export's manifest.json) is no
// drive of the camera's: its cut channels ("front.mp4", ...) carry no
// stamp and would come back as undated recordings. It is left out whole and
// named, wherever it lies, the folder walked itself too.
class LuRecordingFolder
{
public:
    struct Walk {
        QStringList recordings; // absolute paths, in path order
        QStringList others; // the other files found, for one summary
        QStringList exports; // evidence exports left out, absolute, in path order
    };

    // Every file under `folder` at any depth, in path order, but those of
    // evidence exports. Hidden entries (a desktop's trash, thumbnails
    // caches) are not entered, nor folders reached through a link: a link
    // back up would never end.
    static QStringList files(const QString &folder);
    static Walk walk(const QString &folder);

    // Named as a recording: the extension anywhere after the first four
    // characters (a drive or the root folder, never the name).
    static bool hasRecordingName(const QString &path);
    // Named so, or holding one (read from its first bytes).
    static bool isRecording(const QString &file);
    // A copy the import found damaged and kept aside when it put the
    // card's verified copy in its place ("X.MP4.damaged-20260313-101500"):
    // it holds a recording's bytes, yet it is no recording of the archive.
    static bool isSetAside(const QString &path);
    // Whether `folder` holds an evidence export: its manifest.json, of the
    // manifest's own format.
    static bool isEvidenceExport(const QString &folder);

    // The manifest's name and the format it declares (LuExportManifest
    // writes them; this layer lies below the export's).
    static const char *const ManifestName;
    static const char *const ManifestFormat;
    // A manifest lists a few dozen files; anything larger than this is some
    // other program's file of the same name, and is not read past it.
    static const qint64 LargestManifest;

private:
    static QStringList list(const QString &folder, QStringList *exports);
};
