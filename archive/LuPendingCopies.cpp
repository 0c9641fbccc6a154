/*
 * Holds written but unchecked copies in write order and settles the oldest in batches. append adds
 * a file and its size to a running byte count; finish chooses how many to take, fsyncs their
 * temporaries together through LuVerifiedCopy::flush, then for each one puts a damaged copy aside
 * when it replaces one, reads it back and renames it through LuVerifiedCopy::finish, and flushes
 * each touched folder once. Once a file stops the batch, the remaining taken files are discarded.
 * discard, also run by the destructor, unlinks every temporary still waiting.
 */
#include "LuPendingCopies.h"

#include "LuArchiveImportMatch.h"
#include "LuArchiveLog.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Written files waiting for their check: the bytes that make a batch.
constexpr qint64 kPendingBytes = 64 << 20;
}

LuPendingCopies::LuPendingCopies(const QString &archive)
    : m_archive(archive)
{
}

LuPendingCopies::~LuPendingCopies()
{
    discard();
}

void LuPendingCopies::append(const File &file)
{
    m_files.append(file);
    // m_bytes is the sum of the waiting files' sizes; finish subtracts each file it takes.
    m_bytes += file.written.size;
}

bool LuPendingCopies::holds(const QString &ownPath) const
{
    // A linear scan comparing only each file's own final path.
    for (const File &f : m_files)
        if (f.ownPath == ownPath)
            return true;
    return false;
}

void LuPendingCopies::discard()
{
    for (const File &f : qAsConst(m_files))
        LuVerifiedCopy::discard(f.written);
    m_files.clear();
    m_bytes = 0;
}

// The damaged copy under the written file's final name goes aside, beside
// it, so that the verified copy can take its name; false (and said) when it
// cannot be moved, or the card's file is no longer the one verified there.
bool LuPendingCopies::putAside(File &p) const
{
    const QString name = QFileInfo(p.written.finalPath).fileName();
    QString why;
    // Put aside only when this copy's digest equals the one the archive verified before; otherwise
    // the comma expression records the reason and yields an empty path.
    const QString aside = p.written.sha256 == p.expected
        ? LuArchiveImportMatch::keepAside(p.written.finalPath, &why)
        : (why = QStringLiteral("this file changed while it was imported."), QString());
    if (aside.isEmpty()) {
        p.report.message = QStringLiteral("The archived copy of %1 changed since it was verified %2, and it was left "
                                          "as it is: %3")
                               .arg(name, p.verifiedWhen, why);
        return false;
    }
    // Kept relative to the archive; finish rebuilds the absolute path from it to give the name
    // back.
    p.report.damagedCopy = QDir(m_archive).relativeFilePath(aside);
    const QString note = QStringLiteral("The archived copy of %1 changed since it was verified %2: it is kept as %3, "
                                        "and this file's copy, verified, is in its place.")
                             .arg(name, p.verifiedWhen, QFileInfo(aside).fileName());
    // Appended after any message the report already carries, separated by a space.
    p.report.message = p.report.message.isEmpty() ? note : p.report.message + QLatin1Char(' ') + note;
    qCWarning(lcArchive).noquote() << "damaged copy" << p.written.finalPath << "kept aside as" << aside;
    return true;
}

LuPendingCopies::Batch LuPendingCopies::finish(int keep, const std::atomic_bool *cancel)
{
    Batch batch;
    int count = 0;
    qint64 waiting = m_bytes;
    // Counts the oldest files to take: while more than `keep` wait, or, with `keep` above 0, while
    // the waiting bytes exceed 64 MiB. Example: keep 4 and six files of 20 MiB (120 MiB): two are
    // counted to leave four, then 80 MiB is still above 64, so a third, leaving 60 MiB; count is
    // 3. With keep 0, every file is taken.
    while (count < m_files.size() && (m_files.size() - count > keep || (keep > 0 && waiting > kPendingBytes))) {
        waiting -= m_files.at(count).written.size;
        ++count;
    }
    if (count == 0)
        return batch;
    if (keep > 0)
        count = qMax(count, m_files.size() / 2);
    QVector<File> taken = m_files.mid(0, count);
    m_files.remove(0, count);
    QVector<LuVerifiedCopy::Outcome> written;
    for (const File &f : qAsConst(taken))
        written << f.written;
    // One fsync per temporary, run in parallel; each Outcome's `flushed` carries the result on to
    // finish, which then does not sync it again.
    LuVerifiedCopy::flush(written);
    QStringList folders;
    for (int i = 0; i < taken.size(); ++i) {
        File &p = taken[i];
        p.written = written.at(i);
        // Subtracted for every taken file, stopped or not, since all of them leave the queue.
        m_bytes -= p.written.size;
        // After a stop, each remaining taken file is dropped unchecked and does not appear in
        // settled.
        if (batch.stopped) {
            LuVerifiedCopy::discard(p.written);
            continue;
        }
        // When the damaged copy cannot be moved, the new copy is dropped and settled as
        // TargetExists, with putAside's message explaining why.
        if (p.replacing && !putAside(p)) {
            LuVerifiedCopy::discard(p.written);
            LuVerifiedCopy::Outcome kept = p.written;
            kept.result = LuVerifiedCopy::TargetExists;
            kept.message.clear();
            batch.settled.append({p, kept});
            continue;
        }
        // The folder flush is off here; each folder is flushed once after the loop.
        const LuVerifiedCopy::Outcome outcome = LuVerifiedCopy::finish(p.written, cancel, false);
        // Not put in place after all: the damaged copy takes its name back,
        // and the next import tries again.
        if (p.replacing && outcome.result != LuVerifiedCopy::Copied &&
            LuVerifiedCopy::renameNoReplace(QDir(m_archive).filePath(p.report.damagedCopy), p.written.finalPath) == 0)
            p.report.damagedCopy.clear();
        batch.settled.append({p, outcome});
        // Only copies now in place mark their folder, and each folder is listed once.
        if (outcome.result == LuVerifiedCopy::Copied) {
            const QString folder = QFileInfo(outcome.finalPath).path();
            if (!folders.contains(folder))
                folders << folder;
        } else if (outcome.result == LuVerifiedCopy::Cancelled || outcome.result == LuVerifiedCopy::DiskFull ||
                   outcome.result == LuVerifiedCopy::WriteFailed) {
            // Only these three results stop the batch; ReadBackDiffers and TargetExists settle
            // just their own file and the loop goes on.
            batch.stopped = true;
            batch.stoppedBy = outcome;
            batch.stoppedAt = p.item.relativePath;
        }
    }
    for (const QString &folder : qAsConst(folders))
        LuVerifiedCopy::flushFolder(folder);
    return batch;
}
