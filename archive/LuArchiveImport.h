#pragma once

#include "LuTransferRate.h"

#include "LuArchiveImportPlan.h"
#include "LuCameraNames.h"
#include "LuCardScan.h"
#include "LuImportLog.h"
#include "LuVerifiedCopy.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

// Brings a camera's card (or any folders and files of recordings) into the
// archive, every file verified, safe to run again and to interrupt:
//
//  - What: every file the camera wrote (LuCardScan): its recordings with
//    the track files beside them, its photos and its other files. What a
//    desktop left on the card, and evidence exports written there, stay
//    and are named in the summary with the reason.
//  - Where: LuArchiveImportPlan, into LuArchiveLayout's
//    ARCHIVE/<camera>/<yyyy>/<MM>/<dd>/<name>; a track file goes beside
//    its recording, a photo into its camera's day folder.
//  - How: LuVerifiedCopy (temporary name, the source unchanged, fsync, read
//    back from the disk, SHA-256 against the source's bytes, rename). Up to
//    64 written files (64 MB) wait for their flush and check while the next
//    are written: the disk writes them meanwhile. Files are reported done,
//    and logged, in the order they are taken.
//  - Again: a file of the archive under its name is read again and compared
//    with the card's and with the digest the import log says was verified
//    there:
//     - the card's bytes: it is this file, imported before (skipped);
//     - bytes that are no longer those verified (a changed byte, a file cut
//       short, another recording put in its place), while the card's file
//       is the one verified: damage. The damaged copy is kept aside as
//       "name.ext.damaged-<yyyyMMdd-HHmmss>" (never deleted, and no
//       recording to any walk), the card's copy is put in its place,
//       verified, and the log line says where the damaged one went;
//     - anything else is another file: kept, and the card's goes in beside
//       it as "name~2.ext" (~3, ...).
//    A verified file found gone from the archive is copied again, and said;
//    but one a prune let go (its log line says so, and the card's file has
//    the size and time logged) stays on the card, said and counted, never
//    deleted from it, unless the request asks for those too (withPruned):
//    a prune that ran after each import would otherwise send the same drives
//    to the trash on every import of the card.
//    Temporary files an interrupted import left are removed from every
//    folder it writes into, and their files copied again: what was verified
//    stays.
//  - Free space: the bytes still to copy are compared with the archive
//    disk's free space before the first byte; known to be short, nothing is
//    copied. A disk that fills anyway removes the partial file and stops.
//  - A source that disappears (card pulled out) stops the import; a file
//    that changed while copied, or cannot be read, is not imported and said,
//    and the others go on.
//  - Nothing is written to the sources. Only when asked, a file verified in
//    the archive (copied now, or read there with the card's bytes) is
//    deleted from its source; one that cannot be (a read-only card) is
//    reported and the import goes on. What stayed behind is not deleted.
//
// Protected recordings (see LuCardScan) are marked in the archive in two
// ways that agree: the archived file loses its write permission, which keeps
// it without any record, and the import log's line for it says
// "protected": true, for disks that keep no permissions. isProtected() reads
// both; an archived file found again on a card under a protected folder is
// marked then.
//
// Runs wherever run() is called (a worker thread for the window): progress(),
// fileDone() and finished() reach other threads queued; cancel() may be
// called from any thread and stops between blocks, removing the partial file
// and the files written but not yet checked.
class LuPendingCopies;

class LuArchiveImport : public QObject
{
    Q_OBJECT

public:
    enum Status {
        Ok, // every file verified in the archive (copied or already there)
        Cancelled,
        BadRequest,
        SourceMissing, // a source named does not exist
        SourceGone, // a source disappeared during the import
        ArchiveNotWritable,
        NotEnoughSpace, // refused before the first byte
        DiskFull, // during a copy
        SomeFailed, // some files not imported (changed, unreadable); the others are
    };
    Q_ENUM(Status)

    enum FileResult {
        Copied,
        CopiedBeside, // under another name: another file has its name
        Replaced, // in place of a damaged copy, which was kept aside
        AlreadyThere,
        Changed, // changed during the copy: not imported
        Failed,
        LetGo, // a prune let it go from the archive: left on the source, not copied again
    };
    Q_ENUM(FileResult)

    struct Request {
        QStringList sources; // folders (a card's root) or files
        QString archive;
        // The camera folder for every file; empty: by the card (LuCameraNames:
        // its remembered name, its label, ...), else from the names.
        QString camera;
        bool deleteVerified = false;
        // Copy again the files a prune let go (their log lines lose the
        // mark); otherwise they stay on the source.
        bool withPruned = false;
    };

    struct Progress {
        int filesDone = 0;
        int filesTotal = 0;
        qint64 bytesDone = 0; // of the sources, read for a copy or a check
        qint64 bytesTotal = 0;
        double bytesPerSecond = 0;
        double secondsLeft = -1; // -1 while unknown
        QString current; // the file at hand, below its source
    };

    struct FileReport {
        QString source; // absolute
        QString archivePath; // below the archive root; empty when not imported
        qint64 size = 0;
        QByteArray sha256;
        FileResult result = Failed;
        bool isProtected = false;
        bool placedByFileTime = false; // its name carries no date
        bool deleted = false; // from the source, when asked
        LuCardScan::Kind kind = LuCardScan::Recording;
        QString damagedCopy; // Replaced: where the damaged copy was kept, below the archive root
        bool restored = false; // Copied where a verified copy had gone from the archive
        QString message; // a sentence for anything not plain
    };

    // The camera folder a source's files went to, and why.
    struct Camera {
        QString source;
        QString camera;
        LuCameraNames::Reason reason = LuCameraNames::None;
    };

    struct Summary {
        int filesTotal = 0;
        int copied = 0; // with those copied beside and those that replaced a damaged copy
        int copiedBeside = 0;
        int replaced = 0; // damaged copies found, kept aside, and replaced by the card's
        int restored = 0; // verified files found gone from the archive, copied again
        int alreadyThere = 0;
        int letGo = 0; // let go by a prune earlier: left on the source
        // What was taken, by kind (recordings with their track files).
        int recordings = 0;
        int photos = 0;
        int cameraFiles = 0;
        int failed = 0; // with those that changed
        int deleted = 0;
        int notDeleted = 0;
        int protectedFiles = 0;
        // Evidence exports found in the sources: their files are no
        // recordings of a camera and were not imported.
        QStringList exportsLeftOut;
        // What desktops left on the card, and the import's own leftovers:
        // not imported, never deleted.
        QVector<LuCardScan::LeftBehind> leftBehind;
        // Each source named by a person, a card or the archive; a source
        // whose files went by their names' form is not listed.
        QVector<Camera> cameras;
        qint64 bytesCopied = 0;
        double seconds = 0;
    };

    // Free bytes on the disk of `folder`; -1 when unknown.
    using FreeSpace = std::function<qint64(const QString &folder)>;

    explicit LuArchiveImport(const Request &request, QObject *parent = nullptr);
    ~LuArchiveImport() override;

    // For the tests: a disk that lies about its free space, and a moment
    // between a file's copy and its check.
    void setFreeSpace(const FreeSpace &freeSpace) { m_freeSpace = freeSpace; }
    void setAfterWrite(const std::function<void(const QString &source)> &hook) { m_afterWrite = hook; }
    // The mounted volumes the sources may lie on (their labels and UUIDs
    // name the camera folder); unless given, asked of the system.
    void setVolumes(const QVector<LuRemovableVolumes::Volume> &volumes)
    {
        m_volumes = volumes;
        m_volumesGiven = true;
    }

    void run();
    void cancel() { m_cancel = true; }

    Status status() const { return m_status; }
    // What ended the import, as a sentence; empty when all went well.
    QString message() const { return m_message; }
    const QVector<FileReport> &files() const { return m_files; }
    const Summary &summary() const { return m_summary; }

    // Whether the archived file at `relativePath` (below `archiveRoot`) is
    // one the camera protected. Reads the import log on each call: over many
    // files, read it once and pass it.
    static bool isProtected(const QString &archiveRoot, const QString &relativePath);
    static bool isProtected(const QString &archiveRoot, const QString &relativePath,
                            const QHash<QString, LuImportLog::Entry> &log);
    static qint64 freeSpaceOf(const QString &folder);
    // "name~2.ext": where a file goes beside "name.ext" (n = 2, 3, ...)
    // when another file has its name.
    static QString besideName(const QString &path, int n);

signals:
    void progress(const LuArchiveImport::Progress &progress);
    void fileDone(const LuArchiveImport::FileReport &report);
    // Last, with status() and message(); summary() then holds the counts.
    void finished(LuArchiveImport::Status status, const QString &message);

private:
    using Planned = LuArchiveImportPlan::Item;
    void runSteps();
    bool plan(QVector<Planned> *planned);
    QHash<QString, QString> chooseCameras(const QVector<LuCardScan::Item> &items);
    void rememberCameras();
    bool importOne(const Planned &item);
    bool finishPending(int keep);
    void discardPending();
    // Stops on what ended a copy: a cancel, a full disk, a failed write.
    void stopOn(const LuVerifiedCopy::Outcome &outcome, const QString &relativePath);
    void report(FileReport report, FileResult result);
    void record(const QString &path, const QByteArray &digest, bool isProtected, const QString &source,
                const QString &damagedCopy = QString());
    void sweepTemporaries(const QString &folder);
    void deleteFromSource(FileReport *report);
    void advance(qint64 bytesOfFile, bool force);
    void stop(Status status, const QString &message);
    bool stopIfGone(const LuCardScan::Item &item, int error, const QString &why);

    Request m_request;
    FreeSpace m_freeSpace;
    std::function<void(const QString &)> m_afterWrite;
    QVector<LuRemovableVolumes::Volume> m_volumes;
    bool m_volumesGiven = false;
    std::atomic_bool m_cancel{false};
    Status m_status = Ok;
    QString m_message;
    QVector<FileReport> m_files;
    Summary m_summary;
    Progress m_progress;
    qint64 m_bytesRead = 0; // of the files taken so far
    LuTransferRate m_rate;
    QStringList m_swept;
    QHash<QString, LuCameraNames::Choice> m_cameraChoices; // by source
    std::unique_ptr<LuImportLog> m_log;
    // Written, not yet flushed, read back and renamed: the disk writes them
    // while the next files are read and hashed.
    std::unique_ptr<LuPendingCopies> m_pending;
};

Q_DECLARE_METATYPE(LuArchiveImport::Progress)
Q_DECLARE_METATYPE(LuArchiveImport::FileReport)
