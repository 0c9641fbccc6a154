#pragma once

#include "LuArchiveLock.h"

#include <QString>

#include <functional>

// A camera folder of the archive renamed, with everything that names it:
// the import log, the names remembered for cards, the check state and the
// library. One step as far as anyone can see, even when the process is
// killed halfway: a journal, ".dravelo-rename.json" in the archive's root,
//   {"from":"yyyy_MMdd_HHmmss_MP4","to":"Family car","library":"/home/u/.../library.sqlite",
//    "started":"2026-12-14T08:00:00Z"}
// is written (and flushed) before anything moves, and removed after the
// last step:
//   1. the folder is renamed (one rename, never over another folder);
//   2. the import log's and the check state's lines of its files, and the
//      cards remembered for it, are written again (each file whole, under a
//      temporary name, then renamed over);
//   3. the library's files, photos and drives of the folder take the new
//      name in one transaction.
// Each step done again changes nothing. Any archive command (and the next
// rename) first looks for a journal left by a rename that was killed: with
// the folder not yet moved, the rename is undone (nothing else had
// changed); moved, the remaining steps are done. The journal names the
// library of the rename, so that whichever command finds it brings that
// library along; a library that cannot be reached now (a server away)
// keeps the journal until a later command finishes the rename, while the
// archive is already whole under the new name. A library that is damaged,
// of a newer version or none of ours is not waited for: it is rebuilt
// from the archive, which holds the new name.
//
// A rename and a recovery hold the archive alone (LuArchiveLock): they
// wait for the imports running into it, and an import waits for them.
//
// Runs on the calling thread (a worker's, in the window), with a database
// connection of its own.
class LuCameraRename
{
public:
    // Where a rename may stop: after each of these, a kill leaves what the
    // next command finishes or undoes. LibraryWritten: inside the library's
    // transaction, before its commit.
    enum Step {
        JournalWritten,
        FolderMoved,
        LogMoved,
        CheckStateMoved,
        NamesMoved,
        LibraryWritten,
        LibraryMoved,
        Finished,
    };

    struct Result {
        bool ok = false;
        QString error; // a sentence for the user
        QString from;
        QString to; // as made a folder name (LuArchiveLayout::nameAsFolder)
        // A rename a killed process left, found and finished or undone.
        bool finishedEarlier = false;
        bool undoneEarlier = false;
        QString earlierFrom;
        QString earlierTo;
        int libraryFiles = 0; // the library's files and photos renamed
        // Not ok only for the library: the archive, its log and its names
        // are renamed, and the library (a server away, a file that cannot
        // be written now) follows with a later command. What does not use
        // that library may go on.
        bool libraryPending = false;
    };

    // `library`: the library's location (LuCatalogDatabase) a rename brings
    // along; empty: none. A rename left by a killed process brings its own
    // (the journal's).
    LuCameraRename(const QString &archiveRoot, const QString &library);

    // For the tests: called after each step; false stops the rename there,
    // as a kill would (nothing is tidied).
    void setStepHook(std::function<bool(Step)> hook) { m_hook = std::move(hook); }
    // Told when an import (or another rename) holds the archive; false:
    // give up instead of waiting (nothing renamed, said in error).
    void setWaiting(LuArchiveLock::Waiting waiting) { m_waiting = std::move(waiting); }

    // Renames the camera folder `from` to `to` (made safe as a folder name,
    // refused when nothing is left of it). A rename left by a killed process
    // is dealt with first.
    Result rename(const QString &from, const QString &to);
    // Finishes or undoes a rename a killed process left; ok (and nothing
    // done, no lock taken) when there is none.
    Result recover();

    // recover() for whoever is about to use the archive (an import, a
    // check): nothing to do unless a journal is there; a failure is logged.
    static Result recoverBefore(const QString &archiveRoot);

    static QString journalName();
    static bool pending(const QString &archiveRoot);

private:
    struct Journal {
        QString from;
        QString to;
        QString library;
    };
    bool step(Step s) const { return !m_hook || m_hook(s); }
    // recover() with the archive's lock held.
    Result recoverLocked();
    // Whether the lock could be had; `result`'s error says why not.
    bool locked(const LuArchiveLock &lock, Result *result) const;
    bool writeJournal(const Journal &journal, QString *error);
    bool readJournal(Journal *journal, QString *error) const;
    bool removeJournal(QString *error);
    // The steps after the folder's move; false with `error` when one fails
    // or the hook stops it.
    bool finish(const Journal &journal, Result *result);
    // The import log's and the check state's lines, and the cards'
    // names: false with `error` when one fails or the hook stops it.
    bool moveArchiveFiles(const Journal &journal, QString *error);
    bool moveInLibrary(const Journal &journal, Result *result);
    // Refusal of `to` by the library (files it still lists under that
    // name); empty when none.
    QString libraryRefusal(const QString &to) const;

    QString m_root;
    QString m_library;
    std::function<bool(Step)> m_hook;
    LuArchiveLock::Waiting m_waiting;
};
