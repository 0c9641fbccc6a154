#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

// One file copied so that a copy under its final name is known to hold the
// source's bytes, in two steps so that an import can write the next files
// while the disk writes this one:
// write():
//  1. written under a hidden temporary name beside the final one
//     (".<name>.part"), in large blocks, hashing the source's bytes as they
//     pass; the source's modification time kept; the disk asked to start
//     writing it at once;
//  2. the source's size and modification time, taken when it was opened,
//     must still be its own, or the source changed while being copied;
// finish():
//  3. flushed to the disk (fsync) and dropped from the page cache, so that
//     reading it back reads the disk where the kernel allows, and its
//     SHA-256 must equal the source's;
//  4. renamed into place, never over an existing file, and the folder
//     flushed.
// Any failure removes the temporary file; the final name is only ever a
// complete, verified copy.
class LuVerifiedCopy
{
public:
    enum Result {
        Copied,
        Written, // write() done: finish() or discard() it
        Cancelled,
        SourceChanged, // its size or time changed during the copy
        SourceUnreadable, // cannot be opened or read (gone, I/O error)
        DiskFull,
        WriteFailed, // any other trouble with the destination
        ReadBackDiffers, // the disk gave back other bytes than were written
        TargetExists, // something took the final name meanwhile
    };

    struct Options {
        const std::atomic_bool *cancel = nullptr;
        // Bytes of the source copied so far, after each block.
        std::function<void(qint64)> progress;
        // Called once the copy is written, before the source is checked
        // again: the tests change the source here.
        std::function<void()> afterWrite;
        // The copy loses its write permission (a protected recording).
        bool readOnly = false;
    };

    struct Outcome {
        Result result = WriteFailed;
        int error = 0; // errno where one applies
        QString message; // a sentence, when not copied
        QByteArray sha256; // of the source, when written or copied
        qint64 size = 0;
        QString temporary; // the written file, until finished
        QString finalPath;
        int flushed = -1; // by flush(): 0 done, or its errno; -1 not yet
    };

    static QString temporaryFor(const QString &finalPath);
    static bool isTemporaryName(const QString &fileName);
    // Steps 1 and 2; Written when done.
    static Outcome write(const QString &source, const QString &finalPath, const Options &options);
    // The fsync of step 3 for many written files at once, from several
    // threads: a journalling file system then commits once for all of them
    // instead of once a file, which is most of the time a file's flush takes.
    static void flush(QVector<Outcome> &written);
    // Steps 3 and 4 for what write() gave; Copied when done. Without
    // `flushFolder`, the caller flushes the folder (once for many files)
    // before it counts the file as imported.
    static Outcome finish(const Outcome &written, const std::atomic_bool *cancel = nullptr, bool flushFolder = true);
    static void flushFolder(const QString &folder);
    // Removes what write() left.
    static void discard(const Outcome &written);
    // Renames `from` to `to` unless `to` exists (never over it, even on a
    // file system without the kernel's flag for it); 0, or the errno.
    static int renameNoReplace(const QString &from, const QString &to);
};
