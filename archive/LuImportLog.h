#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

// The archive's record of what the import verified: ".dravelo-import.log"
// in the archive's root, one JSON object a line, appended as each file is
// verified:
//   {"path":"yyyy_MMdd_HHmmss_MP4/2024/01/31/2024_0131_101502_001A.MP4",
//    "size":734003,"mtime":1706695502000,"sha256":"<64 hex digits>",
//    "protected":true,"source":"DCIM/Event/2024_0131_101502_001A.MP4",
//    "imported":"2026-12-13T21:04:05Z"}
// path: below the archive root; mtime: the archived file's modification
// time in ms since 1970 (the source's, kept by the copy); source: the path
// below the source it came from.
// A copy that replaced a damaged one (whose bytes were no longer those
// verified) names where that one was kept:
//   "damagedCopy":"yyyy_MMdd_HHmmss_MP4/2024/01/31/2024_0131_101502_001A.MP4.damaged-20261213-210405"
// A file a prune let go (to the trash, or deleted) keeps its line, with when:
//   "pruned":"2026-12-14T05:40:00Z"
// so that a check knows it gone on purpose, not missing.
//
// A cache, not the truth: a line holds for a file only while the file's size
// and modification time are still those recorded (verifiedDigest()); the
// files themselves decide. A later line for a path replaces an earlier one;
// a line that cannot be read is passed over, so a log cut by a crash still
// serves. So is a line with a value the import never writes (anyone may
// edit the file): it is named in the log of diagnostics and never used.
class LuImportLog
{
public:
    struct Entry {
        QString path;
        qint64 size = 0;
        qint64 mtimeMs = 0;
        QByteArray sha256;
        bool isProtected = false;
        QString source;
        QDateTime imported;
        QString damagedCopy; // below the archive root; empty unless a damaged copy was replaced
        QDateTime pruned; // when a prune let the file go; invalid while it is kept
    };

    static QString fileName();
    static QString pathIn(const QString &archiveRoot);
    // Every path's latest entry; the lines passed over, with why, in
    // `refused` ("line 3: a size that is no whole count of bytes").
    static QHash<QString, Entry> read(const QString &archiveRoot, QStringList *refused = nullptr);
    // One line, value by value; false with `why` when it is no entry the
    // import writes: a path that is not below the archive (absolute, "..",
    // a NUL that would cut it short), a size or time that is no whole
    // number a double holds exactly (up to 2^53), a digest that is not 64
    // hex digits, a key given twice, a value of another type. The digest is
    // taken in lower case.
    static bool fromLine(const QByteArray &line, Entry *entry, QString *why);
    // Why `entry` is none the import writes; empty when it is one.
    static QString problem(const Entry &entry);

    explicit LuImportLog(const QString &archiveRoot);
    const QHash<QString, Entry> &entries() const { return m_entries; }
    // The recorded digest of `relativePath` when the file on the disk still
    // has the recorded size and modification time; empty otherwise.
    QByteArray verifiedDigest(const QString &relativePath, qint64 size, qint64 mtimeMs) const;
    // Appends and flushes (no fsync: a lost line only costs a hash later).
    // An entry with a problem() is neither written nor kept.
    bool append(const Entry &entry);

private:
    QString m_root;
    QHash<QString, Entry> m_entries;
    QFile m_file;
};
