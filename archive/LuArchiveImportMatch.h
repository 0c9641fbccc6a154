#pragma once

#include "LuImportLog.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// What the archive holds under a name an import is about to take, against
// the card's file and the digest the import log says was verified there:
//  - nothing (the name is free; `gone` when a verified file was there,
//    `letGo` when a prune let that very file go: the card's file has the
//    size and modification time the log's pruned line holds);
//  - the card's bytes: the same file, imported before;
//  - damaged: not the bytes verified there (another size, other bytes, or
//    unreadable), while the card's file is the one verified: the card's
//    copy is to take its place, the damaged one kept aside;
//  - another file: kept; the card's goes beside it.
// The card's file and the archive's copy are read side by side, each at its
// own disk's pace, and only when their sizes leave a match possible.
class LuArchiveImportMatch
{
public:
    enum Verdict { Free, Same, Other, Damaged, Cancelled, CardUnreadable };

    struct Look {
        Verdict verdict = Free;
        QString note; // a sentence for the file's report, when there is something to say
        QString error; // CardUnreadable: why
        QByteArray expected; // Damaged: the digest verified there
        QString verifiedWhen; // "on 2024-02-01", when the log has the name
        bool gone = false; // Free, and a verified file was there
        bool letGo = false; // gone, on purpose: a prune let this file go
        QString prunedWhen; // letGo: "on 2026-12-14"
    };

    struct Card {
        QString path;
        qint64 size = 0;
        qint64 mtimeMs = 0;
    };

    // Whether the card's file is the one `entry` says a prune let go: the
    // same size and modification time (within a coarse card's rounding). Its
    // bytes are not read: a file it would wrongly take for that one stays on
    // the card, never deleted by the import.
    static bool letGoEarlier(const LuImportLog::Entry &entry, qint64 size, qint64 mtimeMs);

    // `target` (absolute) is `relative` below the archive root. The card's
    // digest is taken at most once: `cardDigest` keeps it across the names
    // looked at. `progress` gets the card's bytes read.
    static Look lookAt(const Card &card, const QString &target, const QString &relative, const LuImportLog &log,
                       QByteArray *cardDigest, const std::atomic_bool *cancel,
                       const std::function<void(qint64)> &progress);

    // Moves the damaged copy at `target` aside in its folder, as
    // LuArchiveLayout::damagedName() names it; the new path, or empty with
    // `error` set.
    static QString keepAside(const QString &target, QString *error);
};
