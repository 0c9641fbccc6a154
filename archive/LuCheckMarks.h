#pragma once

#include "LuCheckState.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

// What the checks of an archive found wrong, as the window shows it: the
// damaged and the missing files, each placed on the drive it belongs to.
// The library keeps the drives; the files' findings stay in the archive's
// check state, so that a check run by the command-line tool, or by another
// machine that mounts the same archive, shows in every window.
class LuCheckMarks
{
public:
    struct Mark {
        QString path; // below the archive root
        LuCheckState::Finding finding = LuCheckState::Damaged;
        QString camera; // the archive's first folder
        bool dated = false; // the name carries a time stamp
        qint64 stampLocal = 0; // the recorder's clock, as the library keeps it
        // A missing file: the stamp of its camera's next recording in the
        // import log, where the drive went on once it was there; -1 when
        // none.
        qint64 nextStampLocal = -1;
        QDateTime checked;
    };
    // A drive as the library lists it.
    struct Span {
        QString camera;
        bool dated = true;
        qint64 startLocal = 0;
        qint64 endLocal = 0;
    };

    // The damaged and missing files as the last check of each found them,
    // but those the import brought in again since. Reads the archive's
    // check state and import log: not on a window's thread.
    static QVector<Mark> read(const QString &archiveRoot);

    // For each drive (in the order given), the marks (indices into
    // `marks`) that fall on it. A damaged file marks the drive whose time
    // holds its stamp. A missing one is no longer part of any drive once
    // the library has looked at the archive again: it marks the drive its
    // time still touches (a drive goes on across a gap of a few seconds),
    // or else the drive that its camera's next recording starts, when that
    // came within a recording's length (it was the drive's first).
    static QVector<QVector<int>> onDrives(const QVector<Mark> &marks, const QVector<Span> &drives);

    // The archive's first folder of `relativePath`; empty at the top.
    static QString cameraOf(const QString &relativePath);
};

Q_DECLARE_METATYPE(LuCheckMarks::Mark)
