// The library over what the import lays out and what users keep: the
// camera's photos with their drives, the channels a card told by its
// folders read back from the archive, one drive after the import replaced a
// damaged copy, a folder of recordings no import laid out, and a write the
// database refused said in its own words.
#include "CardFixture.h"
#include "CameraLayouts.h"
#include "CatalogTestSupport.h"
#include "LuArchiveImport.h"
#include "LuCatalogDatabase.h"
#include "LuRecordingName.h"

#include <QtTest>

#include <utime.h>

namespace {
using CatalogTest::day;

bool setTime(const QString &path, const QDateTime &time)
{
    const struct utimbuf times = {time_t(time.toSecsSinceEpoch()), time_t(time.toSecsSinceEpoch())};
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

LuArchiveImport::Status importCard(const QString &card, const QString &archive,
                                   QVector<LuArchiveImport::FileReport> *reports = nullptr)
{
    LuArchiveImport::Request request;
    request.sources = QStringList{card};
    request.archive = archive;
    LuArchiveImport job(request);
    job.run();
    if (reports)
        *reports = job.files();
    return job.status();
}

// Every drive of the library with its files (relative, sorted), newest first.
QVector<QStringList> drivesWithFiles(const QString &db)
{
    LuCatalogDatabase library(db);
    QVector<QStringList> out;
    if (!library.open(false))
        return out;
    LuCatalogQuery query(library);
    for (const LuCatalogQuery::Day &d : query.drivesByDay())
        for (const LuCatalogQuery::Drive &drive : d.drives) {
            QStringList files = query.filesOf(drive.tripId);
            files.sort();
            out.append(files);
        }
    return out;
}

// The photos' names of each drive, by the drive's start.
QMap<qint64, QStringList> photosByDrive(const QString &db)
{
    LuCatalogDatabase library(db);
    QMap<qint64, QStringList> out;
    if (!library.open(false))
        return out;
    for (const LuCatalogQuery::Day &d : LuCatalogQuery(library).drivesByDay())
        for (const LuCatalogQuery::Drive &drive : d.drives) {
            QStringList names;
            for (const LuCatalogQuery::Photo &p : drive.photos)
                names << QFileInfo(p.path).fileName();
            out.insert(drive.startLocal, names);
        }
    return out;
}
}

class tst_ImportedArchive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CATALOG_NEEDS_ENGINE();
        CatalogTest::quiet();
    }

    // Photos by the stamp in their name, or by their time for a name
    // without one: with the drive of their camera they fall within or near
    // (two minutes), not another camera's; none for a photo far from any
    // drive. A drive written again keeps its photos; a photo deleted goes.
    void photosWithTheirDrives()
    {
        QTemporaryDir dir;
        CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 21);
        const qint64 morning = day(2026, 3, 1, 8);
        const qint64 evening = day(2026, 3, 1, 17);
        archive.addDrive(QStringLiteral("Front"), morning, 3, 48.1, 11.5, 0, 3600); // 08:00-08:03
        archive.addDrive(QStringLiteral("Front"), evening, 2, 48.2, 11.5, 90, 3600); // 17:00-17:02
        archive.addDrive(QStringLiteral("Rear"), day(2026, 3, 2, 9), 2, 48.3, 11.5, 180, 3600);
        const QString dayFolder = archive.root() + QStringLiteral("/Front/2026/03/01/");
        const QStringList photos = {
            dayFolder + QStringLiteral("2026_0301_080130_0001.JPG"), // within the morning drive
            dayFolder + QStringLiteral("2026_0301_080430_0002.JPG"), // 90 s after it
            dayFolder + QStringLiteral("2026_0301_120000_0003.JPG"), // far from any
            dayFolder + QStringLiteral("Rear/2026_0301_170030_0004.JPG"), // within the evening drive
            dayFolder + QStringLiteral("PHOTO0005.JPG"), // by its time: the evening drive
            archive.root() + QStringLiteral("/Rear/2026/03/01/2026_0301_080100_0006.JPG"), // the rear camera had no drive
        };
        int seed = 0;
        for (const QString &p : photos)
            QVERIFY(CatalogArchive::writeFile(p, Card::randomBytes(2000, quint32(++seed))));
        QVERIFY(setTime(dayFolder + QStringLiteral("PHOTO0005.JPG"), QDateTime(QDate(2026, 3, 1), QTime(17, 1))));
        // Neither is a photo: a damaged copy kept aside, a recording's thumbnail.
        QVERIFY(CatalogArchive::writeFile(dayFolder + QStringLiteral("2026_0301_080130_0001.JPG.damaged-20260302-101010"), "x"));
        QVERIFY(CatalogArchive::writeFile(dayFolder + QStringLiteral("2026_0301_080000_000A.THM"), "x"));

        const QString db = CatalogTest::newLibrary(dir);
        LuCatalogIndexer first(db, archive.root());
        const LuCatalogIndexer::Result r = first.run();
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.photos, photos.size());
        QMap<qint64, QStringList> expected{
            {morning, {"2026_0301_080130_0001.JPG", "2026_0301_080430_0002.JPG"}},
            {evening, {"2026_0301_170030_0004.JPG", "PHOTO0005.JPG"}},
            {day(2026, 3, 2, 9), {}}};
        QCOMPARE(photosByDrive(db), expected);
        QVERIFY2(CatalogTest::problems(db).isEmpty(), qPrintable(CatalogTest::problems(db)));

        // The morning drive grows by a file: written again, its photos stay.
        QVERIFY(CatalogArchive::writeFile(dayFolder + QStringLiteral("2026_0301_080300_099A.MP4"), QByteArray(4096, '\1')));
        LuCatalogIndexer grown(db, archive.root());
        QVERIFY(grown.run().ok);
        QCOMPARE(photosByDrive(db), expected);

        // One camera indexed alone leaves the other's photos be; a photo
        // gone from the archive leaves the library.
        QVERIFY(QFile::remove(dayFolder + QStringLiteral("2026_0301_080430_0002.JPG")));
        LuCatalogIndexer rear(db, archive.root());
        rear.setCamera(QStringLiteral("Rear"));
        QVERIFY(rear.run().ok);
        QCOMPARE(photosByDrive(db), expected);
        LuCatalogIndexer again(db, archive.root());
        const LuCatalogIndexer::Result after = again.run();
        QVERIFY(after.ok);
        QCOMPARE(after.photosDropped, 1);
        expected[morning] = QStringList{"2026_0301_080130_0001.JPG"};
        QCOMPARE(photosByDrive(db), expected);
    }

    // Cards as cameras lay them out, imported and indexed: the channel files
    // of one moment are one recording of one drive in the library, each
    // under its own name, whether the card told the channel by the name or
    // only by its folder (the same name in Front and Rear).
    void channelsReadBackFromTheArchive_data() { CameraLayouts::addRows(); }
    void channelsReadBackFromTheArchive()
    {
        QFETCH(QStringList, moment);
        QFETCH(QStringList, others);
        QFETCH(int, channels);
        QTemporaryDir dir;
        const QString card = dir.filePath(QStringLiteral("card"));
        int seed = 0;
        QStringList names;
        for (const QString &f : moment) {
            ++seed;
            QVERIFY(Card::write(card, f, Card::randomBytes(3000 + seed, quint32(seed))));
            names << QFileInfo(f).fileName();
        }
        // Another recording of a moment file's very name (an event folder's)
        // lands beside it in the day folder, as name~2: not this moment's.
        for (const QString &f : others) {
            if (names.contains(QFileInfo(f).fileName()))
                continue;
            ++seed;
            QVERIFY(Card::write(card, f, Card::randomBytes(3000 + seed, quint32(seed))));
        }
        const QString archive = dir.filePath(QStringLiteral("archive"));
        QVector<LuArchiveImport::FileReport> reports;
        QCOMPARE(importCard(card, archive, &reports), LuArchiveImport::Ok);
        QStringList archived;
        QList<int> channelsRead;
        for (const QString &f : moment)
            for (const LuArchiveImport::FileReport &r : reports)
                if (r.source == card + QLatin1Char('/') + f) {
                    // The camera's own name, and the channel it had on the card.
                    QCOMPARE(QFileInfo(r.archivePath).fileName(), QFileInfo(f).fileName());
                    QCOMPARE(LuRecordingName(r.archivePath).channel(), LuRecordingName(f).channel());
                    archived << r.archivePath;
                    channelsRead << LuRecordingName(r.archivePath).channel();
                }
        QCOMPARE(archived.size(), channels);
        std::sort(channelsRead.begin(), channelsRead.end());
        QCOMPARE(int(std::unique(channelsRead.begin(), channelsRead.end()) - channelsRead.begin()), channels);

        const QString db = CatalogTest::newLibrary(dir);
        LuCatalogIndexer indexer(db, archive);
        const LuCatalogIndexer::Result r = indexer.run();
        QVERIFY2(r.ok, qPrintable(r.error));
        archived.sort();
        QStringList drive;
        for (const QStringList &files : drivesWithFiles(db))
            if (files.contains(archived.first()))
                drive = files;
        QCOMPARE(drive, archived);
    }

    // A recording of the archive damaged after its import, the card imported
    // again: the damaged copy is set aside, the card's copy is back under
    // the name, and the library shows the drive once, whole.
    void oneDriveAfterDamage_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a byte changed") << "flip";
        QTest::newRow("cut short") << "truncate";
        QTest::newRow("deleted") << "delete";
        QTest::newRow("another recording of the same size") << "another";
    }
    void oneDriveAfterDamage()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString card = dir.filePath(QStringLiteral("card"));
        const QStringList names = {"2026_0301_080000_001A.MP4", "2026_0301_080100_002A.MP4", "2026_0301_080200_003A.MP4"};
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(Card::write(card, QStringLiteral("DCIM/Normal/") + names[i], Card::randomBytes(5000, quint32(i + 1))));
        const QString archive = dir.filePath(QStringLiteral("archive"));
        QCOMPARE(importCard(card, archive), LuArchiveImport::Ok);
        const QString db = CatalogTest::newLibrary(dir);
        QVERIFY(LuCatalogIndexer(db, archive).run().ok);
        const QVector<QStringList> before = drivesWithFiles(db);
        QCOMPARE(before.size(), 1);
        QCOMPARE(before.first().size(), 3);

        const QString middle = archive + QStringLiteral("/yyyy_MMdd_HHmmss_MP4/2026/03/01/") + names[1];
        const QDateTime time = QFileInfo(middle).lastModified();
        QByteArray bytes = Card::read(middle);
        if (damage == QLatin1String("flip"))
            bytes[100] = char(bytes[100] ^ 4);
        else if (damage == QLatin1String("truncate"))
            bytes.chop(1000);
        else if (damage == QLatin1String("another"))
            bytes = Card::randomBytes(bytes.size(), 99);
        if (damage == QLatin1String("delete")) {
            QVERIFY(QFile::remove(middle));
        } else {
            QVERIFY(Card::write(QFileInfo(middle).path(), names[1], bytes));
            QVERIFY(setTime(middle, time));
        }
        QCOMPARE(importCard(card, archive), LuArchiveImport::Ok);
        QCOMPARE(Card::sha256(middle), Card::sha256(card + QStringLiteral("/DCIM/Normal/") + names[1]));
        const LuCatalogIndexer::Result r = LuCatalogIndexer(db, archive).run();
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(drivesWithFiles(db), before);
        QVERIFY2(CatalogTest::problems(db).isEmpty(), qPrintable(CatalogTest::problems(db)));
    }

    // A user's own folder of recordings, laid out by no import: files at
    // its top take their camera from their names' form, files in a folder
    // that folder's name; all of it is indexed as it is.
    void anyFolder()
    {
        QTemporaryDir dir;
        const QString videos = dir.filePath(QStringLiteral("Dashcam"));
        for (const char *name : {"2024_0131_101502_001A.MP4", "2024_0131_101602_002A.MP4",
                                 "trip to the coast/2024_0201_090000_001A.MP4", "CLIP.MP4"})
            QVERIFY(CatalogArchive::writeFile(videos + QLatin1Char('/') + QLatin1String(name), QByteArray(4096, '\2')));
        const QString db = CatalogTest::newLibrary(dir);
        LuCatalogIndexer indexer(db, videos);
        const LuCatalogIndexer::Result r = indexer.run();
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.files, 4);
        LuCatalogDatabase library(db);
        QVERIFY(library.open(false));
        QStringList cameras;
        for (const LuCatalogQuery::Day &d : LuCatalogQuery(library).drivesByDay())
            for (const LuCatalogQuery::Drive &drive : d.drives)
                cameras << drive.camera;
        QCOMPARE(cameras, QStringList({"trip to the coast", "yyyy_MMdd_HHmmss_MP4", "unstamped_MP4"}));
    }

    // A write the database refuses is said in its own words, not only as
    // "cannot write".
    void refusedWriteSaysWhy()
    {
        if (CatalogTest::onServer())
            QSKIP("the refusal is made with an SQLite trigger");
        QTemporaryDir dir;
        CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 5);
        archive.addDrive(QStringLiteral("Front"), day(2026, 3, 1, 8), 2, 48.1, 11.5, 0, 3600);
        const QString db = CatalogTest::newLibrary(dir);
        {
            LuCatalogDatabase made(db);
            QVERIFY(made.open());
        }
        {
            CatalogTest::RawConnection raw(db);
            QVERIFY(raw.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON files"
                                            " BEGIN SELECT RAISE(ABORT, 'the disk said no'); END")));
        }
        const LuCatalogIndexer::Result r = LuCatalogIndexer(db, archive.root()).run();
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QLatin1String("the disk said no")), qPrintable(r.error));
    }
};

QTEST_GUILESS_MAIN(tst_ImportedArchive)
#include "tst_ImportedArchive.moc"
