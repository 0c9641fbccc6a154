#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// What an import takes from its sources (a camera's card, a folder, single
// files): every file the camera wrote. Recordings, as LuRecordingFolder
// tells them, each followed by the track files some cameras write beside a
// recording under its name (".NMEA", ".gps", ".txt", ...:
// "2024_0131_101502_001A.nmea" or "2024_0131_101502_001A.MP4.gps"); the
// camera's photos; and any other file it keeps there (its own track and
// log files, thumbnails, settings), hidden ones too. Nothing is lost when
// the card is formatted after the import.
//
// Left behind, and named in the result with the reason: only what desktops
// leave on a card they were plugged into (their trash, search indexes,
// file metadata, folder view settings), this program's own files (an
// import's temporary files, an archive's log), folders reached through a
// link, and evidence exports written beside the recordings (a folder with
// the export's manifest), which are no drive of the camera's.
//
// A file is protected when the camera kept it from being recorded over: it
// lies under a folder named for that (see isProtectedName()), its own name
// begins so ("EMER_0001.MP4"), or it has no write permission (the card's
// read-only flag). Only the path below the source counts: a card mounted
// at /media/RO does not make every file protected.
class LuCardScan
{
public:
    enum Kind {
        Recording,
        TrackFile, // beside `lead`, under its name
        Photo,
        CameraFile, // anything else the camera wrote
    };
    struct Item {
        QString path; // absolute
        QString sourceRoot; // the source it was found under
        QString relativePath; // below sourceRoot
        qint64 size = 0;
        QDateTime modified;
        Kind kind = Recording;
        QString lead; // the recording a track file belongs to; empty otherwise
        bool isProtected = false;
        bool recording() const { return kind == Recording; }
    };
    // A file or folder left on the source, and why.
    struct LeftBehind {
        QString path; // absolute
        QString reason; // a few words: "a desktop's trash"
    };
    struct Result {
        QVector<Item> items; // in path order, recordings each followed by their track files
        QVector<LeftBehind> leftBehind; // in path order
        QStringList exports; // evidence exports found among them: no recordings of a camera, left out
        QStringList missingSources;
    };

    // Files under `exclude` (the archive, when it lies inside a source) are
    // left out.
    static Result scan(const QStringList &sources, const QString &exclude = QString());

    // What a desktop leaves on a card, by the name of the file or folder;
    // empty for anything else.
    static QString desktopLeftover(const QString &name);
    // A photo by its extension (.jpg, .jpeg, .png, .heic, .heif; a
    // recording's thumbnail, .THM, is a camera file).
    static bool isPhotoName(const QString &name);

    // A folder or file name the cameras give their event and locked
    // recordings: Event, Events, EVT, EMER, Emergency, Lock, Locked, RO,
    // Protect, Protected, Parking, Park, in any letter case, alone or followed
    // by a character that is no letter ("EVENT_F", "Event1", "RO-Rear",
    // "EMER_20240131.MP4"). "Eventide", "Roads" or "Parkside" are not.
    static bool isProtectedName(const QString &name);
    // `relativePath` below the source, and the file's permission bits.
    static bool isProtectedPath(const QString &relativePath);
    static bool isReadOnlyFile(const QString &path);
    static bool isTrackFileSuffix(const QString &suffix);
};
