#pragma once

#include "LuCardScan.h"
#include "LuImportLog.h"
#include "LuRemovableVolumes.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

// The names of the archive's camera folders, as a person reads them, and
// the card each belongs to.
//
// A card's camera folder is, in this order:
//  1. the name the user gives for this import (--camera, the import
//     dialog's name);
//  2. the name remembered for the card's file system (its UUID) in
//     ".dravelo-cameras.json" in the archive's root, so that every machine
//     importing into the archive knows it and a folder renamed keeps its
//     card;
//  3. the one folder the source's recordings went to before (the import log
//     holds them by their name and size), so that a card imported into an
//     archive laid out before, or into a folder renamed since, keeps its
//     folder; files of several forms laid out in the folders of their forms
//     go on so (6.);
//  4. the card's volume label, unless it is one formatting leaves
//     ("NO NAME", "UNTITLED");
//  5. the folder the card is mounted at, unless that is its UUID (as
//     desktops name a card without a label);
//  6. none: each file goes by its name's camera key (LuArchiveImportPlan:
//     the folder named after it, else the one folder holding its camera's
//     files, else a new folder "yyyy_MMdd_HHmmss_MP4"), as for a folder of
//     files that is no card (4. and 5. are for cards: mounted volumes).
// Whatever the name, it becomes a folder name any disk takes
// (LuArchiveLayout::nameAsFolder). The name decided for a card with a UUID
// is remembered.
//
//   {"cards":[{"uuid":"1234-ABCD","camera":"Family car","label":"DASHCAM",
//              "named":"2026-12-14T08:00:00Z"}]}
class LuCameraNames
{
public:
    struct Card {
        QString uuid;
        QString camera; // the archive's folder
        QString label; // the card's label when it was named
        QDateTime named;
    };

    enum Reason { None, Given, Remembered, ImportedBefore, Label, MountFolder };

    struct Choice {
        QString camera; // empty: by each file's name form
        Reason reason = None;
        // The card's, when the source lies on a mounted volume.
        QString uuid;
        QString label;
    };

    static QString fileName();
    static QString pathIn(const QString &archiveRoot);
    // By UUID; an unreadable file reads as none remembered (and is named in
    // the log of diagnostics).
    static QHash<QString, Card> read(const QString &archiveRoot);
    // Written whole under a temporary name, flushed and renamed over.
    static bool remember(const QString &archiveRoot, const Card &card, QString *error);
    // Every card of the folder `from` now belongs to `to`; done again, it
    // changes nothing.
    static bool moveCamera(const QString &archiveRoot, const QString &from, const QString &to, QString *error);

    // A label as a camera's name: empty for none, or for one that names no
    // card ("NO NAME", "UNTITLED", its UUID).
    static QString labelName(const QString &label, const QString &uuid = QString());
    // The mounted volume `path` lies on (the deepest mount holding it).
    static const LuRemovableVolumes::Volume *volumeOf(const QString &path,
                                                      const QVector<LuRemovableVolumes::Volume> &volumes);
    // The camera folder of each source's files (keys: LuCardScan's
    // sourceRoot), as told above.
    static QHash<QString, Choice> choose(const QVector<LuCardScan::Item> &items, const QString &given,
                                         const QString &archiveRoot, const QHash<QString, LuImportLog::Entry> &log,
                                         const QVector<LuRemovableVolumes::Volume> &volumes);

    // The sources given a folder, as LuArchiveImportPlan takes them.
    static QHash<QString, QString> foldersOf(const QHash<QString, Choice> &choices);

private:
    static bool write(const QString &archiveRoot, const QHash<QString, Card> &cards, QString *error);
};
