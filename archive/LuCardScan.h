#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// What an import takes from its sources (a camera's card, a folder, single
// files): every recording, as LuRecordingFolder finds them, and the track
// files some cameras write beside a recording under its name (".NMEA",
// ".gps", ".txt", ...: "2024_0131_101502_001A.nmea" or
// "2024_0131_101502_001A.MP4.gps"). Other files stay where they are; hidden
// ones (a desktop's trash, the import's own temporary files) are never
// looked at, nor are evidence exports written beside the recordings (a
// folder with the export's manifest): they are named in the result.
//
// A file is protected when the camera kept it from being recorded over: it
// lies under a folder named for that (see isProtectedName()), its own name
// begins so ("EMER_0001.MP4"), or it has no write permission (the card's
// read-only flag). Only the path below the source counts: a card mounted
// at /media/RO does not make every file protected.
class LuCardScan
{
public:
    struct Item {
        QString path; // absolute
        QString sourceRoot; // the source it was found under
        QString relativePath; // below sourceRoot
        qint64 size = 0;
        QDateTime modified;
        bool recording = false; // false: a track file beside `lead`
        QString lead; // the recording a track file belongs to; empty for a recording
        bool isProtected = false;
    };
    struct Result {
        QVector<Item> items; // recordings each followed by their track files
        int othersLeft = 0; // files that are neither
        QStringList exports; // evidence exports found among them: no recordings of a camera, left out
        QStringList missingSources;
    };

    // Files under `exclude` (the archive, when it lies inside a source) are
    // left out.
    static Result scan(const QStringList &sources, const QString &exclude = QString());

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
