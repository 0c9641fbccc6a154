// How much of a card is new to the archive, told before an import from the
// file system alone, against what an import of the card then really does:
// after an import nothing is new; a file added to the card, an archived
// copy cut short or deleted, a file the card rewrote, each counts as new;
// an archived copy whose time alone was touched, and a copy the import kept
// beside another file of its name, count as archived.
#include "LuArchiveImport.h"
#include "LuCardTally.h"

#include "CardFixture.h"
#include "CardImport.h"

#include <QtTest>

namespace {
const QString kFront = QStringLiteral("DCIM/Movie/2026_0301_080000_001A.MP4");
const QString kRear = QStringLiteral("DCIM/Movie/2026_0301_080000_001B.MP4");
const QString kPhoto = QStringLiteral("DCIM/Photo/2026_0301_080030_003A.JPG");

// The archived copy of a card file, by its name.
QString archivedCopy(const QString &archive, const QString &cardPath)
{
    const QString name = QFileInfo(cardPath).fileName();
    for (const QString &f : Card::filesUnder(archive))
        if (QFileInfo(f).fileName() == name)
            return archive + QLatin1Char('/') + f;
    return QString();
}
}

class tst_LuCardTally : public QObject
{
    Q_OBJECT

private slots:
    void tally_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("newRecordings");
        QTest::addColumn<int>("newFiles");
        QTest::newRow("nothing") << "nothing" << 0 << 0;
        QTest::newRow("a recording added") << "add" << 1 << 1;
        QTest::newRow("a photo added") << "photo" << 0 << 1;
        QTest::newRow("archived copy cut short") << "truncate" << 1 << 1;
        QTest::newRow("archived copy deleted") << "delete" << 1 << 1;
        QTest::newRow("archived copy touched, its bytes the same") << "touch" << 0 << 0;
        QTest::newRow("card file rewritten") << "rewrite" << 1 << 1;
    }
    void tally()
    {
        QFETCH(QString, change);
        QFETCH(int, newRecordings);
        QFETCH(int, newFiles);
        QTemporaryDir dir;
        const QString card = dir.filePath(QStringLiteral("card"));
        const QString archive = dir.filePath(QStringLiteral("archive"));
        QVERIFY(Card::write(card, kFront, Card::randomBytes(60000, 1)));
        QVERIFY(Card::write(card, kRear, Card::randomBytes(40000, 2)));
        QVERIFY(Card::write(card, kPhoto, Card::randomBytes(8000, 3)));
        QVERIFY(Card::write(card, QStringLiteral(".Trashes/501/x.MP4"), Card::randomBytes(100, 4)));

        const LuCardTally::Result before = LuCardTally::of(card, archive);
        QVERIFY(before.found);
        QCOMPARE(before.recordings, 2);
        QCOMPARE(before.newRecordings, 2);
        QCOMPARE(before.newFiles, 3);
        QCOMPARE(before.newBytes, 108000);
        QCOMPARE(Card::importInto(card, archive).copied, 3);

        const QString copy = archivedCopy(archive, kFront);
        QVERIFY(!copy.isEmpty());
        if (change == QLatin1String("add"))
            QVERIFY(Card::write(card, QStringLiteral("DCIM/Movie/2026_0301_080100_002A.MP4"), Card::randomBytes(500, 5)));
        else if (change == QLatin1String("photo"))
            QVERIFY(Card::write(card, QStringLiteral("DCIM/Photo/2026_0301_080200_004A.JPG"), Card::randomBytes(500, 6)));
        else if (change == QLatin1String("truncate"))
            QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner) && QFile::resize(copy, 1000));
        else if (change == QLatin1String("delete"))
            QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner) && QFile::remove(copy));
        else if (change == QLatin1String("touch")) {
            QFile f(copy);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("rewrite")) {
            QVERIFY(Card::write(card, kFront, Card::randomBytes(60000, 9)));
            QFile f(card + QLatin1Char('/') + kFront);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        }
        const LuCardTally::Result after = LuCardTally::of(card, archive);
        QCOMPARE(after.recordings, change == QLatin1String("add") ? 3 : 2);
        QCOMPARE(after.newRecordings, newRecordings);
        QCOMPARE(after.newFiles, newFiles);
        QCOMPARE(after.fullyArchived(), newFiles == 0);
        // What the import then copies is what was counted.
        QCOMPARE(Card::importInto(card, archive).copied, newFiles);
        // The import that found a touched copy the same logs it with the
        // copy's new time: from then on only an import, reading it, can
        // tell it is the card's.
        if (change != QLatin1String("touch"))
            QVERIFY(LuCardTally::of(card, archive).fullyArchived());
    }

    // Another file had the recording's name in the archive: the import kept
    // it and copied the card's beside it, which then counts as archived.
    void copyKeptBesideCountsAsArchived()
    {
        QTemporaryDir dir;
        const QString card = dir.filePath(QStringLiteral("card"));
        const QString archive = dir.filePath(QStringLiteral("archive"));
        QVERIFY(Card::write(card, kFront, Card::randomBytes(60000, 1)));
        QCOMPARE(Card::importInto(card, archive).copied, 1);
        const QString copy = archivedCopy(archive, kFront);
        // Another card of the same camera, with another file of that name.
        const QString other = dir.filePath(QStringLiteral("other"));
        QVERIFY(Card::write(other, kFront, Card::randomBytes(70000, 2)));
        QCOMPARE(LuCardTally::of(other, archive).newRecordings, 1);
        const LuArchiveImport::Summary s = Card::importInto(other, archive);
        QCOMPARE(s.copiedBeside, 1);
        QVERIFY(LuCardTally::of(other, archive).fullyArchived());
        QVERIFY(LuCardTally::of(card, archive).fullyArchived());
        QVERIFY(QFileInfo::exists(copy));
    }

    // A card with a label goes to its label's folder: counted there, as
    // the import puts it, and fully archived after it.
    void labelledCard()
    {
        QTemporaryDir dir;
        const QString card = dir.filePath(QStringLiteral("media/user/DASHCAM"));
        const QString archive = dir.filePath(QStringLiteral("archive"));
        QVERIFY(Card::write(card, kFront, Card::randomBytes(60000, 1)));
        QVERIFY(Card::write(card, kPhoto, Card::randomBytes(8000, 3)));
        LuRemovableVolumes::Volume v;
        v.rootPath = card;
        v.name = v.label = QStringLiteral("DASHCAM");
        v.uuid = QStringLiteral("1234-ABCD");
        const QVector<LuRemovableVolumes::Volume> mounted{v};
        QCOMPARE(LuCardTally::of(card, archive, mounted).newFiles, 2);
        LuArchiveImport job({{card}, archive, QString(), false});
        job.setVolumes(mounted);
        job.run();
        QCOMPARE(job.summary().copied, 2);
        QVERIFY(QFileInfo(archive + QStringLiteral("/DASHCAM")).isDir());
        QVERIFY(LuCardTally::of(card, archive, mounted).fullyArchived());
        QVERIFY(Card::write(card, QStringLiteral("DCIM/Movie/2026_0301_080100_002A.MP4"), Card::randomBytes(500, 5)));
        QCOMPARE(LuCardTally::of(card, archive, mounted).newRecordings, 1);
    }

    void missingCard()
    {
        QTemporaryDir dir;
        const LuCardTally::Result r = LuCardTally::of(dir.filePath(QStringLiteral("gone")), dir.path());
        QVERIFY(!r.found);
        QVERIFY(!r.fullyArchived());
    }
};

QTEST_GUILESS_MAIN(tst_LuCardTally)
#include "tst_LuCardTally.moc"
