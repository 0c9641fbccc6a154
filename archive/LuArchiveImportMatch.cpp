/*
 * Decides what the archive holds at a path an import is about to write, by weighing the file found
 * there against the card's file and the import log's entry for that relative path. lookAt stats
 * the target, picks from the sizes which of the two files are worth hashing, hashes them side by
 * side through hashBoth, and turns the digests into a verdict. The card's digest is cached through
 * the caller's cardDigest, so several names looked at for one card file read it once. keepAside
 * renames a damaged copy to a free name, never replacing a file.
 */
#include "LuArchiveImportMatch.h"

#include "LuArchiveLayout.h"
#include "LuImportLog.h"
#include "LuSha256.h"
#include "LuVerifiedCopy.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <thread>

#include <sys/stat.h>

namespace {
struct Digests {
    LuSha256::Result card;
    LuSha256::Result archived;
};

// The archived file is hashed on a second thread while the card is hashed on the calling thread,
// which alone reports progress; the lambda captures d by reference, so the join must come before d
// is returned. A side not asked for keeps its default Result.
Digests hashBoth(const QString &card, bool readCard, const QString &archived, bool readArchived,
                 const std::atomic_bool *cancel, const std::function<void(qint64)> &progress)
{
    Digests d;
    std::thread other;
    if (readArchived)
        other = std::thread([&] { d.archived = LuSha256::ofFile(archived, cancel); });
    if (readCard)
        d.card = LuSha256::ofFile(card, cancel, progress);
    if (other.joinable())
        other.join();
    return d;
}

// The copy keeps the card's time; a card's file system may keep it coarser
// than the archive's.
constexpr qint64 kTimeSlackMs = 2000;
}

bool LuArchiveImportMatch::letGoEarlier(const LuImportLog::Entry &entry, qint64 size, qint64 mtimeMs)
{
    // Only a logged prune counts, and the time may differ by up to kTimeSlackMs: a logged mtime of
    // 10000 matches a card's 11999, not 12001.
    return entry.pruned.isValid() && entry.size == size && qAbs(entry.mtimeMs - mtimeMs) <= kTimeSlackMs;
}

LuArchiveImportMatch::Look LuArchiveImportMatch::lookAt(const Card &card, const QString &target,
                                                        const QString &relative, const LuImportLog &log,
                                                        QByteArray *cardDigest, const std::atomic_bool *cancel,
                                                        const std::function<void(qint64)> &progress)
{
    Look look;
    const QString name = QFileInfo(target).fileName();
    const auto entry = log.entries().constFind(relative);
    const bool logged = entry != log.entries().cend();
    if (logged)
        look.verifiedWhen = entry->imported.isValid()
            ? QStringLiteral("on %1").arg(entry->imported.toLocalTime().date().toString(Qt::ISODate))
            : QStringLiteral("when it was imported");
    struct stat st;
    // lstat does not follow links, so a symlink at the target fails S_ISREG below and counts as
    // Other; any lstat failure, not only a missing file, counts as a free name.
    if (::lstat(QFile::encodeName(target).constData(), &st) != 0) {
        look.gone = logged;
        look.letGo = logged && letGoEarlier(*entry, card.size, card.mtimeMs);
        if (look.letGo)
            look.prunedWhen =
                QStringLiteral("on %1").arg(entry->pruned.toLocalTime().date().toString(Qt::ISODate));
        else if (logged)
            look.note = QStringLiteral("The archived copy of %1 was gone since it was verified %2: copied again.")
                            .arg(name, look.verifiedWhen);
        return look;
    }
    look.verdict = Other;
    if (!S_ISREG(st.st_mode))
        return look;
    // Read only what can decide: bytes of another size are never equal.
    const bool cardMayBeThere = st.st_size == card.size;
    const bool cardMayBeLogged = logged && entry->size == card.size;
    const bool readThere = logged ? st.st_size == entry->size : cardMayBeThere;
    // A digest already in cardDigest is reused rather than read again; cardDigest must not be
    // null.
    const bool readCard = cardDigest->isEmpty() && (cardMayBeThere || cardMayBeLogged);
    const Digests d = hashBoth(card.path, readCard, target, readThere, cancel, progress);
    if (d.card.cancelled || d.archived.cancelled) {
        look.verdict = Cancelled;
        return look;
    }
    if (readCard && !d.card.ok) {
        look.verdict = CardUnreadable;
        look.error = d.card.error;
        return look;
    }
    if (readCard)
        *cardDigest = d.card.hex;
    // Unreadable, or of another size than verified: not the bytes verified.
    const QByteArray there = readThere && d.archived.ok ? d.archived.hex : QByteArray();
    const bool damaged = logged && there != entry->sha256;
    // The size check keeps a digest cached from an earlier name from matching a file of another
    // size.
    if (cardMayBeThere && !there.isEmpty() && there == *cardDigest) {
        look.verdict = Same;
        return look;
    }
    // Damaged only when the card holds the verified bytes, so its copy can take the damaged one's
    // place.
    if (damaged && cardMayBeLogged && *cardDigest == entry->sha256) {
        look.verdict = Damaged;
        look.expected = entry->sha256;
        return look;
    }
    // The verdict stays Other: the archived copy is kept and the card's goes beside it.
    if (damaged)
        look.note = QStringLiteral("The archived copy of %1 changed since it was verified %2, and this file is not "
                                   "the one verified then either: both are kept.")
                        .arg(name, look.verifiedWhen);
    return look;
}

QString LuArchiveImportMatch::keepAside(const QString &target, QString *error)
{
    const QFileInfo info(target);
    const QDateTime now = QDateTime::currentDateTime();
    // Every try shares one timestamp, so the candidates differ only by n; a taken name moves on to
    // the next n, any other rename error stops at once.
    for (int n = 1; n < 100; ++n) {
        const QString aside = info.path() + QLatin1Char('/') + LuArchiveLayout::damagedName(info.fileName(), now, n);
        const int failed = LuVerifiedCopy::renameNoReplace(target, aside);
        if (failed == EEXIST)
            continue;
        if (failed != 0) {
            *error = QStringLiteral("it cannot be moved aside (%1).").arg(QString::fromLocal8Bit(std::strerror(failed)));
            return QString();
        }
        return aside;
    }
    *error = QStringLiteral("no free name was found to keep it aside.");
    return QString();
}
