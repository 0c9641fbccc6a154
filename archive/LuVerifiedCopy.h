#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// One file copied so that a copy under its final name is known to hold the
// source's bytes:
//  1. written under a hidden temporary name beside the final one
//     (".<name>.part"), in large blocks, hashing the source's bytes as they
//     pass; the source's modification time kept;
//  2. flushed to the disk (fsync) and dropped from the page cache, so that
//  3. reading it back reads the disk where the kernel allows, and its SHA-256
//     must equal the source's;
//  4. the source's size and modification time, taken when it was opened,
//     must still be its own, or the source changed while being copied;
//  5. renamed into place, never over an existing file, and the folder
//     flushed.
// Any failure removes the temporary file; the final name is only ever a
// complete, verified copy.
class LuVerifiedCopy
{
public:
    enum Result {
        Copied,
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
        // Called once the copy is on the disk, before it is read back and the
        // source checked again: the tests change the source here.
        std::function<void()> afterWrite;
        // The copy loses its write permission (a protected recording).
        bool readOnly = false;
    };

    struct Outcome {
        Result result = WriteFailed;
        int error = 0; // errno where one applies
        QString message; // a sentence, when not copied
        QByteArray sha256; // of the source, when copied
        qint64 size = 0;
        bool ok() const { return result == Copied; }
    };

    static QString temporaryFor(const QString &finalPath);
    static bool isTemporaryName(const QString &fileName);
    static Outcome copy(const QString &source, const QString &finalPath, const Options &options);
};
