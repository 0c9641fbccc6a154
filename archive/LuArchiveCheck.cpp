/*
 * Verifies an archive folder against its import log. runSteps() checks that the folder and log
 * exist, opens the check-state file and decides whether to resume a stopped pass. plan() then
 * turns log entries into items, settling by stat alone whatever needs no reading, and adds
 * unlisted files. checkAll() hashes the remaining items in order, and report() counts, records and
 * emits each result. stop() keeps only the first failure, and run() always ends with finished().
 */
#include "LuArchiveCheck.h"

#include "LuArchiveLog.h"
#include "LuImportLog.h"
#include "LuReadAheadHasher.h"
#include "LuRecordingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {


// Decimal megabytes with one decimal: 1,234,567 bytes gives "1.2 MB".
QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / 1e6, 0, 'f', 1);
}
}

// One file to check; mtimeMs lets a resumed pass tell whether the file changed since it was
// recorded.
struct LuArchiveCheck::Item {
    FileReport report;
    qint64 mtimeMs = 0;
    bool read = false; // its bytes are to be read; else its finding is known
};

LuArchiveCheck::LuArchiveCheck(const Request &request, QObject *parent)
    : QObject(parent)
    , m_request(request)
{
    // Queued to the window's thread, these need their names known.
    qRegisterMetaType<LuArchiveCheck::Progress>();
    qRegisterMetaType<LuArchiveCheck::FileReport>();
    qRegisterMetaType<LuArchiveCheck::Status>();
}

// Only the first stop counts: once the status has left Complete, later calls, such as a cancel
// after a failure, are ignored.
void LuArchiveCheck::stop(Status status, const QString &message)
{
    if (m_status != Complete)
        return;
    m_status = status;
    m_message = message;
    qCWarning(lcArchive).noquote() << message;
}

// bytesDone is the finished files' bytes plus the current file's share: 3,000,000,000 before plus
// 200,000,000 read gives 3,200,000,000. Rate and time left are worked out only when m_rate says an
// update is due, with `force` passed on for file ends and the finish.
void LuArchiveCheck::advance(qint64 bytesOfFile, bool force)
{
    m_progress.bytesDone = m_bytesBefore + bytesOfFile;
    if (!m_rate.due(force))
        return;
    m_progress.bytesPerSecond = m_rate.bytesPerSecond(m_progress.bytesDone);
    m_progress.secondsLeft = m_rate.secondsLeft(m_progress.bytesDone, m_progress.bytesTotal);
    emit progress(m_progress);
}

// Every item passes through here exactly once, counted by finding. Resumed items are also counted
// apart, and anything not Ok goes into m_problems.
void LuArchiveCheck::report(const FileReport &r, qint64 mtimeMs, bool record)
{
    ++m_summary.files;
    switch (r.finding) {
    case Finding::Ok:
        ++m_summary.ok;
        break;
    case Finding::Damaged:
        ++m_summary.damaged;
        break;
    case Finding::Missing:
        ++m_summary.missing;
        break;
    case Finding::Unreadable:
        ++m_summary.unreadable;
        break;
    case Finding::NotImported:
        ++m_summary.notImported;
        break;
    }
    if (r.resumed)
        ++m_summary.resumed;
    if (r.finding != Finding::Ok)
        m_problems << r;
    // checkAll() asks for recording except for resumed items, already in the state, and files no
    // import lists.
    if (record && m_state) {
        LuCheckState::FileLine line;
        line.path = r.path;
        line.finding = r.finding;
        line.size = r.size;
        line.sha256 = r.sha256;
        line.checked = QDateTime::currentDateTimeUtc();
        line.imported = r.imported;
        line.message = r.message;
        line.mtimeMs = mtimeMs;
        // Only the first failed append's text is kept.
        if (!m_state->append(line) && m_stateWarning.isEmpty())
            m_stateWarning = QStringLiteral("The check's position cannot be kept in %1 (%2): stopped, it would start "
                                            "over.")
                                 .arg(QDir::toNativeSeparators(m_request.statePath), m_state->errorString());
    }
    ++m_progress.filesDone;
    m_progress.current = r.path;
    emit fileDone(r);
    advance(0, true);
}

// What an imported file is, as far as its size and the stopped check tell
// without reading it.
LuArchiveCheck::Item LuArchiveCheck::look(const LuImportLog::Entry &e, const LuCheckState::Known &known, bool resume)
{
    Item item;
    FileReport &r = item.report;
    r.path = e.path;
    r.expectedSize = e.size;
    r.expectedSha256 = e.sha256.toLower();
    r.imported = e.imported;
    struct stat st;
    const QString absolute = m_request.archive + QLatin1Char('/') + e.path;
    // Uses stat() so that errno can tell a missing path (ENOENT, ENOTDIR) from one that cannot be
    // looked at.
    const bool there = ::stat(QFile::encodeName(absolute).constData(), &st) == 0;
    const int error = there ? 0 : errno;
    if (there) {
        r.size = st.st_size;
        // Milliseconds: tv_sec 100 and tv_nsec 250,000,000 give 100250.
        item.mtimeMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    }
    const auto earlier = resume ? known.stoppedPass.constFind(e.path) : known.stoppedPass.cend();
    // A stopped pass's finding is reused only when the size matches and, for a file still present,
    // the mtime too. A file rewritten since then is looked at again.
    if (earlier != known.stoppedPass.cend() && earlier->size == r.size &&
        (!there || earlier->mtimeMs == item.mtimeMs)) {
        // Found by the stopped check, and as it was then.
        r.finding = earlier->finding;
        r.sha256 = earlier->sha256;
        r.message = earlier->message;
        r.resumed = true;
    } else if (!there && (error == ENOENT || error == ENOTDIR)) {
        r.finding = Finding::Missing;
        r.message = QStringLiteral("Imported, and no longer in the archive.");
    } else if (!there) {
        r.finding = Finding::Unreadable;
        r.message = QStringLiteral("It cannot be looked at: %1.").arg(QString::fromLocal8Bit(std::strerror(error)));
    } else if (!S_ISREG(st.st_mode)) {
        r.finding = Finding::Damaged;
        r.message = QStringLiteral("It is no longer a file.");
    } else if (st.st_size != e.size) {
        r.finding = Finding::Damaged;
        r.message = QStringLiteral("Its size is %1 bytes; the import verified %2 bytes.").arg(st.st_size).arg(e.size);
    } else {
        // Only these items are hashed, and plan() adds their size to bytesTotal.
        item.read = true;
    }
    return item;
}

// Files no import vouches for: everything but what the log lists and the
// archive's own hidden files (the logs, an import's temporary files).
void LuArchiveCheck::addStrangers(const QHash<QString, LuImportLog::Entry> &log, QVector<Item> *items)
{
    const QDir root(m_request.archive);
    for (const QString &path : LuRecordingFolder::files(m_request.archive)) {
        // Made relative to the root, the same form as the log's keys, so log.contains() can match
        // it.
        const QString relative = root.relativeFilePath(path);
        if (log.contains(relative))
            continue;
        Item item;
        item.report.path = relative;
        item.report.finding = Finding::NotImported;
        item.report.size = QFileInfo(path).size();
        item.report.message = QStringLiteral("No import verified it: there is nothing to compare it with.");
        *items << item;
    }
}

QVector<LuArchiveCheck::Item> LuArchiveCheck::plan(const LuCheckState::Known &known, bool resume)
{
    QStringList refused;
    const QHash<QString, LuImportLog::Entry> log = LuImportLog::read(m_request.archive, &refused);
    // A line that cannot be taken vouches for nothing: its file, if any, is
    // one nobody imported.
    for (const QString &why : qAsConst(refused))
        qCWarning(lcArchive).noquote() << "the import log's line is passed over:" << why;
    QVector<LuImportLog::Entry> entries;
    for (const LuImportLog::Entry &e : log) {
        // Let go by a prune: gone on purpose, no missing file; checked
        // again only when it was put back.
        if (e.pruned.isValid() && !QFileInfo::exists(m_request.archive + QLatin1Char('/') + e.path))
            continue;
        // With `since` set, entries without an import time are dropped; one imported exactly at
        // `since` is kept.
        if (!m_request.since.isValid() || (e.imported.isValid() && e.imported >= m_request.since))
            entries << e;
    }
    // In the order they were imported: about the order they lie on the disk.
    std::sort(entries.begin(), entries.end(), [](const LuImportLog::Entry &a, const LuImportLog::Entry &b) {
        // Entries without an import time sort first, as 0; equal times are ordered by path, so the
        // order is fixed.
        const qint64 ta = a.imported.isValid() ? a.imported.toMSecsSinceEpoch() : 0;
        const qint64 tb = b.imported.isValid() ? b.imported.toMSecsSinceEpoch() : 0;
        return ta != tb ? ta < tb : a.path < b.path;
    });
    QVector<Item> items;
    items.reserve(entries.size());
    for (const LuImportLog::Entry &e : qAsConst(entries)) {
        items << look(e, known, resume);
        if (items.last().read)
            m_progress.bytesTotal += e.size;
    }
    // Unlisted files have no import time, so only a check without `since` includes them.
    if (!m_request.since.isValid())
        addStrangers(log, &items);
    // filesTotal counts every item, settled ones too, while bytesTotal counts only the bytes to
    // read.
    m_progress.filesTotal = items.size();
    return items;
}

void LuArchiveCheck::checkAll(QVector<Item> &items)
{
    QStringList toRead;
    for (const Item &item : qAsConst(items))
        if (item.read)
            toRead << m_request.archive + QLatin1Char('/') + item.report.path;
    // The hasher gets exactly the items marked read, in item order, and each next() below is
    // matched to the next such item; the two lists must stay in step.
    LuReadAheadHasher hasher(toRead, &m_cancel);
    int done = 0;
    for (Item &item : items) {
        FileReport &r = item.report;
        if (m_cancel) {
            // Items not yet reported: of 10 items with 4 done, 6 remain.
            m_summary.remaining = items.size() - done;
            stop(Cancelled, QStringLiteral("The check was stopped; the next check goes on from here."));
            return;
        }
        if (item.read) {
            m_progress.current = r.path;
            const std::optional<LuReadAheadHasher::Result> hashed =
                hasher.next([this](qint64 bytes) { advance(bytes, false); });
            // No result and a cancelled result both end the pass as Cancelled, so a resume
            // continues from here.
            if (!hashed || hashed->cancelled) {
                m_summary.remaining = items.size() - done;
                stop(Cancelled, QStringLiteral("The check was stopped; the next check goes on from here."));
                return;
            }
            // Adds the size actually read, which can differ from the expected size if the file
            // changed after look().
            m_bytesBefore += hashed->size;
            m_summary.bytesRead += hashed->size;
            r.size = hashed->size;
            // The file vanished between look() and reading; size -1 marks that nothing is there.
            if (!hashed->ok && (hashed->error == ENOENT || hashed->error == ENOTDIR)) {
                r.size = -1;
                r.finding = Finding::Missing;
                r.message = QStringLiteral("Imported, and no longer in the archive.");
            } else if (!hashed->ok) {
                r.finding = Finding::Unreadable;
                r.message = QStringLiteral("It cannot be read: %1.").arg(hashed->errorText);
            } else if (hashed->hex == r.expectedSha256) {
                r.sha256 = hashed->hex;
                r.finding = Finding::Ok;
            } else {
                r.sha256 = hashed->hex;
                r.finding = Finding::Damaged;
                // The same size means the contents changed; a different size means the file
                // changed after look() checked it. The message shows the first 12 hex characters
                // of each hash.
                r.message = hashed->size == r.expectedSize
                                ? QStringLiteral("Its bytes differ from those the import verified (SHA-256 %1, "
                                                 "verified %2).")
                                      .arg(QString::fromLatin1(r.sha256.left(12)),
                                           QString::fromLatin1(r.expectedSha256.left(12)))
                                : QStringLiteral("Its size is %1 bytes; the import verified %2 bytes.")
                                      .arg(hashed->size)
                                      .arg(r.expectedSize);
            }
        }
        ++done;
        report(r, item.mtimeMs, !r.resumed && r.finding != Finding::NotImported);
    }
}

void LuArchiveCheck::run()
{
    runSteps();
    // finished() is emitted on every path, with the status of the first stop() if there was one.
    m_summary.seconds = m_rate.elapsedMs() / 1000.0;
    advance(0, true);
    emit finished(m_status, m_message);
}

void LuArchiveCheck::runSteps()
{
    m_rate.start();
    const QFileInfo root(m_request.archive);
    if (m_request.archive.isEmpty() || !root.isDir()) {
        stop(NoArchive, QStringLiteral("The archive folder %1 does not exist (is its disk mounted?).")
                            .arg(QDir::toNativeSeparators(m_request.archive)));
        return;
    }
    // Made absolute and clean, so joined paths and the default state path are formed the same way
    // on every run.
    m_request.archive = QDir::cleanPath(root.absoluteFilePath());
    if (!QFileInfo::exists(LuImportLog::pathIn(m_request.archive))) {
        stop(NoImportLog, QStringLiteral("%1 holds no import log (%2): no import verified anything there, so there is "
                                         "nothing to compare with. Is it the archive folder, and is its disk mounted?")
                              .arg(QDir::toNativeSeparators(m_request.archive), LuImportLog::fileName()));
        return;
    }
    if (m_request.statePath.isEmpty())
        m_request.statePath = LuCheckState::pathFor(m_request.archive);
    const LuCheckState::Known known = LuCheckState::read(m_request.statePath);
    // Written as UTC ISO text. A stopped pass resumes only under the same `since`, so a stopped
    // full check, stored as empty text, is not continued by a check with `since`.
    const QString since = m_request.since.isValid() ? m_request.since.toUTC().toString(Qt::ISODate) : QString();
    m_resumedPass = !m_request.restart && known.stopped && known.since == since;

    std::unique_ptr<LuCheckState> state(new LuCheckState(m_request.statePath));
    // If the state file cannot be opened, the check still runs but records nothing, and the
    // warning is kept.
    const bool recording = m_resumedPass ? state->resumePass() : state->startPass(known, since);
    if (recording) {
        m_state = state.get();
    } else {
        m_stateWarning = QStringLiteral("The check's position cannot be kept in %1 (%2): stopped, it would start over.")
                             .arg(QDir::toNativeSeparators(m_request.statePath), state->errorString());
        qCWarning(lcArchive).noquote() << m_stateWarning;
    }
    QVector<Item> items = plan(known, m_resumedPass);
    qCInfo(lcArchive).noquote() << m_progress.filesTotal << "files to check in" << m_request.archive << ","
                                << megabytes(m_progress.bytesTotal) << "to read"
                                << (m_resumedPass ? "(going on from a stopped check)" : "");
    advance(0, true);
    checkAll(items);
    // Only a complete pass is closed; a cancelled one stays stopped, so the next check resumes it.
    if (m_status == Complete && m_state)
        m_state->finishPass();
    // Cleared before `state` is destroyed on return, so m_state never points to a freed object.
    m_state = nullptr;
}
