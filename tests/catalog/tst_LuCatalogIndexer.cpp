// Indexing an archive into the library: incremental (new, changed and
// deleted files between runs), tracks through the track cache, protected
// files, a stopped index that goes on next time, and an index on a worker
// thread while the library is read.
#include "CatalogTestSupport.h"
#include "LuArchiveImport.h"
#include "LuArchiveImport.h"
#include "LuCatalogDatabase.h"

#include <QThread>
#include <QtTest>

using CatalogTest::RawConnection;

namespace {
// A drive's figures as the library lists them, held in integers only, so that two libraries'
// answers compare with == and QCOMPARE without a tolerance. start and end are local times in
// seconds, and events is the drive's event count.
struct Summary {
    qint64 start;
    qint64 end;
    int events;
    qint64 distance; // decimetres, to compare exactly
    // Compares member by member. The QVector<Summary> comparisons in stoppedIndexGoesOn and
    // archiveWithoutTheLibrarysFiles rely on it, element by element and therefore also in order.
    bool operator==(const Summary &o) const
    {
        return start == o.start && end == o.end && events == o.events && distance == o.distance;
    }
};

// Flattens the library's drivesByDay answer into one list, in the order days and drives come back.
// It opens its own connection on each call, so it sees whatever the last run left in the file.
QVector<Summary> drives(const QString &path)
{
    LuCatalogDatabase db(path);
    QVector<Summary> out;
    // A library that fails to open yields an empty list, which the callers then meet as a count or
    // content mismatch.
    if (!db.open(false))
        return out;
    for (const LuCatalogQuery::Day &day : LuCatalogQuery(db).drivesByDay())
        for (const LuCatalogQuery::Drive &d : day.drives)
            out.append({d.startLocal, d.endLocal, d.events, qint64(d.distance * 10)});
    return out;
}

// Two cameras' drives: two of the front's on March 1st (one with a harsh
// braking), one of the rear's the next day; seven files.
void addThreeDrives(CatalogArchive::Builder &archive)
{
    using CatalogTest::day;
    // The third argument is the drive's file count, and 3 + 2 + 2 gives the seven files. Each
    // addDrive call becomes one trip, so the first index writes three.
    archive.addDrive(QStringLiteral("Front"), day(2026, 3, 1, 8), 3, 48.1, 11.5, 0, 3600);
    // Only this drive carries an event, of kind "braking"; the other two pass no event list.
    archive.addDrive(QStringLiteral("Front"), day(2026, 3, 1, 17), 2, 48.2, 11.5, 90, 3600, {QStringLiteral("braking")});
    archive.addDrive(QStringLiteral("Rear"), day(2026, 3, 2, 9), 2, 48.3, 11.5, 180, 3600);
}

}

// QtTest runs each private slot as a test function, initTestCase first. Each test builds its own
// temporary archive and library, so no state passes from one test to the next.
class tst_LuCatalogIndexer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CATALOG_NEEDS_ENGINE();
        CatalogTest::quiet();
    }
    void incremental();
    void tracksFromTheCache();
    void protection_data();
    void protection();
    void protectedByTheImport();
    void stoppedIndexGoesOn_data();
    void stoppedIndexGoesOn();
    void workerThread();
    void undatedFiles();
    void hostileNamesAreOnlyValues();
    void oneFilePerContent();
    void archiveWithoutTheLibrarysFiles_data();
    void archiveWithoutTheLibrarysFiles();
    void evidenceExportInTheArchive();
};

void tst_LuCatalogIndexer::incremental()
{
    // The temporary folder holds both the library and the archive and is removed when the test
    // returns.
    QTemporaryDir dir;
    const QString db = CatalogTest::newLibrary(dir);
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 5);
    using CatalogTest::day;
    addThreeDrives(archive);

    // One run of the indexer. change alters the archive on disk before the run, and the seven
    // counts are what Result must report for that run. trips is the total in the library
    // afterwards; the other counts cover this run alone.
    struct Step {
        const char *what;
        std::function<void()> change;
        int added, changed, missing, dropped, written, removed, trips;
    };
    const QString root = archive.root();
    // Deletes one generated file by drive and file index. Drive 0 is the 08:00 front drive, 1 the
    // 17:00 front drive, 2 the rear drive, and 3 the drive added in a later step.
    const auto remove = [&](int drive, int file) {
        QVERIFY(QFile::remove(root + QLatin1Char('/') + archive.drives()[drive].files[file].relative));
    };
    // The steps run in order and build on each other: the file removed in the fourth step is
    // reported missing once, then dropped on the next run with no other change. Worked: the first
    // run adds 3 + 2 + 2 = 7 files and writes 3 trips; the new drive adds 2 files and 1 trip,
    // making 4; losing both files of drive 1 removes its trip, leaving 3.
    const Step steps[] = {
        {"first index", [] {}, 7, 0, 0, 0, 3, 0, 3},
        {"nothing changed", [] {}, 0, 0, 0, 0, 0, 0, 3},
        {"a new drive",
         [&] { archive.addDrive(QStringLiteral("Front"), day(2026, 3, 3, 7), 2, 48.4, 11.5, 0, 3600); },
         2, 0, 0, 0, 1, 0, 4},
        {"a drive's last file gone",
         [&] { remove(0, 2); },
         0, 0, 1, 0, 1, 1, 4},
        {"still gone: dropped", [] {}, 0, 0, 0, 1, 0, 0, 4},
        {"a file rewritten",
         [&] {
             // Appending 100 zero bytes to the rear drive's second file changes its size. The next
             // run counts that file as changed and rewrites the drive's trip: one trip written,
             // one removed, and the total stays at 4.
             const QString path = root + QLatin1Char('/') + archive.drives()[2].files[1].relative;
             QFile f(path);
             QVERIFY(f.open(QIODevice::Append));
             f.write(QByteArray(100, '\0'));
         },
         0, 1, 0, 0, 1, 1, 4},
        {"a whole drive gone",
         [&] {
             remove(1, 0);
             remove(1, 1);
         },
         0, 0, 2, 0, 0, 1, 3},
    };
    for (const Step &step : steps) {
        step.change();
        // A new indexer is made for each step, so anything carried from one run to the next lives
        // only in the library file.
        LuCatalogIndexer indexer(db, root);
        const LuCatalogIndexer::Result r = indexer.run();
        QVERIFY2(r.ok, qPrintable(r.error));
        const QString at = QString::fromLatin1(step.what);
        QVERIFY2(r.added == step.added, qPrintable(at + QStringLiteral(": added %1").arg(r.added)));
        QVERIFY2(r.changed == step.changed, qPrintable(at + QStringLiteral(": changed %1").arg(r.changed)));
        QVERIFY2(r.missing == step.missing, qPrintable(at + QStringLiteral(": missing %1").arg(r.missing)));
        QVERIFY2(r.dropped == step.dropped, qPrintable(at + QStringLiteral(": dropped %1").arg(r.dropped)));
        QVERIFY2(r.tripsWritten == step.written, qPrintable(at + QStringLiteral(": written %1").arg(r.tripsWritten)));
        QVERIFY2(r.tripsRemoved == step.removed, qPrintable(at + QStringLiteral(": removed %1").arg(r.tripsRemoved)));
        QVERIFY2(r.trips == step.trips, qPrintable(at + QStringLiteral(": trips %1").arg(r.trips)));
        // Besides the counts, after every step the library must pass CatalogTest::problems and
        // list exactly as many drives as Result's trips.
        QCOMPARE(CatalogTest::problems(db), QString());
        QCOMPARE(drives(db).size(), step.trips);
    }

    // The shortened drive ends with its second file; the rewritten file's
    // row has its new size; the missing files are gone from the table.
    LuCatalogDatabase library(db);
    QVERIFY(library.open(false));
    // The first front drive had three files and lost its third in the fourth step. Its end must
    // now fall two file lengths after its start, that is 08:00 plus 2 × kFileSeconds.
    bool shortened = false;
    for (const LuCatalogQuery::Day &d : LuCatalogQuery(library).drivesByDay())
        for (const LuCatalogQuery::Drive &drive : d.drives)
            if (drive.startLocal == day(2026, 3, 1, 8))
                shortened = drive.endLocal == day(2026, 3, 1, 8) + 2 * CatalogArchive::kFileSeconds;
    QVERIFY(shortened);
    RawConnection raw(db);
    // The rewritten file's row must hold its size on disk: the expected value adds the 100
    // appended bytes to the size the builder gave the file.
    QCOMPARE(raw.value(QStringLiteral("SELECT size FROM files WHERE path = '%1'")
                           .arg(archive.drives()[2].files[1].relative))
                 .toInt(),
             4096 + 1 + 100);
    // Worked count: the 7 first files plus the new drive's 2 make 9 rows, and dropping one leaves
    // 8. Drive 1's two files are still rows but marked missing, because no run has followed their
    // removal.
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 8);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files WHERE missing = 1")).toInt(), 2);
    // Every file still on disk belongs to a trip.
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files WHERE missing = 0 AND trip_id IS NULL")).toInt(), 0);
}

void tst_LuCatalogIndexer::tracksFromTheCache()
{
    // The videos are zeros: an extraction finds nothing, so every fix in
    // the library came from the cache. A file whose track is not cached
    // has none, and its trip keeps it as such.
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 9);
    // One front drive of three files. The builder places their tracks in the track cache, which
    // the counts below rely on.
    const CatalogArchive::Drive &d =
        archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 3, 1, 8), 3, 48.1, 11.5, 0, 3600);
    const QString uncached = d.files[1].relative;
    const QString name = QFileInfo(uncached).fileName();
    // A cache entry is found by the file's name and size, so the size is read from the stored
    // video. Removing the entry before the run leaves the middle file without a track.
    QVERIFY(QFile::remove(LuTrackCache::trackPathFor(name, QFileInfo(archive.root() + QLatin1Char('/') + uncached).size())));

    const QString db = CatalogTest::newLibrary(dir);
    LuCatalogIndexer indexer(db, archive.root());
    QVERIFY(indexer.run().ok);
    RawConnection raw(db);
    // Only the two still-cached files have a track, 60 samples each, and each gives one route
    // part. The uncached file gets a different track status, yet all three files stay in the
    // single trip.
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files WHERE track_status = 1 AND track_samples = 60")).toInt(), 2);
    QCOMPARE(raw.value(QStringLiteral("SELECT track_status FROM files WHERE path = '%1'").arg(uncached)).toInt(), 2);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM route_parts")).toInt(), 2);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM trips")).toInt(), 1);
    // The trip keeps the 3600-second UTC offset the drive was generated with.
    QCOMPARE(raw.value(QStringLiteral("SELECT utc_offset FROM trips")).toInt(), 3600);
}

void tst_LuCatalogIndexer::protection_data()
{
    // path is relative to the archive root, readOnly removes the file's write permission before
    // indexing, and isProtected is the expected answer.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("isProtected");
    // A whole folder name anywhere on the path marks a file protected: Event, EMER, lock (small
    // letters too), RO, Protected or Parking. "Robot" only begins with RO and Event.MP4 is a file
    // rather than a folder, so both stay unprotected. A plain day-folder file is protected by its
    // permission alone.
    QTest::newRow("a day folder") << "Front/2026/03/04/2026_0304_081500_001A.MP4" << false << false;
    QTest::newRow("Event") << "Front/Event/2026_0304_081500_001A.MP4" << false << true;
    QTest::newRow("EMER") << "Front/2026/03/04/EMER/2026_0304_081500_001A.MP4" << false << true;
    QTest::newRow("lock, small letters") << "card/lock/2026_0304_081500_001A.MP4" << false << true;
    QTest::newRow("RO") << "RO/2026_0304_081500_001A.MP4" << false << true;
    QTest::newRow("Protected") << "Front/Protected/2026_0304_081500_001A.MP4" << false << true;
    QTest::newRow("Parking") << "Front/Parking/2026_0304_081500_001A.MP4" << false << true;
    QTest::newRow("a name that only starts so") << "Front/Robot/2026_0304_081500_001A.MP4" << false << false;
    QTest::newRow("a file named so") << "Front/Event.MP4" << false << false;
    QTest::newRow("read-only") << "Front/2026/03/04/2026_0304_081500_001A.MP4" << true << true;
}

void tst_LuCatalogIndexer::protection()
{
    QFETCH(QString, path);
    QFETCH(bool, readOnly);
    QFETCH(bool, isProtected);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("archive/") + path);
    QVERIFY(CatalogArchive::writeFile(file, QByteArray(4096, '\0')));
    if (readOnly)
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // The static rule is checked on its own first, then again through a full index and the
    // protected filter, so the two must agree.
    QCOMPARE(LuCatalogIndexer::protectedByPath(path, QFileInfo(file)), isProtected);

    const QString db = CatalogTest::newLibrary(dir);
    LuCatalogIndexer indexer(db, dir.filePath(QStringLiteral("archive")));
    QVERIFY(indexer.run().ok);
    LuCatalogDatabase library(db);
    QVERIFY(library.open(false));
    LuCatalogQuery::Filter filter;
    filter.isProtected = true;
    // One file makes one drive on one day, so the protected filter lists either one day or none.
    QCOMPARE(LuCatalogQuery(library).drivesByDay(filter).size(), isProtected ? 1 : 0);
}

// A card's Event folder is gone from the archive's layout: the library
// knows the file is protected from what the import wrote.
void tst_LuCatalogIndexer::protectedByTheImport()
{
    QTemporaryDir dir;
    const QString card = dir.filePath(QStringLiteral("card"));
    // The two card files differ in content and time, 08:00 in Normal and 09:00 in Event, so the
    // protected drive can be told apart by its start.
    QVERIFY(CatalogArchive::writeFile(card + QStringLiteral("/Normal/2026_0301_080000_001A.MP4"), QByteArray(4096, 'n')));
    QVERIFY(CatalogArchive::writeFile(card + QStringLiteral("/Event/2026_0301_090000_002A.MP4"), QByteArray(4096, 'e')));
    const QString archive = dir.filePath(QStringLiteral("archive"));
    LuArchiveImport::Request request;
    request.sources = QStringList{card};
    request.archive = archive;
    LuArchiveImport import(request);
    import.run();
    QCOMPARE(import.status(), LuArchiveImport::Ok);
    // The archive paths must not keep the Event folder; otherwise the path rule alone would mark
    // the file and the import's record would go untested.
    for (const LuArchiveImport::FileReport &f : import.files())
        QVERIFY2(!f.archivePath.contains(QStringLiteral("Event")), qPrintable(f.archivePath));
    // The permission says it as well as the log: each alone is enough.
    for (const LuArchiveImport::FileReport &f : import.files())
        QFile::setPermissions(QDir(archive).filePath(f.archivePath), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString db = CatalogTest::newLibrary(dir);
    LuCatalogIndexer indexer(db, archive);
    QVERIFY(indexer.run().ok);
    LuCatalogDatabase library(db);
    QVERIFY(library.open(false));
    LuCatalogQuery::Filter filter;
    filter.isProtected = true;
    const QVector<LuCatalogQuery::Day> days = LuCatalogQuery(library).drivesByDay(filter);
    QCOMPARE(days.size(), 1);
    QCOMPARE(days.first().drives.size(), 1);
    // Local times are seconds read as if they were UTC, so converting with Qt::UTC gives the
    // wall-clock 09:00 from the Event file's name.
    QCOMPARE(QDateTime::fromSecsSinceEpoch(days.first().drives.first().startLocal, Qt::UTC).time(), QTime(9, 0));
}

void tst_LuCatalogIndexer::stoppedIndexGoesOn_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("after"); // progress reports of that phase
    // Each row cancels in one phase after that many of its progress reports. The first row stops
    // after 25 reports while files are read; the other two stop after the first or tenth report
    // while trips are written in batches of ten.
    QTest::newRow("reading files") << int(LuCatalogIndexer::ReadingFiles) << 25;
    QTest::newRow("writing trips, early") << int(LuCatalogIndexer::WritingTrips) << 1;
    QTest::newRow("writing trips, halfway") << int(LuCatalogIndexer::WritingTrips) << 10;
}

void tst_LuCatalogIndexer::stoppedIndexGoesOn()
{
    QFETCH(int, phase);
    QFETCH(int, after);
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 21);
    CatalogTest::addDrives(archive, 20, 4);

    // Two libraries share one archive: "stopped" is cancelled and later resumed, and "fresh" is
    // indexed in one run as the reference.
    const QString stopped = CatalogTest::newLibrary(dir, QStringLiteral("stopped"));
    {
        LuCatalogIndexer indexer(stopped, archive.root());
        indexer.setBatchSize(10);
        int reports = 0;
        QSet<qint64> newest;
        indexer.setProgressCallback([&](const LuCatalogIndexer::Progress &p) {
            // The && short-circuits, so only reports of the chosen phase are counted. cancel is
            // called from inside the callback, on the thread that runs run().
            if (p.phase == phase && ++reports >= after)
                indexer.cancel();
        });
        const LuCatalogIndexer::Result r = indexer.run();
        // A cancelled run reports cancelled and not ok, yet what it wrote must still pass
        // CatalogTest::problems.
        QVERIFY(r.cancelled);
        QVERIFY(!r.ok);
    }
    QCOMPARE(CatalogTest::problems(stopped), QString());
    const QVector<Summary> partial = drives(stopped);
    // At least one drive must be left unwritten; otherwise the resume below would prove nothing.
    QVERIFY(partial.size() < archive.drives().size());
    // Newest first: what was written is the newest trips.
    for (const Summary &s : partial)
        for (const CatalogArchive::Drive &d : archive.drives())
            if (d.startLocal > s.start)
                QVERIFY2(std::any_of(partial.cbegin(), partial.cend(), [&d](const Summary &o) { return o.start == d.startLocal; }),
                         "an older trip written before a newer one");

    // The resumed run continues from the stopped library. Its result must equal the fresh
    // library's drive by drive and in order, figures included.
    LuCatalogIndexer again(stopped, archive.root());
    QVERIFY(again.run().ok);
    const QString fresh = CatalogTest::newLibrary(dir, QStringLiteral("fresh"));
    LuCatalogIndexer whole(fresh, archive.root());
    QVERIFY(whole.run().ok);
    QCOMPARE(CatalogTest::problems(stopped), QString());
    QCOMPARE(drives(stopped).size(), archive.drives().size());
    QVERIFY(drives(stopped) == drives(fresh));
}

void tst_LuCatalogIndexer::workerThread()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 31);
    CatalogTest::addDrives(archive, 30, 8);
    const QString db = CatalogTest::newLibrary(dir);
    {
        // The library is created, and this connection closed, inside this scope before the indexer
        // or the reader opens it. This call uses open() with its default argument rather than
        // open(false).
        LuCatalogDatabase create(db);
        QVERIFY(create.open());
    }

    LuCatalogIndexer indexer(db, archive.root());
    indexer.setBatchSize(10);
    // The callback runs on whichever thread calls run(). The set records those threads, and the
    // mutex guards it against the worker's writes.
    QSet<Qt::HANDLE> reporters;
    QMutex lock;
    indexer.setProgressCallback([&](const LuCatalogIndexer::Progress &) {
        QMutexLocker locked(&lock);
        reporters.insert(QThread::currentThreadId());
    });
    // Written by the worker and read only after wait() returns, which orders the two threads'
    // accesses.
    LuCatalogIndexer::Result result;
    // QThread::create wraps the lambda in a thread. The unique_ptr deletes the thread object when
    // the test returns, which is after wait().
    std::unique_ptr<QThread> worker(QThread::create([&] { result = indexer.run(); }));
    worker->start();

    // The window's thread reads meanwhile, on its own connection.
    LuCatalogDatabase reader(db);
    QVERIFY(reader.open(false));
    int reads = 0, seen = 0;
    // The main thread keeps querying until the worker finishes. Each query must succeed, and the
    // listed count may only grow: a reader must never see trips taken away in the middle of an
    // index.
    while (!worker->isFinished()) {
        LuCatalogQuery query(reader);
        int listed = 0;
        for (const LuCatalogQuery::Day &d : query.drivesByDay())
            listed += d.drives.size();
        QVERIFY(!query.failed());
        QVERIFY(listed >= seen); // trips only come
        seen = listed;
        ++reads;
    }
    worker->wait();
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(reads > 0);
    // Exactly one thread reported progress, and it was not this one.
    QCOMPARE(reporters.size(), 1);
    QVERIFY(!reporters.contains(QThread::currentThreadId()));
    // A last read after the worker has finished must list every generated drive.
    int listed = 0;
    for (const LuCatalogQuery::Day &d : LuCatalogQuery(reader).drivesByDay())
        listed += d.drives.size();
    QCOMPARE(listed, archive.drives().size());
}

void tst_LuCatalogIndexer::undatedFiles()
{
    // A file whose name carries no time: a trip of its own, listed last,
    // found by place but never by a time range.
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 13);
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 3, 1, 8), 2, 48.1, 11.5, 0, 3600);
    // clip.MP4 has no date in its name and sits under Front/misc. Only its cached track carries
    // times: 30 fixes, one second apart, from 07:00 on March 9.
    const QString name = QStringLiteral("clip.MP4");
    const QByteArray video(5000, '\0');
    QVERIFY(CatalogArchive::writeFile(archive.root() + QStringLiteral("/Front/misc/") + name, video));
    QByteArray track;
    for (int s = 0; s < 30; ++s)
        track += CatalogArchive::Builder::trackLine(CatalogTest::day(2026, 3, 9, 7) + s, 48.3 + s * 1e-4, 11.7, 40, false);
    QVERIFY(CatalogArchive::writeFile(LuTrackCache::trackPathFor(name, video.size()), track));

    const QString db = CatalogTest::newLibrary(dir);
    LuCatalogIndexer indexer(db, archive.root());
    QVERIFY(indexer.run().ok);
    LuCatalogDatabase library(db);
    QVERIFY(library.open(false));
    LuCatalogQuery query(library);
    // Each machine mounts an office's archive where it likes: a server
    // keeps no one machine's folder.
    QCOMPARE(query.archiveRoot(), CatalogTest::onServer() ? QString() : QDir(archive.root()).absolutePath());
    const QVector<LuCatalogQuery::Day> days = query.drivesByDay();
    // There are two days: March 1 first, then the undated trip's day, with an invalid date, last.
    QCOMPARE(days.size(), 2);
    QCOMPARE(days.first().date, QDate(2026, 3, 1));
    QVERIFY(!days.last().date.isValid());
    QVERIFY(!days.last().drives.first().dated);

    // Worked: 48.3015 is 48.3 + 15 × 0.0001, exactly fix 15. The closest moment is therefore
    // second 15 of the clip, well inside the 30 m radius.
    const QVector<LuCatalogQuery::Moment> near = query.near({48.3015, 11.7, 30});
    QCOMPARE(near.size(), 1);
    QCOMPARE(near.first().file, QStringLiteral("Front/misc/clip.MP4"));
    QCOMPARE(near.first().second, 15.0);
    QVERIFY(!near.first().dated);
    QCOMPARE(near.first().timeText(), QStringLiteral("undated"));

    LuCatalogQuery::Filter march;
    // A range from 1970 to 2030 covers the clip's track times, yet find returns only the dated
    // drive, so the track's times do not date the file. An empty filter finds both.
    march.fromLocal = CatalogTest::day(1970, 1, 1);
    march.toLocal = CatalogTest::day(2030, 1, 1);
    QCOMPARE(query.find(march).size(), 1);
    QCOMPARE(query.find({}).size(), 2);
    QVERIFY(!query.failed());
}

// A camera folder named to break a query written by hand: the library binds
// every value, so the name is only a name, on every engine.
void tst_LuCatalogIndexer::hostileNamesAreOnlyValues()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 61);
    // A camera folder name containing quotes, a statement separator and a comment marker. It
    // becomes part of each file's path and camera.
    const QString hostile = QStringLiteral("x'); DROP TABLE files;--");
    archive.addDrive(hostile, CatalogTest::day(2026, 4, 1, 8), 2, 48.1, 11.5, 90, 3600, {QStringLiteral("braking")});
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 4, 1, 12), 2, 48.1, 11.5, 90, 3600);
    const QString db = CatalogTest::newLibrary(dir);
    const LuCatalogIndexer::Result r = LuCatalogIndexer(db, archive.root()).run();
    QVERIFY2(r.ok, qPrintable(r.error));
    // Both drives are indexed, giving two trips from four files, and the odd name does not fail
    // the run.
    QCOMPARE(r.trips, 2);

    LuCatalogDatabase library(db);
    QVERIFY(library.open(false));
    LuCatalogQuery query(library);
    LuCatalogQuery::Filter filter;
    // Filtering by the exact name must return its one drive with the name unchanged.
    filter.camera = hostile;
    const QVector<LuCatalogQuery::Day> days = query.drivesByDay(filter);
    QCOMPARE(days.size(), 1);
    QCOMPARE(days.first().drives.size(), 1);
    QCOMPARE(days.first().drives.first().camera, hostile);
    filter.eventKind = QStringLiteral("braking");
    QCOMPARE(query.find(filter).size(), 1);
    filter.eventKind.clear();
    // Pasted into a query's text, this value would match every row; bound as a value, it matches
    // no camera, so the answer is empty.
    filter.camera = QStringLiteral("Front' OR '1'='1");
    QVERIFY(query.drivesByDay(filter).isEmpty());
    QVERIFY(!query.failed());
    CatalogTest::RawConnection raw(db);
    // All four file rows are still present after the queries above.
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 4);
}

// One card imported under two camera names holds one set of recordings:
// the library keeps each content once, by the hashes the import verified,
// and a recording moved to another folder is the same one.
void tst_LuCatalogIndexer::oneFilePerContent()
{
    QTemporaryDir dir;
    CatalogArchive::Builder card(dir.filePath(QStringLiteral("card")), 67);
    // A card holding one drive of three files.
    card.addDrive(QStringLiteral("DCIM"), CatalogTest::day(2026, 5, 2, 9), 3, 48.2, 11.4, 10, 3600);
    const QString root = dir.filePath(QStringLiteral("archive"));
    // The same card is imported twice into one archive under two camera names, so each of its
    // three recordings is stored twice.
    for (const QString camera : {QStringLiteral("Van"), QStringLiteral("Spare")}) {
        LuArchiveImport::Request request;
        request.sources = QStringList{card.root()};
        request.archive = root;
        request.camera = camera;
        LuArchiveImport import(request);
        import.run();
        QCOMPARE(import.status(), LuArchiveImport::Ok);
    }
    const QString db = CatalogTest::newLibrary(dir);
    const LuCatalogIndexer::Result r = LuCatalogIndexer(db, root).run();
    QVERIFY2(r.ok, qPrintable(r.error));
    // The second set of three is counted as copies rather than added. That leaves three rows, each
    // with a hash, and one trip.
    QCOMPARE(r.copies, 3);
    QCOMPARE(r.added, 3);
    QCOMPARE(r.trips, 1);
    CatalogTest::RawConnection raw(db);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 3);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files WHERE hash IS NOT NULL")).toInt(), 3);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM trips")).toInt(), 1);
    QCOMPARE(CatalogTest::problems(db), QString());
}

// A library of two cameras' drives, indexed again from a folder that holds
// none of them: a share not mounted (its empty mount point), another card,
// the camera's folder gone. Nothing is marked missing, no trip removed,
// unless pruning is asked for; an archive that only lost some files is
// brought up to date as ever.
void tst_LuCatalogIndexer::archiveWithoutTheLibrarysFiles_data()
{
    QTest::addColumn<QString>("folder"); // "empty", "other", "archive", "one left"
    QTest::addColumn<QString>("camera");
    // prune lets the run mark files missing even when the folder holds none of the library's
    // files. refused is whether the run must decline with archiveAbsent set.
    QTest::addColumn<bool>("prune");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("missing"); // marked by the index
    // Worked: pruning the empty folder marks all 7 files missing, and with one recording left the
    // other 6 are marked. The refused rows mark none.
    QTest::newRow("an empty mount point") << "empty" << "" << false << true << 0;
    QTest::newRow("another card's folder") << "other" << "" << false << true << 0;
    QTest::newRow("the camera's folder gone") << "archive" << "Rear" << false << true << 0;
    QTest::newRow("emptied for good, pruned") << "empty" << "" << true << false << 7;
    QTest::newRow("one recording left") << "one left" << "" << false << false << 6;
}

void tst_LuCatalogIndexer::archiveWithoutTheLibrarysFiles()
{
    QFETCH(QString, folder);
    QFETCH(QString, camera);
    QFETCH(bool, prune);
    QFETCH(bool, refused);
    QFETCH(int, missing);
    QTemporaryDir dir;
    const QString db = CatalogTest::newLibrary(dir);
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 71);
    using CatalogTest::day;
    addThreeDrives(archive);
    // The first index, from the full archive, must list three drives. They are kept to compare
    // against after a refused run.
    QVERIFY(LuCatalogIndexer(db, archive.root()).run().ok);
    const QVector<Summary> before = drives(db);
    QCOMPARE(before.size(), 3);

    // root stays the archive unless the row points the indexer at another folder.
    QString root = archive.root();
    if (folder == QLatin1String("empty")) {
        // An existing but empty folder, like a share's mount point with nothing mounted.
        root = dir.filePath(QStringLiteral("mnt/share"));
        QVERIFY(QDir().mkpath(root));
    } else if (folder == QLatin1String("other")) {
        // A different archive with its own drive of two files, none of them the library's.
        CatalogArchive::Builder other(dir.filePath(QStringLiteral("other card")), 73);
        other.addDrive(QStringLiteral("DCIM"), day(2026, 4, 1, 8), 2, 48.1, 11.5, 0, 3600);
        root = other.root();
    } else if (folder == QLatin1String("archive") && !camera.isEmpty()) {
        // Only the Rear folder is removed. setCamera below limits the run to that camera, so the
        // front files still on disk play no part.
        QVERIFY(QDir(archive.root() + QLatin1Char('/') + camera).removeRecursively());
    } else if (folder == QLatin1String("one left")) {
        // Keeps the first file of drive 0 and deletes the other six.
        const CatalogArchive::File kept = archive.drives()[0].files[0];
        for (const CatalogArchive::Drive &d : archive.drives())
            for (const CatalogArchive::File &f : d.files)
                if (f.relative != kept.relative)
                    QVERIFY(QFile::remove(archive.root() + QLatin1Char('/') + f.relative));
    }

    LuCatalogIndexer indexer(db, root);
    indexer.setCamera(camera);
    indexer.setPruneMissing(prune);
    const LuCatalogIndexer::Result r = indexer.run();
    // A refused run is not ok, marks nothing missing and leaves the library as it was. No row may
    // report damage.
    QCOMPARE(r.archiveAbsent, refused);
    QCOMPARE(r.ok, !refused);
    QCOMPARE(r.missing, missing);
    QCOMPARE(r.damaged, false);
    RawConnection raw(db);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files WHERE missing = 1")).toInt(), missing);
    if (refused) {
        // known must be 7 for the whole library, or 2, the Rear drive's files, when the run is
        // limited to that camera.
        QCOMPARE(r.known, camera.isEmpty() ? 7 : 2);
        // The error must name the folder it looked in, as an absolute path with native separators:
        // the root itself, or its camera subfolder.
        QVERIFY2(r.error.contains(QDir::toNativeSeparators(QFileInfo(camera.isEmpty() ? root : root + QLatin1Char('/') + camera).absoluteFilePath())),
                 qPrintable(r.error));
        QCOMPARE(drives(db), before);
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 7);
        // Asked again, still nothing is dropped.
        QVERIFY(indexer.run().archiveAbsent);
        QCOMPARE(drives(db), before);
    } else {
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        // Worked: pruning the empty folder leaves no trip, while with one recording left, drive
        // 0's remaining file still makes one trip.
        QCOMPARE(r.trips, missing == 7 ? 0 : 1);
        QCOMPARE(drives(db).size(), r.trips);
    }
    QCOMPARE(CatalogTest::problems(db), QString());
}

// An evidence export the user wrote into the archive (its channels carry no
// stamp, "front.mp4"): no drive of the library's.
void tst_LuCatalogIndexer::evidenceExportInTheArchive()
{
    QTemporaryDir dir;
    const QString db = CatalogTest::newLibrary(dir);
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 79);
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 3, 1, 8), 2, 48.1, 11.5, 0, 3600);
    // An incident folder inside the camera's folder, holding three videos, a track file and a
    // manifest. All but the manifest are 4096-byte files.
    const QString incident = archive.root() + QStringLiteral("/Front/incident 2026-03-01");
    for (const char *name : {"front.mp4", "rear.mp4", "interior.mp4", "track.gpx"})
        QVERIFY(CatalogArchive::writeFile(incident + QLatin1Char('/') + QLatin1String(name), QByteArray(4096, '\0')));
    QVERIFY(CatalogArchive::writeFile(incident + QStringLiteral("/manifest.json"),
                                      QByteArray("{\"format\": \"dravelo-evidence-manifest\", \"formatVersion\": 1}")));
    const LuCatalogIndexer::Result r = LuCatalogIndexer(db, archive.root()).run();
    QVERIFY2(r.ok, qPrintable(r.error));
    // Only the drive's two files are counted, and no path under the incident folder reaches the
    // files table.
    QCOMPARE(r.files, 2);
    QCOMPARE(r.trips, 1);
    RawConnection raw(db);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files WHERE path LIKE '%incident%'")).toInt(), 0);
}

// QTEST_GUILESS_MAIN gives the test a main with a QCoreApplication and no GUI. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_LuCatalogIndexer)
#include "tst_LuCatalogIndexer.moc"
