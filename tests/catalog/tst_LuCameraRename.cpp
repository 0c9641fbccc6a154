// A camera folder renamed, and the rename killed at each of its steps: a
// real process, killed by SIGKILL, so that what it wrote is what a kill
// leaves (an open transaction, a file half rewritten). Whatever runs next
// on the archive finishes or undoes it, and then the archive's folders, its
// import log, its check state, the names remembered for its cards and the
// library all tell the same folder. On SQLite and on the office's servers.
#include "CardFixture.h"
#include "CatalogTestSupport.h"
#include "LuArchiveCheck.h"
#include "LuArchiveImport.h"
#include "LuCameraNames.h"
#include "LuCameraRename.h"
#include "LuCatalogDatabase.h"
#include "LuCheckState.h"
#include "LuImportLog.h"

#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

namespace {
const char kChild[] = "--rename-child";

struct Rows {
    QStringList files; // "path<tab>camera"
    QStringList photos;
    QStringList trips; // "camera<tab>key" of each drive
};

Rows libraryRows(const QString &location)
{
    Rows rows;
    LuCatalogDatabase db(location);
    if (!db.open(false))
        return rows;
    QSqlQuery q(QSqlDatabase::database(db.connectionName()));
    q.exec(QStringLiteral("SELECT path, camera FROM files ORDER BY path"));
    while (q.next())
        rows.files << q.value(0).toString() + QLatin1Char('\t') + q.value(1).toString();
    q.exec(QStringLiteral("SELECT path, camera FROM photos ORDER BY path"));
    while (q.next())
        rows.photos << q.value(0).toString() + QLatin1Char('\t') + q.value(1).toString();
    q.exec(QStringLiteral("SELECT camera, trip_key FROM trips ORDER BY trip_key"));
    while (q.next())
        rows.trips << q.value(0).toString() + QLatin1Char('\t') + q.value(1).toString();
    return rows;
}

// A card as a camera lays it out, with its label: recordings of two drives,
// a locked event, photos, the camera's own files, desktop junk.
void makeCard(const QString &card, quint32 seed = 0)
{
    const QStringList recordings = {
        QStringLiteral("DCIM/Movie/2026_0301_080000_0001F.MP4"), QStringLiteral("DCIM/Movie/2026_0301_080100_0002F.MP4"),
        QStringLiteral("DCIM/Movie/2026_0301_080000_0001R.MP4"), QStringLiteral("DCIM/Movie/2026_0301_170000_0003F.MP4"),
        QStringLiteral("DCIM/Event/2026_0301_170100_0004F.MP4")};
    for (const QString &r : recordings) {
        ++seed;
        QVERIFY(Card::write(card, r, Card::randomBytes(4000 + int(seed), seed)));
    }
    QVERIFY(Card::write(card, QStringLiteral("DCIM/Photo/2026_0301_080030_0005.JPG"), Card::randomBytes(900, seed + 50)));
    QVERIFY(Card::write(card, QStringLiteral("DCIM/Movie/2026_0301_080000_0001F.NMEA"), "$GPRMC\n"));
    QVERIFY(Card::write(card, QStringLiteral("._2026_0301_080000_0001F.MP4"), "junk"));
}

LuRemovableVolumes::Volume cardVolume(const QString &card)
{
    LuRemovableVolumes::Volume v;
    v.rootPath = card;
    v.name = v.label = QStringLiteral("DASHCAM");
    v.uuid = QStringLiteral("1234-ABCD");
    v.device = QStringLiteral("/dev/sdb1");
    v.fileSystem = QStringLiteral("vfat");
    return v;
}

// The child: renames and is killed after `step`.
int renameChild(const QString &archive, const QString &library, const QString &from, const QString &to, int step)
{
    LuCameraRename rename(archive, library);
    rename.setStepHook([step](LuCameraRename::Step s) {
        if (s == step)
            ::raise(SIGKILL);
        return true;
    });
    return rename.rename(from, to).ok ? 0 : 1;
}
}

// A folder of the test's own, with an archive and a library in it.
struct Archive {
    QTemporaryDir dir;
    QString archive = dir.filePath(QStringLiteral("archive"));
    QString library = CatalogTest::newLibrary(dir);
};

class tst_LuCameraRename : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_card;

    // The card, seen as the mounted volume it is, imported.
    LuArchiveImport::Summary importCard(const QString &archive)
    {
        LuArchiveImport job({{m_card}, archive, QString(), false});
        job.setVolumes({cardVolume(m_card)});
        job.run();
        LuArchiveImport::Summary failed;
        failed.filesTotal = -1;
        return job.status() == LuArchiveImport::Ok ? job.summary() : failed;
    }

    // An archive with the card imported under its label, indexed, checked.
    bool makeArchive(const QString &archive, const QString &library)
    {
        if (importCard(archive).filesTotal < 0 || !QFileInfo(archive + QStringLiteral("/DASHCAM")).isDir())
            return false;
        LuCatalogIndexer indexer(library, archive);
        if (!indexer.run().ok)
            return false;
        LuArchiveCheck check({archive, QDateTime(), false, QString()});
        check.run();
        return check.status() == LuArchiveCheck::Complete;
    }

    // Everything that names the camera's files names `folder`, and each
    // of them is there; no journal and no temporary file is left.
    void verifyAgree(const QString &archive, const QString &library, const QString &folder, const QString &other)
    {
        QVERIFY(QFileInfo(archive + QLatin1Char('/') + folder).isDir());
        QVERIFY(!QFileInfo::exists(archive + QLatin1Char('/') + other));
        QVERIFY(!LuCameraRename::pending(archive));
        const QStringList files = Card::filesUnder(archive);
        for (const QString &f : files)
            QVERIFY2(!f.endsWith(QLatin1String(".moving")), qPrintable(f));

        const QHash<QString, LuImportLog::Entry> log = LuImportLog::read(archive);
        QCOMPARE(log.size(), 7); // the recordings, the photo, the track file
        for (const LuImportLog::Entry &e : log) {
            QVERIFY2(e.path.startsWith(folder + QLatin1Char('/')), qPrintable(e.path));
            QVERIFY2(files.contains(e.path), qPrintable(e.path));
        }
        const LuCheckState::Known checked = LuCheckState::read(LuCheckState::pathFor(archive));
        QCOMPARE(checked.latest.size(), 7);
        for (const QString &path : checked.latest.keys())
            QVERIFY2(path.startsWith(folder + QLatin1Char('/')) && log.contains(path), qPrintable(path));
        QCOMPARE(LuCameraNames::read(archive).value(QStringLiteral("1234-ABCD")).camera, folder);

        const Rows rows = libraryRows(library);
        QCOMPARE(rows.files.size(), 5);
        for (const QString &row : rows.files) {
            const QString path = row.section(QLatin1Char('\t'), 0, 0);
            QVERIFY2(files.contains(path) && path.startsWith(folder + QLatin1Char('/')), qPrintable(row));
            QCOMPARE(row.section(QLatin1Char('\t'), 1), folder);
        }
        QCOMPARE(rows.photos.size(), 1);
        QVERIFY2(rows.photos.first().startsWith(folder + QLatin1Char('/')), qPrintable(rows.photos.first()));
        QCOMPARE(rows.trips.size(), 2);
        for (const QString &trip : rows.trips)
        {
            // The key: "<folder>/<the names' pattern>|<the first file's path>".
            QCOMPARE(trip.section(QLatin1Char('\t'), 0, 0), folder);
            const QString key = trip.section(QLatin1Char('\t'), 1);
            QVERIFY2(key.startsWith(folder + QLatin1Char('/')), qPrintable(trip));
            QVERIFY2(key.contains(QLatin1Char('|') + folder + QLatin1Char('/')), qPrintable(trip));
        }

        // The library's own look at the archive finds nothing new and nothing gone.
        LuCatalogIndexer indexer(library, archive);
        const LuCatalogIndexer::Result r = indexer.run();
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.added, 0);
        QCOMPARE(r.missing, 0);
        QCOMPARE(r.photosAdded, 0);
        QCOMPARE(r.trips, 2);
    }

private slots:
    void initTestCase()
    {
        CATALOG_NEEDS_ENGINE();
        CatalogTest::quiet();
        m_card = m_dir.filePath(QStringLiteral("card"));
        makeCard(m_card);
    }

    // Killed after each step, then any command on the archive runs (here
    // the recovery every archive command starts with), and the rename is
    // asked again: one folder, told alike by everything.
    void killedAtEachStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("moved"); // the folder had moved when it was killed
        QTest::newRow("journal written") << int(LuCameraRename::JournalWritten) << false;
        QTest::newRow("folder moved") << int(LuCameraRename::FolderMoved) << true;
        QTest::newRow("log moved") << int(LuCameraRename::LogMoved) << true;
        QTest::newRow("check state moved") << int(LuCameraRename::CheckStateMoved) << true;
        QTest::newRow("names moved") << int(LuCameraRename::NamesMoved) << true;
        QTest::newRow("library written, not committed") << int(LuCameraRename::LibraryWritten) << true;
        QTest::newRow("library committed") << int(LuCameraRename::LibraryMoved) << true;
        QTest::newRow("journal removed") << int(LuCameraRename::Finished) << true;
    }
    void killedAtEachStep()
    {
        QFETCH(int, step);
        QFETCH(bool, moved);
        Archive a;
        QVERIFY(makeArchive(a.archive, a.library));
        const QString &archive = a.archive;
        const QString &library = a.library;
        const QString renamed = QStringLiteral("Family car");

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(kChild), archive, library, QStringLiteral("DASHCAM"), renamed, QString::number(step)});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // As a kill while the log was written again would leave it: its
        // rewrite half done beside it, the log itself whole.
        if (step == LuCameraRename::FolderMoved)
            QVERIFY(Card::write(archive, LuImportLog::fileName() + QStringLiteral(".moving"), "{\"path\":\"Fam"));

        LuCameraRename next(archive, QString());
        const LuCameraRename::Result recovered = next.recover();
        QVERIFY2(recovered.ok, qPrintable(recovered.error));
        QCOMPARE(recovered.undoneEarlier, !moved);
        QCOMPARE(recovered.finishedEarlier, moved && step != LuCameraRename::Finished);
        if (moved) {
            verifyAgree(archive, library, renamed, QStringLiteral("DASHCAM"));
        } else {
            verifyAgree(archive, library, QStringLiteral("DASHCAM"), renamed);
            const LuCameraRename::Result again = LuCameraRename(archive, library).rename(QStringLiteral("DASHCAM"), renamed);
            QVERIFY2(again.ok, qPrintable(again.error));
            verifyAgree(archive, library, renamed, QStringLiteral("DASHCAM"));
        }

        // The card comes back: its files are there, under the folder it
        // was renamed to, and nothing is copied again.
        const LuArchiveImport::Summary cardAgain = importCard(archive);
        QCOMPARE(cardAgain.copied, 0);
        QCOMPARE(cardAgain.alreadyThere, 7);
        QVERIFY(!QFileInfo::exists(archive + QStringLiteral("/DASHCAM")));
    }

    // What a rename refuses, leaving everything as it was: a folder that is
    // none, a name of nothing, a name taken, a library that still lists
    // files under the new name; and names made safe as folder names.
    void refusedAndMadeSafe()
    {
        Archive a;
        QVERIFY(makeArchive(a.archive, a.library));
        const QString &archive = a.archive;
        const QString &library = a.library;
        QVERIFY(QDir().mkpath(archive + QStringLiteral("/Taken")));
        const Rows before = libraryRows(library);
        const QByteArray logBefore = Card::read(LuImportLog::pathIn(archive));
        struct Refusal {
            QString from;
            QString to;
        };
        const QVector<Refusal> refusals = {{QStringLiteral("Nothing"), QStringLiteral("x")},
                                           {QStringLiteral("../archive"), QStringLiteral("x")},
                                           {QStringLiteral("DASHCAM"), QStringLiteral("..")},
                                           {QStringLiteral("DASHCAM"), QStringLiteral(" . ")},
                                           {QStringLiteral("DASHCAM"), QStringLiteral("Taken")},
                                           {QStringLiteral("DASHCAM"), QStringLiteral("DASHCAM")}};
        for (const Refusal &r : refusals) {
            const LuCameraRename::Result result = LuCameraRename(archive, library).rename(r.from, r.to);
            QVERIFY2(!result.ok && !result.error.isEmpty(), qPrintable(r.from + QStringLiteral(" -> ") + r.to));
        }
        QVERIFY(QFileInfo(archive + QStringLiteral("/DASHCAM")).isDir());
        QVERIFY(!LuCameraRename::pending(archive));
        QCOMPARE(Card::read(LuImportLog::pathIn(archive)), logBefore);
        QCOMPARE(libraryRows(library).files, before.files);

        // Stale rows under the new name (files gone, not yet dropped): the
        // library could not take the name.
        {
            CatalogTest::RawConnection raw(library);
            QVERIFY(raw.exec(QStringLiteral("UPDATE photos SET path = 'Stale/' || path")));
        }
        const LuCameraRename::Result stale = LuCameraRename(archive, library).rename(QStringLiteral("DASHCAM"), QStringLiteral("Stale"));
        QVERIFY(!stale.ok);
        QVERIFY(QFileInfo(archive + QStringLiteral("/DASHCAM")).isDir());
        {
            CatalogTest::RawConnection raw(library);
            QVERIFY(raw.exec(QStringLiteral("UPDATE photos SET path = substr(path, 7)")));
        }

        // Characters no disk takes become '_'.
        const LuCameraRename::Result made =
            LuCameraRename(archive, library).rename(QStringLiteral("DASHCAM"), QStringLiteral("Car: \"rear\"/left\t1"));
        QVERIFY2(made.ok, qPrintable(made.error));
        QCOMPARE(made.to, QStringLiteral("Car_ _rear__left_1"));
        verifyAgree(archive, library, made.to, QStringLiteral("DASHCAM"));
    }

    // Another camera whose folder's name begins with this one's: none of
    // its lines, rows or drives moves.
    void folderOfAlikeNameStays()
    {
        Archive a;
        QVERIFY(makeArchive(a.archive, a.library));
        const QString &archive = a.archive;
        const QString &library = a.library;
        QTemporaryDir &dir = a.dir;
        const QString other = dir.filePath(QStringLiteral("other card"));
        makeCard(other, 100);
        LuArchiveImport job({{other}, archive, QStringLiteral("DASHCAM 2"), false});
        job.run();
        QCOMPARE(job.status(), LuArchiveImport::Ok);
        LuCatalogIndexer indexer(library, archive);
        QVERIFY(indexer.run().ok);
        const auto linesOf = [&](const QString &folder) {
            QStringList lines;
            for (const LuImportLog::Entry &e : LuImportLog::read(archive))
                if (e.path.startsWith(folder + QLatin1Char('/')))
                    lines << e.path;
            lines.sort();
            return lines;
        };
        const auto rowsOf = [&](const QString &folder) {
            const Rows all = libraryRows(library);
            QStringList rows;
            for (const QStringList *list : {&all.files, &all.photos, &all.trips})
                for (const QString &row : *list)
                    if (row.startsWith(folder + QLatin1Char('/')) || row.startsWith(folder + QLatin1Char('\t')))
                        rows << row;
            return rows;
        };
        const QStringList otherLines = linesOf(QStringLiteral("DASHCAM 2"));
        const QStringList otherRows = rowsOf(QStringLiteral("DASHCAM 2"));
        QCOMPARE(otherLines.size(), 7);
        QCOMPARE(otherRows.size(), 5 + 1 + 2);

        const LuCameraRename::Result r = LuCameraRename(archive, library).rename(QStringLiteral("DASHCAM"), QStringLiteral("Car"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.libraryFiles, 5 + 1);
        QCOMPARE(linesOf(QStringLiteral("DASHCAM 2")), otherLines);
        QCOMPARE(rowsOf(QStringLiteral("DASHCAM 2")), otherRows);
        QCOMPARE(linesOf(QStringLiteral("Car")).size(), 7);
        QCOMPARE(rowsOf(QStringLiteral("Car")).size(), 5 + 1 + 2);
    }

    // A rename asked while an import copies into the archive waits for it
    // (or, told not to wait, renames nothing): no file goes into a folder
    // being moved, no line into a log being written again.
    void waitsForAnImport()
    {
        Archive a;
        QVERIFY(makeArchive(a.archive, a.library));
        const QString &archive = a.archive;
        const QString &library = a.library;
        QTemporaryDir &dir = a.dir;
        const QString other = dir.filePath(QStringLiteral("more"));
        QVERIFY(Card::write(other, QStringLiteral("DCIM/Movie/2026_0302_090000_0009F.MP4"), Card::randomBytes(6000, 77)));
        QVERIFY(Card::write(other, QStringLiteral("DCIM/Movie/2026_0302_090100_0010F.MP4"), Card::randomBytes(6000, 78)));
        LuArchiveImport job({{other}, archive, QStringLiteral("DASHCAM"), false});
        bool probed = false;
        LuCameraRename::Result refused;
        LuCameraRename::Result later;
        std::thread waiting;
        std::atomic_bool waited{false};
        job.setAfterWrite([&](const QString &) {
            if (probed)
                return;
            probed = true;
            // Nothing to recover: no lock is asked for, so an index waits
            // for no import.
            const LuCameraRename::Result nothing = LuCameraRename(archive, library).recover();
            QVERIFY(nothing.ok && !nothing.finishedEarlier && !nothing.undoneEarlier);
            LuCameraRename impatient(archive, library);
            impatient.setWaiting([] { return false; });
            refused = impatient.rename(QStringLiteral("DASHCAM"), QStringLiteral("Car"));
            // A patient one, from another thread: it goes on after the import.
            waiting = std::thread([&] {
                LuCameraRename patient(archive, library);
                patient.setWaiting([&] { return waited = true; });
                later = patient.rename(QStringLiteral("DASHCAM"), QStringLiteral("Car"));
            });
            QTRY_VERIFY(waited);
            QVERIFY(QFileInfo(archive + QStringLiteral("/DASHCAM")).isDir());
        });
        job.run();
        waiting.join();
        QCOMPARE(job.status(), LuArchiveImport::Ok);
        QCOMPARE(job.summary().copied, 2);
        QVERIFY(!refused.ok);
        QVERIFY(refused.error.contains(QLatin1String("in use")));
        QVERIFY2(later.ok, qPrintable(later.error));
        QVERIFY(!QFileInfo::exists(archive + QStringLiteral("/DASHCAM")));
        QCOMPARE(Card::filesUnder(archive + QStringLiteral("/Car")).size(), 9);
        const QHash<QString, LuImportLog::Entry> log = LuImportLog::read(archive);
        QCOMPARE(log.size(), 9);
        for (const LuImportLog::Entry &e : log)
            QVERIFY2(e.path.startsWith(QLatin1String("Car/")), qPrintable(e.path));
    }

    // Killed after the move, with a library that no waiting mends (its file
    // overwritten) or that an index brought up to date meanwhile: the
    // rename is finished without it, never stuck, and the archive is whole.
    void libraryNotWaitedFor_data()
    {
        QTest::addColumn<bool>("damaged"); // else: indexed meanwhile
        QTest::newRow("damaged") << true;
        QTest::newRow("indexed meanwhile") << false;
    }
    void libraryNotWaitedFor()
    {
        QFETCH(bool, damaged);
        if (damaged && CatalogTest::onServer())
            QSKIP("a file's damage");
        Archive a;
        QVERIFY(makeArchive(a.archive, a.library));
        LuCameraRename killed(a.archive, a.library);
        killed.setStepHook([](LuCameraRename::Step s) { return s != LuCameraRename::FolderMoved; });
        QVERIFY(!killed.rename(QStringLiteral("DASHCAM"), QStringLiteral("Car")).ok);
        if (damaged) {
            QVERIFY(Card::write(a.dir.path(), QStringLiteral("library.sqlite"), Card::randomBytes(20000, 3)));
            QFile::remove(a.library + QStringLiteral("-wal"));
            QFile::remove(a.library + QStringLiteral("-shm"));
        } else {
            // Every file the library knows seems gone: told so, it indexes.
            LuCatalogIndexer indexer(a.library, a.archive);
            indexer.setPruneMissing(true);
            QVERIFY(indexer.run().ok);
        }
        const LuCameraRename::Result r = LuCameraRename(a.archive, QString()).recover();
        QVERIFY2(r.ok && r.finishedEarlier, qPrintable(r.error));
        QVERIFY(!LuCameraRename::pending(a.archive));
        QVERIFY(QFileInfo(a.archive + QStringLiteral("/Car")).isDir());
        for (const LuImportLog::Entry &e : LuImportLog::read(a.archive))
            QVERIFY2(e.path.startsWith(QLatin1String("Car/")), qPrintable(e.path));
        if (damaged)
            return;
        // The index's next run drops the old names: the library agrees.
        LuCatalogIndexer again(a.library, a.archive);
        QVERIFY(again.run().ok);
        verifyAgree(a.archive, a.library, QStringLiteral("Car"), QStringLiteral("DASHCAM"));
    }

    // Killed after the move, and then someone made the old folder again:
    // left for a person to look at, nothing guessed.
    void bothFoldersAfterAKill()
    {
        Archive a;
        QVERIFY(makeArchive(a.archive, a.library));
        const QString &archive = a.archive;
        const QString &library = a.library;
        LuCameraRename rename(archive, library);
        rename.setStepHook([](LuCameraRename::Step s) { return s != LuCameraRename::FolderMoved; });
        QVERIFY(!rename.rename(QStringLiteral("DASHCAM"), QStringLiteral("Car")).ok);
        QVERIFY(QDir().mkpath(archive + QStringLiteral("/DASHCAM")));
        const LuCameraRename::Result r = LuCameraRename(archive, library).recover();
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(QLatin1String("both folders")));
        QVERIFY(LuCameraRename::pending(archive));
        // Once the stray folder is gone, the next command finishes it.
        QVERIFY(QDir(archive + QStringLiteral("/DASHCAM")).removeRecursively());
        const LuCameraRename::Result done = LuCameraRename(archive, QString()).recover();
        QVERIFY2(done.ok && done.finishedEarlier, qPrintable(done.error));
        verifyAgree(archive, library, QStringLiteral("Car"), QStringLiteral("DASHCAM"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 7 && std::strcmp(argv[1], kChild) == 0)
        return renameChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]), std::atoi(argv[6]));
    tst_LuCameraRename test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LuCameraRename.moc"
