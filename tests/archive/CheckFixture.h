#pragma once

// What becomes of an archive's files after the import verified them, as it
// happens on real disks and to real users: a byte that flips while the
// file's time stays as it was (the log's size and time would vouch for it),
// a file cut short, a file deleted, another recording of the same size put
// in its place, a file only touched (its bytes the same), a file copied in
// by hand. The same table serves the check's class and its command.

#include "CardFixture.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace CheckFixture {

enum Damage { ByteChanged, Truncated, Deleted, ReplacedBySameSize, Touched, CopiedInByHand };

// A card of recordings of one size, as a camera writes them: front and rear
// channels of consecutive one-minute moments under DCIM/Normal.
inline QString cardName(int i)
{
    const QTime moment = QTime(10, 0).addSecs(60 * (i / 2));
    return QStringLiteral("DCIM/Normal/2024_0131_") + moment.toString(QStringLiteral("HHmmss")) +
           QStringLiteral("_%1%2.MP4")
               .arg(i / 2, 3, 10, QLatin1Char('0'))
               .arg(i % 2 ? QLatin1Char('B') : QLatin1Char('A'));
}

inline QString archivedName(int i)
{
    return QStringLiteral("yyyy_MMdd_HHmmss_MP4/2024/01/31/") + QFileInfo(cardName(i)).fileName();
}

inline bool makeCard(const QString &card, int files, int size)
{
    for (int i = 0; i < files; ++i)
        if (!Card::write(card, cardName(i), Card::randomBytes(size, quint32(1000 + i))))
            return false;
    return true;
}

inline bool keepTime(const QString &path, const struct stat &before)
{
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Does `damage` to archived file `index` (of the card's `files`); the path
// below the archive of the file the check must report.
inline QString apply(Damage damage, const QString &archive, int index, int files)
{
    const QString relative = archivedName(index);
    const QString path = archive + QLatin1Char('/') + relative;
    struct stat before;
    if (::stat(QFile::encodeName(path).constData(), &before) != 0)
        return QString();
    switch (damage) {
    case ByteChanged: {
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite) || !f.seek(before.st_size / 2))
            return QString();
        char byte = 0;
        f.getChar(&byte);
        f.seek(before.st_size / 2);
        f.putChar(char(byte ^ 0x10));
        f.close();
        return keepTime(path, before) ? relative : QString();
    }
    case Truncated:
        return QFile::resize(path, before.st_size / 3) ? relative : QString();
    case Deleted:
        return QFile::remove(path) ? relative : QString();
    case ReplacedBySameSize: {
        // The recording of the next moment, same size, other bytes, under
        // this one's name and time.
        const QString other = archive + QLatin1Char('/') + archivedName((index + 2) % files);
        QFile::remove(path);
        return QFile::copy(other, path) && keepTime(path, before) ? relative : QString();
    }
    case Touched: {
        const struct timespec times[2] = {{before.st_atim.tv_sec, 0}, {before.st_mtim.tv_sec + 3600, 0}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0 ? relative : QString();
    }
    case CopiedInByHand: {
        const QString copied = QStringLiteral("Copied by hand/2024_0131_113000_900A.MP4");
        return Card::write(archive, copied, Card::randomBytes(5000, 77)) ? copied : QString();
    }
    }
    return QString();
}

// The rows: the damage, and the finding the check must give for it.
inline void addRows()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("finding");
    QTest::newRow("a byte changed, the time kept") << int(ByteChanged) << QStringLiteral("damaged");
    QTest::newRow("cut short") << int(Truncated) << QStringLiteral("damaged");
    QTest::newRow("deleted") << int(Deleted) << QStringLiteral("missing");
    QTest::newRow("another recording of the same size in its place")
        << int(ReplacedBySameSize) << QStringLiteral("damaged");
    QTest::newRow("touched, the bytes the same") << int(Touched) << QStringLiteral("ok");
    QTest::newRow("copied into the archive by hand") << int(CopiedInByHand) << QStringLiteral("not-imported");
}

} // namespace CheckFixture
