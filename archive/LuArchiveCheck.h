#pragma once

#include "LuTransferRate.h"

#include "LuCheckState.h"
#include "LuImportLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>

// Reads every file the import put into an archive and compares it with the
// SHA-256 the import verified (the import log, LuImportLog): what that
// digest vouches for is what the archive must still hold. A file is
//  - ok: its bytes give the digest, whatever its modification time says
//    (the log's size and time only spare the import a hash; here the
//    digest decides);
//  - damaged: of another size, or its bytes give another digest (a
//    changed byte, a file cut short, another recording put in its place);
//  - missing: logged, and not there;
//  - unreadable: there, but it cannot be opened or read (permission, a
//    read error of the disk);
//  - not imported: in the archive (hidden files and folders aside), but
//    never verified by an import, so nothing vouches for it.
//
// Files go in the order they were imported, which is about the order they
// lie on the disk; the next blocks are read on a second thread while the
// last ones are hashed (LuReadAheadHasher), from the disk rather than the
// page cache.
//
// Stopped (cancel()) or killed, a check goes on where it stopped the next
// time: every finding is appended to the check's state (LuCheckState) as
// it comes, and the next check of the same kind takes over the findings of
// the files still as they were then (size and modification time) and reads
// only the rest, reporting the whole. `restart` starts over. `since` checks
// only the files imported at or after that time (the cards brought in since
// the last check); files not imported are not looked for then.
//
// Runs wherever run() is called (a worker thread for the window); its
// signals reach other threads queued, cancel() may come from any thread.
class LuArchiveCheck : public QObject
{
    Q_OBJECT

public:
    using Finding = LuCheckState::Finding;

    enum Status {
        Complete, // every file looked at: the findings say how the archive is
        Cancelled,
        NoArchive, // the folder does not exist
        NoImportLog, // no import verified anything here: nothing to compare with
    };
    Q_ENUM(Status)

    struct Request {
        QString archive;
        QDateTime since; // invalid: every file
        bool restart = false; // forget where a stopped check was
        QString statePath; // empty: LuCheckState::pathFor(archive)
    };

    struct Progress {
        int filesDone = 0;
        int filesTotal = 0;
        qint64 bytesDone = 0; // of the files to read
        qint64 bytesTotal = 0;
        double bytesPerSecond = 0;
        double secondsLeft = -1; // -1 while unknown
        QString current; // below the archive root
    };

    struct FileReport {
        QString path; // below the archive root
        Finding finding = Finding::Ok;
        qint64 size = -1; // as found; -1 when missing
        qint64 expectedSize = -1; // as imported; -1 when not imported
        QByteArray sha256; // as read, when the file was
        QByteArray expectedSha256;
        QDateTime imported; // invalid when not imported
        bool resumed = false; // found by the stopped check this one goes on from
        QString message; // a sentence for anything not ok
    };

    struct Summary {
        int files = 0; // reported
        int ok = 0;
        int damaged = 0;
        int missing = 0;
        int unreadable = 0;
        int notImported = 0;
        int resumed = 0; // taken over from the stopped check
        int remaining = 0; // not reached (cancelled)
        qint64 bytesRead = 0;
        double seconds = 0;
    };

    explicit LuArchiveCheck(const Request &request, QObject *parent = nullptr);

    void run();
    void cancel() { m_cancel = true; }

    Status status() const { return m_status; }
    // Why the check could not run, as a sentence; empty otherwise.
    QString message() const { return m_message; }
    // Why a stop would not be remembered (the state cannot be written);
    // empty when it would.
    QString stateWarning() const { return m_stateWarning; }
    const Summary &summary() const { return m_summary; }
    // The files not found ok, in the order reported.
    const QVector<FileReport> &problems() const { return m_problems; }
    // Whether the check went on from a stopped one.
    bool resumed() const { return m_resumedPass; }

signals:
    void progress(const LuArchiveCheck::Progress &progress);
    void fileDone(const LuArchiveCheck::FileReport &report);
    // Last; summary() then holds the counts.
    void finished(LuArchiveCheck::Status status, const QString &message);

private:
    struct Item;
    void runSteps();
    QVector<Item> plan(const LuCheckState::Known &known, bool resume);
    Item look(const LuImportLog::Entry &entry, const LuCheckState::Known &known, bool resume);
    void addStrangers(const QHash<QString, LuImportLog::Entry> &log, QVector<Item> *items);
    void checkAll(QVector<Item> &items);
    void report(const FileReport &report, qint64 mtimeMs, bool record);
    void advance(qint64 bytesOfFile, bool force);
    void stop(Status status, const QString &message);

    Request m_request;
    std::atomic_bool m_cancel{false};
    Status m_status = Complete;
    QString m_message;
    QString m_stateWarning;
    Summary m_summary;
    Progress m_progress;
    QVector<FileReport> m_problems;
    LuCheckState *m_state = nullptr; // while running, when it can be written
    bool m_resumedPass = false;
    qint64 m_bytesBefore = 0; // of the files read before the one at hand
    LuTransferRate m_rate;
};

Q_DECLARE_METATYPE(LuArchiveCheck::Progress)
Q_DECLARE_METATYPE(LuArchiveCheck::FileReport)
