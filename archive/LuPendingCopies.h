#pragma once

#include "LuArchiveImport.h"
#include "LuCardScan.h"
#include "LuVerifiedCopy.h"

#include <QString>
#include <QVector>

#include <atomic>

// The files an import has written under their temporary names and not yet
// checked: the disk writes them while the next files are read and hashed.
// Taken in batches: flushed together, then each read back against its
// digest and renamed into place (a damaged copy under the name first put
// aside, and given its name back when the new copy does not take it), and
// each folder flushed once for the batch. Discarded, a file leaves nothing.
class LuPendingCopies
{
public:
    struct File {
        LuArchiveImport::FileReport report;
        LuCardScan::Item item;
        LuVerifiedCopy::Outcome written;
        QString ownPath; // the final path under the file's own name
        bool beside = false;
        bool replacing = false; // written.finalPath holds a damaged copy, to be kept aside first
        bool restoring = false; // a verified file gone from the archive, copied again
        QByteArray expected; // replacing: the digest verified there before, which the copy must have
        QString verifiedWhen; // replacing: "on 2024-02-01", for the report
    };
    // A file of a batch that came to an end: in place (Copied), or not, and
    // why (in the outcome, and in the report for a copy kept aside).
    struct Settled {
        File file;
        LuVerifiedCopy::Outcome outcome;
    };
    struct Batch {
        QVector<Settled> settled; // in the order the files were written
        // What stopped the batch (Cancelled, DiskFull, WriteFailed), with
        // the file it stopped at; the files after it are discarded.
        bool stopped = false;
        LuVerifiedCopy::Outcome stoppedBy;
        QString stoppedAt; // the file's path on its card
    };

    // Files of the archive at `archive` (an absolute path).
    explicit LuPendingCopies(const QString &archive);
    ~LuPendingCopies();
    LuPendingCopies(const LuPendingCopies &) = delete;
    LuPendingCopies &operator=(const LuPendingCopies &) = delete;

    void append(const File &file);
    // Whether a file waiting goes to `ownPath` under its own name.
    bool holds(const QString &ownPath) const;
    // Finishes the oldest files until at most `keep` wait (and, with `keep`
    // above 0, no more bytes than a batch takes); with a full queue, half of
    // it at once, so that each folder is flushed once for many files.
    Batch finish(int keep, const std::atomic_bool *cancel);
    // Removes every file waiting.
    void discard();

private:
    bool putAside(File &file) const;

    QString m_archive;
    QVector<File> m_files;
    qint64 m_bytes = 0;
};
