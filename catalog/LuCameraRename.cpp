/*
 * Renames a camera folder inside an archive and brings everything that names it along: the import
 * log, the check state, the camera names and the library's rows of files, photos and trips. A
 * journal at the archive's root is written before the folder moves and removed only after every
 * other record has moved. If the process dies in between, the next `recover` or `rename` finds the
 * journal and either undoes the rename or finishes it. Both entry points first take the archive's
 * exclusive lock. Each stage reports to `step` with its stage name, and a false from `step` stops
 * the sequence at that point, leaving the journal in place.
 */
#include "LuCameraRename.h"

#include "LuArchiveLayout.h"
#include "LuCameraNames.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogLog.h"
#include "LuCatalogSql.h"
#include "LuCheckState.h"
#include "LuImportLog.h"
#include "LuPathLines.h"
#include "LuVerifiedCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Uses `lstat`, so a symbolic link that points at a folder does not count as a folder of the
// archive.
bool isFolder(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Compares device and inode after following links, so two names that reach one entry count as the
// same, for example names differing only in case on a disk that ignores case. Gives false if
// either path cannot be stat'ed.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The library's files and photos below `prefix` ("<folder>/"); -1 when it
// cannot be read.
qint64 rowsUnder(LuCatalogDatabase &db, const QString &prefix)
{
    // The statement takes the prefix and its length under two pairs of names, and the count in its
    // single row is returned. A failed query or a missing row gives -1, which callers treat as
    // "cannot be read" rather than "empty".
    QSqlQuery query(QSqlDatabase::database(db.connectionName()));
    if (!LuCatalogSql::exec(db, query, LuCatalogSql::countUnderFolder(),
                            {{"length", prefix.size()}, {"folder", prefix}, {"length2", prefix.size()}, {"folder2", prefix}}) ||
        !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// The folder's part of a drive's camera and key moved; each drive on its
// own, for the key holds the camera and a path both.
bool moveTrips(LuCatalogDatabase &db, const QString &fromFolder, const QString &toFolder)
{
    // The rows are read in full before any update, because the one query object is reused for the
    // updates. A key with a '|' is moved as two halves, each half either equal to the folder
    // (swapped whole) or passed to `LuPathLines::moved`. For example, with `fromFolder` "Front"
    // and `toFolder` "Rear", a half "Front" becomes "Rear".
    QSqlQuery query(QSqlDatabase::database(db.connectionName()));
    const QString from = fromFolder + QLatin1Char('/');
    if (!LuCatalogSql::exec(db, query, LuCatalogSql::tripsOfFolder(),
                            {{"folder", fromFolder}, {"length", from.size()}, {"from", from}}))
        return false;
    struct Trip {
        QVariant id;
        QString camera;
        QString key;
    };
    QVector<Trip> trips;
    while (query.next()) {
        const QString camera = query.value(1).toString();
        const QString key = query.value(2).toString();
        const int bar = key.indexOf(QLatin1Char('|'));
        const auto moved = [&](const QString &text) {
            return text == fromFolder ? toFolder : LuPathLines::moved(text, fromFolder, toFolder);
        };
        trips.append({query.value(0), moved(camera),
                      bar < 0 ? moved(key) : moved(key.left(bar)) + QLatin1Char('|') + moved(key.mid(bar + 1))});
    }
    // Releases the select's results before the same query object runs the updates.
    query.finish();
    for (const Trip &t : qAsConst(trips))
        if (!LuCatalogSql::exec(db, query, LuCatalogSql::moveTrip(), {{"camera", t.camera}, {"key", t.key}, {"id", t.id}}))
            return false;
    return true;
}
}

// The root is made absolute so that every path joined to it, and every message naming it, is
// absolute.
LuCameraRename::LuCameraRename(const QString &archiveRoot, const QString &library)
    : m_root(QFileInfo(archiveRoot).absoluteFilePath())
    , m_library(library)
{
}

QString LuCameraRename::journalName()
{
    return QStringLiteral(".dravelo-rename.json");
}

// Only tests whether the journal exists; it takes no lock and reads nothing, which keeps the usual
// case cheap.
bool LuCameraRename::pending(const QString &archiveRoot)
{
    return QFileInfo::exists(archiveRoot + QLatin1Char('/') + journalName());
}

// Records the old name, the new name, the library and the start time. `replaceWhole` leaves either
// the old file or the complete new one. A failure here comes before the folder moves, so the
// message can say nothing was renamed.
bool LuCameraRename::writeJournal(const Journal &journal, QString *error)
{
    const QString path = m_root + QLatin1Char('/') + journalName();
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("from"), journal.from},
                                                      {QStringLiteral("to"), journal.to},
                                                      {QStringLiteral("library"), journal.library},
                                                      {QStringLiteral("started"),
                                                       QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}})
                                .toJson(QJsonDocument::Compact);
    // Whole or not at all.
    QString why;
    if (LuPathLines::replaceWhole(path, text, &why))
        return true;
    *error = QStringLiteral("The archive %1 cannot be written (%2): nothing was renamed.").arg(m_root, why);
    return false;
}

// Text that is not valid JSON yields an empty object, and so empty names that the check below
// rejects.
bool LuCameraRename::readJournal(Journal *journal, QString *error) const
{
    QFile file(m_root + QLatin1Char('/') + journalName());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read (%2).").arg(file.fileName(), file.errorString());
        return false;
    }
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    journal->from = o.value(QLatin1String("from")).toString();
    journal->to = o.value(QLatin1String("to")).toString();
    journal->library = o.value(QLatin1String("library")).toString();
    // Only names this class writes: a journal edited to lead out of the
    // archive moves nothing.
    if (journal->from.isEmpty() || journal->to.isEmpty() || journal->from.contains(QLatin1Char('/')) ||
        LuArchiveLayout::nameAsFolder(journal->to) != journal->to || journal->from.startsWith(QLatin1Char('.'))) {
        *error = QStringLiteral("%1 names no rename of a camera folder; remove it once the archive's folders are as "
                                "they should be.")
                     .arg(file.fileName());
        return false;
    }
    return true;
}

// A journal that is already gone counts as removed; only one that stays after the remove fails.
// The folder is synced afterwards so that the removal is durable.
bool LuCameraRename::removeJournal(QString *error)
{
    const QString path = m_root + QLatin1Char('/') + journalName();
    if (!QFile::remove(path) && QFileInfo::exists(path)) {
        *error = QStringLiteral("%1 cannot be removed.").arg(path);
        return false;
    }
    LuPathLines::syncFolder(m_root);
    return true;
}

// Moves records in a fixed order: the import log's `path` and `damagedCopy` fields, then the check
// state's `path`, then the camera names. A `step` call follows each move, and the first false
// stops the chain with the error set.
bool LuCameraRename::moveArchiveFiles(const Journal &journal, QString *error)
{
    const QString log = LuImportLog::pathIn(m_root);
    const QString state = LuCheckState::pathFor(m_root);
    return LuPathLines::moveFolder(log, {QStringLiteral("path"), QStringLiteral("damagedCopy")}, journal.from,
                                   journal.to, error) &&
           step(LogMoved) && LuPathLines::moveFolder(state, {QStringLiteral("path")}, journal.from, journal.to, error) &&
           step(CheckStateMoved) && LuCameraNames::moveCamera(m_root, journal.from, journal.to, error) &&
           step(NamesMoved);
}

// An empty library name means there is nothing to move. A library that is missing, damaged, newer
// or not a library returns true, so `finish` goes on to remove the journal. Any other open failure
// sets `libraryPending` and returns false, which keeps the journal for the next recovery.
bool LuCameraRename::moveInLibrary(const Journal &journal, Result *result)
{
    if (journal.library.isEmpty())
        return true;
    LuCatalogDatabase db(journal.library);
    if (!db.open(false)) {
        // No library made yet: there is nothing in it to rename. One that
        // cannot be mended by waiting is made again from the archive.
        switch (db.status()) {
        case LuCatalogDatabase::Missing:
            return true;
        case LuCatalogDatabase::Damaged:
        case LuCatalogDatabase::Newer:
        case LuCatalogDatabase::NotALibrary:
            qCWarning(lcCatalog).noquote() << "camera folder" << journal.from << "renamed" << journal.to
                                           << "without the library:" << db.errorText();
            return true;
        default:
            break;
        }
        result->libraryPending = true;
        result->error = QStringLiteral("The folder is renamed in the archive, but the library %1 cannot be opened "
                                       "(%2); it is brought along the next time the archive is used.")
                            .arg(db.shownName(), db.errorText());
        return false;
    }
    const QString from = journal.from + QLatin1Char('/');
    const QString to = journal.to + QLatin1Char('/');
    QSqlQuery query(QSqlDatabase::database(db.connectionName()));
    const auto move = [&](const QString &statement, const QString &f, const QString &t) {
        return LuCatalogSql::exec(db, query, statement,
                                  {{"to", t}, {"cut", f.size() + 1}, {"camera", journal.to}, {"length", f.size()}, {"from", f}});
    };
    // An index that ran meanwhile (on a library this rename could not reach
    // then) has taken the new names already: the rows of the old ones are
    // its missing files, dropped by its next run.
    const qint64 already = rowsUnder(db, to);
    if (already < 0) {
        result->libraryPending = true;
        result->error = QStringLiteral("The folder is renamed in the archive, but the library %1 cannot be read "
                                       "(%2); it is brought along the next time the archive is used.")
                            .arg(db.shownName(), db.lastFailure());
        return false;
    }
    if (already > 0) {
        qCInfo(lcCatalog).noquote() << "the library" << db.shownName() << "lists" << journal.to
                                    << "already: left to its index";
        return true;
    }
    // The files, photos and trips moves and `notifyChanged` all run in one transaction. `rows`
    // adds up the files and photos changed, for example 120 files and 8 photos give 128.
    if (!db.begin()) {
        result->libraryPending = true;
        result->error = QStringLiteral("The library %1 cannot be written (%2).").arg(db.shownName(), db.errorText());
        return false;
    }
    bool done = move(LuCatalogSql::moveFilesOfFolder(), from, to);
    int rows = done ? query.numRowsAffected() : 0;
    done = done && move(LuCatalogSql::movePhotosOfFolder(), from, to);
    rows += done ? query.numRowsAffected() : 0;
    done = done && moveTrips(db, journal.from, journal.to) && db.notifyChanged();
    // This `step` call sits between the writes and the commit.
    if (done && !step(LibraryWritten))
        return false;
    // Prefers the failing statement's text, falls back to the database's error, and rolls back, so
    // the library keeps the old names while the journal stays for a retry.
    if (!done || !db.commit()) {
        const QString why = db.lastFailure().isEmpty() ? db.errorText() : db.lastFailure();
        db.rollback();
        result->libraryPending = true;
        result->error = QStringLiteral("The folder is renamed in the archive, but the library %1 cannot be written "
                                       "(%2); it is brought along the next time the archive is used.")
                            .arg(db.shownName(), why);
        return false;
    }
    result->libraryFiles = rows;
    qCInfo(lcCatalog).noquote() << "camera folder" << journal.from << "renamed" << journal.to << "in the library:"
                                << rows << "files and photos";
    return true;
}

// Shared by `rename` and recovery. The journal is removed only after the archive files and the
// library have moved, so any earlier false leaves it for the next `recover`.
bool LuCameraRename::finish(const Journal &journal, Result *result)
{
    return moveArchiveFiles(journal, &result->error) && moveInLibrary(journal, result) && step(LibraryMoved) &&
           removeJournal(&result->error) && step(Finished);
}

// Returns true when the lock is held, and also when it was not taken but the archive was not busy.
// The only refusal is a lock that another import or rename is holding.
bool LuCameraRename::locked(const LuArchiveLock &lock, Result *result) const
{
    if (lock.held() || !lock.wasBusy())
        return true;
    result->error = QStringLiteral("The archive %1 is in use by an import or another rename: nothing was renamed.").arg(m_root);
    return false;
}

// The journal is checked without the lock first, and checked again under it in `recoverLocked`.
LuCameraRename::Result LuCameraRename::recover()
{
    // Most of the time there is none: no lock taken, no import waited for.
    if (!pending(m_root)) {
        Result none;
        none.ok = true;
        return none;
    }
    const LuArchiveLock alone(m_root, LuArchiveLock::Exclusive, m_waiting);
    Result busy;
    if (!locked(alone, &busy))
        return busy;
    return recoverLocked();
}

// The caller holds the exclusive lock. The outcome is chosen by which folders exist: only the old
// one means undo, only the new one means finish, and both or neither means stop with an error and
// leave the journal.
LuCameraRename::Result LuCameraRename::recoverLocked()
{
    Result result;
    const QString path = m_root + QLatin1Char('/') + journalName();
    // A journal being written when the process was killed never counted.
    QFile::remove(LuPathLines::temporaryOf(path));
    if (!QFileInfo::exists(path)) {
        result.ok = true;
        return result;
    }
    Journal journal;
    if (!readJournal(&journal, &result.error))
        return result;
    result.earlierFrom = journal.from;
    result.earlierTo = journal.to;
    const bool fromThere = isFolder(m_root + QLatin1Char('/') + journal.from);
    const bool toThere = isFolder(m_root + QLatin1Char('/') + journal.to);
    // A rewrite killed before its rename left its temporary file: the file
    // it was to replace is still whole, and is written again below.
    QFile::remove(LuPathLines::temporaryOf(LuImportLog::pathIn(m_root)));
    QFile::remove(LuPathLines::temporaryOf(LuCheckState::pathFor(m_root)));
    QFile::remove(LuPathLines::temporaryOf(LuCameraNames::pathIn(m_root)));
    // The journal is written before the folder moves, so with the old folder still present and no
    // new one, no other record had changed yet.
    if (fromThere && !toThere) {
        // Killed before the folder moved: nothing else had changed.
        if (!removeJournal(&result.error))
            return result;
        qCInfo(lcCatalog).noquote() << "a rename of" << journal.from << "to" << journal.to
                                    << "was interrupted before the folder moved: undone";
        result.undoneEarlier = true;
        result.ok = true;
        return result;
    }
    if (!toThere || fromThere) {
        result.error = QStringLiteral("A rename of the camera folder %1 to %2 was interrupted, and the archive now "
                                      "holds %3: it is left as it is for you to look at (%4).")
                           .arg(journal.from, journal.to,
                                fromThere ? QStringLiteral("both folders") : QStringLiteral("neither folder"), path);
        return result;
    }
    if (!finish(journal, &result))
        return result;
    qCInfo(lcCatalog).noquote() << "a rename of" << journal.from << "to" << journal.to << "was interrupted: finished";
    result.finishedEarlier = true;
    result.ok = true;
    return result;
}

// Built with an empty library name; the library moved during recovery is the one named in the
// journal, not this object's.
LuCameraRename::Result LuCameraRename::recoverBefore(const QString &archiveRoot)
{
    const Result r = LuCameraRename(archiveRoot, QString()).recover();
    if (!r.ok)
        qCWarning(lcCatalog).noquote() << r.error;
    return r;
}

// Runs before anything moves. An empty string means no refusal. A library that does not exist yet
// raises no objection. Rows already listed under the new name refuse the rename, because moving
// the old rows there would mix two folders' rows.
QString LuCameraRename::libraryRefusal(const QString &to) const
{
    if (m_library.isEmpty())
        return QString();
    LuCatalogDatabase db(m_library);
    if (!db.open(false))
        return db.status() == LuCatalogDatabase::Missing
            ? QString()
            : QStringLiteral("The library %1 cannot be opened (%2): nothing was renamed.").arg(db.shownName(), db.errorText());
    if (!db.writable())
        return QStringLiteral("The library %1 may not be written here: nothing was renamed.").arg(db.shownName());
    const qint64 listed = rowsUnder(db, to + QLatin1Char('/'));
    if (listed < 0)
        return QStringLiteral("The library %1 cannot be read (%2): nothing was renamed.").arg(db.shownName(), db.lastFailure());
    if (listed > 0)
        return QStringLiteral("The library %1 still lists files under %2, which is gone from the archive: index the "
                              "archive first (its files gone are dropped by the next index). Nothing was renamed.")
            .arg(db.shownName(), to);
    return QString();
}

// Any interrupted earlier rename is recovered under the same lock first, and its outcome is
// carried into this result. If that recovery fails, this rename does not start.
LuCameraRename::Result LuCameraRename::rename(const QString &fromText, const QString &toText)
{
    const LuArchiveLock alone(m_root, LuArchiveLock::Exclusive, m_waiting);
    Result busy;
    if (!locked(alone, &busy))
        return busy;
    Result earlier = recoverLocked();
    if (!earlier.ok)
        return earlier;
    Result result;
    result.finishedEarlier = earlier.finishedEarlier;
    result.undoneEarlier = earlier.undoneEarlier;
    result.earlierFrom = earlier.earlierFrom;
    result.earlierTo = earlier.earlierTo;
    result.from = fromText;
    // The new name is put into folder form before any check, so a name that reduces to nothing, or
    // to the old name, is refused.
    result.to = LuArchiveLayout::nameAsFolder(toText);
    const QString fromPath = m_root + QLatin1Char('/') + fromText;
    const QString toPath = m_root + QLatin1Char('/') + result.to;
    if (fromText.isEmpty() || fromText.contains(QLatin1Char('/')) || fromText.startsWith(QLatin1Char('.')) ||
        !isFolder(fromPath)) {
        result.error = QStringLiteral("%1 is no camera folder of the archive %2.").arg(fromText, m_root);
        return result;
    }
    if (result.to.isEmpty()) {
        result.error = QStringLiteral("\"%1\" leaves nothing that can name a folder.").arg(toText);
        return result;
    }
    if (result.to == fromText) {
        result.error = QStringLiteral("The camera folder is already named %1.").arg(fromText);
        return result;
    }
    // A name that differs only in letter case is the same folder on a disk
    // that ignores case: renamed all the same.
    if (QFileInfo::exists(toPath) && !sameFile(fromPath, toPath)) {
        result.error = QStringLiteral("The archive already has a folder %1: nothing was renamed.").arg(result.to);
        return result;
    }
    const QString refusal = libraryRefusal(result.to);
    if (!refusal.isEmpty()) {
        result.error = refusal;
        return result;
    }
    const Journal journal{fromText, result.to, m_library};
    if (!writeJournal(journal, &result.error))
        return result;
    if (!step(JournalWritten))
        return result;
    // When both names reach one entry, a plain `::rename` changes the spelling. Otherwise
    // `renameNoReplace` is used so that a folder appearing meanwhile at the new name is not
    // overwritten. On failure the journal is removed, because nothing has moved.
    const int failed = sameFile(fromPath, toPath)
        ? (::rename(QFile::encodeName(fromPath).constData(), QFile::encodeName(toPath).constData()) == 0 ? 0 : errno)
        : LuVerifiedCopy::renameNoReplace(fromPath, toPath);
    if (failed != 0) {
        result.error = QStringLiteral("The folder %1 cannot be renamed (%2): nothing was renamed.")
                           .arg(fromPath, QString::fromLocal8Bit(std::strerror(failed)));
        QString ignored;
        removeJournal(&ignored);
        return result;
    }
    // The folder move is made durable before the archive's files are rewritten to point at it.
    LuPathLines::syncFolder(m_root);
    if (!step(FolderMoved))
        return result;
    if (!finish(journal, &result))
        return result;
    qCInfo(lcCatalog).noquote() << "camera folder" << fromText << "renamed" << result.to << "in" << m_root;
    result.ok = true;
    return result;
}
