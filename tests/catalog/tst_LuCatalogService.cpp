// The library as the window uses it: questions and the index on threads of
// their own, answers as signals, a damaged library rebuilt from the archive,
// and the files of a drive found again on this machine. On an office's
// server too: a reviewer's account only reads, a lost server is found
// again by itself, another machine's index is told, a refusal is told once.
#include "CatalogTestSupport.h"
#include "HWFileManager.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogService.h"
#include "LuTrackCache.h"
#include "LuTrackDecoder.h"
#include "LuTrackReader.h"
#include "PgTestRole.h"
#include "PgTestServer.h"

#include <QSignalSpy>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtTest>

#include <memory>
#include <thread>

class tst_LuCatalogService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { CatalogTest::quiet(); }
    void indexThenAsk();
    void questionsWhileIndexing();
    void indexReadsThroughTheSharedCache();
    void retiredIndexLetsGoOfTheSharedCache();
    void damagedLibraryIsRebuilt_data();
    void damagedLibraryIsRebuilt();
    void archiveNotMountedLeavesTheDrives();
    void anotherProgramsDatabaseIsLeftAlone();
    void tripFilesFoundOnThisMachine_data();
    void tripFilesFoundOnThisMachine();
    void fileChangedByAnotherProcess();
    void reviewerOnlyReads();
    void anotherWritersIndexIsTold();
    void lostServerFoundAgain_data();
    void lostServerFoundAgain();
    void refusalToldOnce_data();
    void refusalToldOnce();
};

namespace {
constexpr int kWait = 60000;

LuCatalogIndexer::Result indexed(LuCatalogService &service, const QString &root, bool rebuild = false)
{
    QSignalSpy done(&service, &LuCatalogService::indexed);
    if (rebuild)
        service.rebuild(root);
    else
        service.index(root);
    if (!done.wait(kWait))
        return {};
    return done.first().first().value<LuCatalogIndexer::Result>();
}
}

void tst_LuCatalogService::indexThenAsk()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 41);
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 3, 1, 8), 3, 48.1, 11.5, 0, 3600);
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 3, 2, 17), 2, 48.2, 11.5, 90, 3600,
                     {QStringLiteral("braking")});
    LuCatalogService service(dir.filePath(QStringLiteral("library.sqlite")));

    QSignalSpy opened(&service, &LuCatalogService::opened);
    service.open();
    QVERIFY(opened.wait(kWait));
    QCOMPARE(opened.first().at(0).toBool(), true);

    QSignalSpy progress(&service, &LuCatalogService::indexProgress);
    const LuCatalogIndexer::Result result = indexed(service, archive.root());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.trips, 2);
    QVERIFY(!progress.isEmpty());
    QVERIFY(!service.indexing());

    // Answers carry the number of their question: only the last one counts.
    QSignalSpy drives(&service, &LuCatalogService::drivesAnswered);
    service.askDrives({});
    const int last = service.askDrives({});
    QTRY_COMPARE_WITH_TIMEOUT(drives.size(), 2, kWait);
    QCOMPARE(drives.last().at(0).toInt(), last);
    const auto days = drives.last().at(1).value<QVector<LuCatalogQuery::Day>>();
    QCOMPARE(days.size(), 2);
    QCOMPARE(days.first().date, QDate(2026, 3, 2)); // newest first
    QCOMPARE(days.first().drives.first().events, 1);

    // A drive's files are paths on this machine, in the trip's order.
    QSignalSpy files(&service, &LuCatalogService::tripFilesAnswered);
    const int asked = service.askTripFiles(days.last().drives.first().tripId);
    QVERIFY(files.wait(kWait));
    QCOMPARE(files.first().at(0).toInt(), asked);
    const QStringList paths = files.first().at(2).toStringList();
    QStringList expected;
    for (const CatalogArchive::File &f : archive.drives().first().files)
        expected << QDir(archive.root()).filePath(f.relative);
    QCOMPARE(paths, expected);

    QSignalSpy near(&service, &LuCatalogService::nearAnswered);
    const CatalogArchive::Point &p = archive.drives().at(1).points.at(30);
    service.askNear({p.latitude, p.longitude, 50.0}, {});
    QVERIFY(near.wait(kWait));
    const auto moments = near.first().at(1).value<QVector<LuCatalogQuery::Moment>>();
    QCOMPARE(moments.size(), 1);
    QCOMPARE(moments.first().tripId, days.first().drives.first().tripId);
}

void tst_LuCatalogService::questionsWhileIndexing()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 43);
    CatalogTest::addDrives(archive, 40, 6);
    LuCatalogService service(dir.filePath(QStringLiteral("library.sqlite")));
    QSignalSpy done(&service, &LuCatalogService::indexed);
    QSignalSpy drives(&service, &LuCatalogService::drivesAnswered);
    QSignalSpy failed(&service, &LuCatalogService::questionFailed);
    service.index(archive.root());
    // A second index asked while one runs follows it, once.
    service.index(archive.root());
    // Questions are answered while the index writes: never "locked".
    for (int i = 0; i < 5; ++i)
        service.askDrives({});
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(drives.size(), 5, kWait);
    QVERIFY(failed.isEmpty());
    const auto second = done.at(1).first().value<LuCatalogIndexer::Result>();
    QVERIFY(second.ok);
    QCOMPARE(second.added, 0);
}

namespace {
// First in the shared cache's table: holds each extraction until opened,
// which happens only once the window has begun to retire the service.
class HeldExtraction : public LuTrackDecoder
{
public:
    LuTrackLayouts::Layout layout() const override { return LuTrackLayouts::None; }
    Round recognise(const LuTrackSource &) const override { return ByName; }
    int read(const LuTrackSource &, LuTrackOutput &) const override
    {
        QMutexLocker lock(&m_lock);
        ++m_entered;
        m_changed.wakeAll();
        while (!m_open)
            m_changed.wait(&m_lock);
        ++m_left;
        return -1; // the decoders after it read the track
    }
    bool waitEntered()
    {
        QMutexLocker lock(&m_lock);
        QDeadlineTimer deadline(60000);
        while (m_entered == 0)
            if (!m_changed.wait(&m_lock, deadline))
                return false;
        return true;
    }
    void retiring()
    {
        QMutexLocker lock(&m_lock);
        m_retiring = true;
        m_changed.wakeAll();
    }
    void openOnceRetiring()
    {
        QMutexLocker lock(&m_lock);
        while (!m_retiring)
            m_changed.wait(&m_lock);
        m_open = true;
        m_changed.wakeAll();
    }
    void open()
    {
        QMutexLocker lock(&m_lock);
        m_open = true;
        m_changed.wakeAll();
    }
    bool allLeft() const
    {
        QMutexLocker lock(&m_lock);
        return m_left == m_entered;
    }

private:
    mutable QMutex m_lock;
    mutable QWaitCondition m_changed;
    mutable int m_entered = 0;
    mutable int m_left = 0;
    bool m_retiring = false;
    bool m_open = false;
};
}

// The window's cache and pool, shared with the list and the player: the
// index reads the new recordings' tracks through them, not through a cache
// and a pool of its own.
void tst_LuCatalogService::indexReadsThroughTheSharedCache()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 45);
    CatalogTest::addDrives(archive, 6, 3);
    QDir(HWFileManager::instance()->gpsDir()).removeRecursively(); // no track read before
    LuTrackCache tracks;
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    LuCatalogService service(dir.filePath(QStringLiteral("library.sqlite")));
    service.setTrackReading(&tracks, &pool, -1);
    const LuCatalogIndexer::Result result = indexed(service, archive.root());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.trips, 8); // with the two the archive always has
    QVERIFY2(tracks.extractions() >= 8, qPrintable(QString::number(tracks.extractions())));
}

// Retired while it indexes, a service that borrowed the window's cache and
// pool has stopped using them when retire() returns: the window may go. An
// extraction is held at a gate until retire() has begun.
void tst_LuCatalogService::retiredIndexLetsGoOfTheSharedCache()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 47);
    CatalogTest::addDrives(archive, 20, 6);
    QDir(HWFileManager::instance()->gpsDir()).removeRecursively();
    auto gate = std::make_shared<HeldExtraction>();
    LuTrackReader::Decoders table{gate};
    for (const auto &decoder : LuTrackReader::layouts())
        table.push_back(decoder);
    auto tracks = std::make_unique<LuTrackCache>(LuTrackReader(table));
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    auto *service = new LuCatalogService(dir.filePath(QStringLiteral("library.sqlite")));
    service->setTrackReading(tracks.get(), &pool, -1);
    service->index(archive.root());
    QVERIFY(gate->waitEntered());
    std::thread opener([gate] { gate->openOnceRetiring(); });
    gate->retiring();
    service->retire();
    const bool allLeft = gate->allLeft();
    gate->open();
    opener.join();
    QVERIFY(allLeft);
    pool.waitForDone();
    tracks.reset(); // what the window's end does
    QSignalSpy gone(service, &QObject::destroyed);
    QVERIFY(gone.wait(kWait));
}

// A file that is no database, and a library whose pages broke (which
// SQLite opens, answering from the pages still whole): the window is told
// it is damaged, with a rebuild, before any drive is listed from it.
void tst_LuCatalogService::damagedLibraryIsRebuilt_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("no database at all") << "text";
    QTest::newRow("one page zeroed") << "zero";
    QTest::newRow("cut at a page boundary") << "cut";
}

void tst_LuCatalogService::damagedLibraryIsRebuilt()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 47);
    archive.addDrive(QStringLiteral("Rear"), CatalogTest::day(2026, 4, 1, 9), 2, 48.3, 11.5, 180, 3600);
    const QString path = dir.filePath(QStringLiteral("library.sqlite"));
    if (damage == QLatin1String("text")) {
        QVERIFY(CatalogArchive::writeFile(path, QByteArray("this is no database at all").repeated(200)));
    } else {
        // A library of more drives than the one the rebuild finds, so that
        // its pages are many.
        CatalogArchive::Builder before(dir.filePath(QStringLiteral("before")), 71);
        CatalogTest::addDrives(before, 7, 29);
        LuCatalogIndexer indexer(path, before.root());
        QVERIFY(indexer.run().ok);
        QVERIFY(CatalogTest::breakPages(path, damage));
    }

    LuCatalogService service(path);
    QSignalSpy opened(&service, &LuCatalogService::opened);
    service.open();
    QVERIFY(opened.wait(kWait));
    QCOMPARE(opened.first().at(0).toBool(), false);
    QVERIFY(!opened.first().at(1).toString().isEmpty());
    QCOMPARE(opened.first().at(2).toBool(), true);

    QSignalSpy failed(&service, &LuCatalogService::questionFailed);
    service.askDrives({});
    QVERIFY(failed.wait(kWait));
    QCOMPARE(failed.first().at(2).toBool(), true);

    const LuCatalogIndexer::Result result = indexed(service, archive.root(), true);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.trips, 1);
    QSignalSpy drives(&service, &LuCatalogService::drivesAnswered);
    service.askDrives({});
    QVERIFY(drives.wait(kWait));
    QCOMPARE(drives.first().at(1).value<QVector<LuCatalogQuery::Day>>().size(), 1);
    // The damaged file stays beside the new library, for whoever wants it.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("library*")}, QDir::Files).size() > 1, true);
}

// The archive folder is an empty mount point (its share not mounted): the
// index changes nothing and says why, and the drives stay listed.
void tst_LuCatalogService::archiveNotMountedLeavesTheDrives()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("share")), 53);
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 4, 2, 9), 2, 48.3, 11.5, 180, 3600);
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 4, 3, 9), 2, 48.3, 11.5, 180, 3600);
    LuCatalogService service(dir.filePath(QStringLiteral("library.sqlite")));
    QVERIFY(indexed(service, archive.root()).ok);

    const QString mountPoint = dir.filePath(QStringLiteral("mnt/archive"));
    QVERIFY(QDir().mkpath(mountPoint));
    const LuCatalogIndexer::Result result = indexed(service, mountPoint);
    QVERIFY(!result.ok);
    QVERIFY(result.archiveAbsent);
    QVERIFY(!result.damaged);
    QCOMPARE(result.missing, 0);
    QCOMPARE(result.tripsRemoved, 0);

    QSignalSpy drives(&service, &LuCatalogService::drivesAnswered);
    service.askDrives({});
    QVERIFY(drives.wait(kWait));
    QCOMPARE(drives.first().at(1).value<QVector<LuCatalogQuery::Day>>().size(), 2);
}

// Another program's database named as the library (--db of the player):
// said once, no rebuild offered, and not a byte of it written.
void tst_LuCatalogService::anotherProgramsDatabaseIsLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.db"));
    {
        CatalogTest::RawConnection raw(path);
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    LuCatalogService service(path);
    QSignalSpy opened(&service, &LuCatalogService::opened);
    service.open();
    QVERIFY(opened.wait(kWait));
    QCOMPARE(opened.first().at(0).toBool(), false);
    QVERIFY2(opened.first().at(1).toString().contains(QLatin1String("not a library")),
             qPrintable(opened.first().at(1).toString()));
    QCOMPARE(opened.first().at(2).toBool(), false);
    QSignalSpy failed(&service, &LuCatalogService::questionFailed);
    service.askDrives({});
    QVERIFY(failed.wait(kWait));
    QCOMPARE(failed.first().at(2).toBool(), false);

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("notes.db")});
}

namespace {
// A library on the test server, indexed as its superuser from `archive`.
QString serverLibrary(PgTestServer &server, const CatalogArchive::Builder &archive)
{
    const QString location = server.newDatabase();
    if (location.isEmpty() || !PgTestRole::readyForLibrary(server, location))
        return QString();
    LuCatalogIndexer indexer(location, archive.root());
    return indexer.run().ok ? location : QString();
}

// An archive of one drive, and its library on the test server.
struct OfficeLibrary {
    explicit OfficeLibrary(quint32 seed)
        : archive(dir.filePath(QStringLiteral("archive")), seed)
    {
        archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 6, 1, 9), 2, 48.1, 11.5, 0, 3600);
        location = serverLibrary(server, archive);
    }
    // Another drive in the archive, the next day, not indexed yet.
    void addDrive(const QString &camera = QStringLiteral("Front"))
    {
        archive.addDrive(camera, CatalogTest::day(2026, 6, 2 + added++, 9), 1, 48.2, 11.5, 0, 3600);
    }

    QTemporaryDir dir;
    CatalogArchive::Builder archive;
    PgTestServer server;
    QString location;
    int added = 0;
};

int drivesIn(const QVector<LuCatalogQuery::Day> &days)
{
    int n = 0;
    for (const LuCatalogQuery::Day &day : days)
        n += day.drives.size();
    return n;
}

// The drives the service lists now; -1 when the question failed.
int askedDrives(LuCatalogService &service)
{
    QSignalSpy drives(&service, &LuCatalogService::drivesAnswered);
    QSignalSpy failed(&service, &LuCatalogService::questionFailed);
    service.askDrives({});
    if (!QTest::qWaitFor([&] { return !drives.isEmpty() || !failed.isEmpty(); }, kWait) || drives.isEmpty())
        return -1;
    return drivesIn(drives.first().at(1).value<QVector<LuCatalogQuery::Day>>());
}

bool openedWell(LuCatalogService &service)
{
    QSignalSpy opened(&service, &LuCatalogService::opened);
    service.open();
    return opened.wait(kWait) && opened.first().at(0).toBool();
}

// Ends the service's connections as an administrator would, found by the
// name the player gives them.
bool endConnections(PgTestServer &server, const QString &location)
{
    return server.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                      "WHERE application_name = 'dravelo' AND datname = '%1'")
                           .arg(PgTestRole::databaseOf(location)));
}

#define NEEDS_SERVER()                                                                                                 \
    if (!PgTestServer::available())                                                                                    \
    QSKIP("no PostgreSQL test server (run through ctest)")
}

// A drive's files are where this machine has the archive: a server's
// library always below the settings' folder, a file's below the folder it
// was indexed from while that is there, else below the settings' folder.
void tst_LuCatalogService::tripFilesFoundOnThisMachine_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<bool>("indexedFolderGone");
    QTest::addColumn<bool>("fromSettings");
    QTest::newRow("file, indexed folder there") << false << false << false;
    QTest::newRow("file, indexed folder gone") << false << true << true;
    QTest::newRow("server") << true << false << true;
}

void tst_LuCatalogService::tripFilesFoundOnThisMachine()
{
    QFETCH(bool, onServer);
    QFETCH(bool, indexedFolderGone);
    QFETCH(bool, fromSettings);
    if (onServer)
        NEEDS_SERVER();
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 53);
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 5, 1, 9), 2, 48.1, 11.5, 0, 3600);
    PgTestServer server;
    QString location = dir.filePath(QStringLiteral("library.sqlite"));
    if (onServer) {
        location = serverLibrary(server, archive);
        QVERIFY(!location.isEmpty());
    } else {
        QVERIFY(LuCatalogIndexer(location, archive.root()).run().ok);
    }
    const QString mounted = dir.filePath(QStringLiteral("mounted here"));
    if (indexedFolderGone)
        QVERIFY(QDir().rename(archive.root(), mounted));

    LuCatalogService service(location);
    service.setArchiveFolder(mounted);
    QSignalSpy drives(&service, &LuCatalogService::drivesAnswered);
    service.askDrives({});
    QVERIFY(drives.wait(kWait));
    const auto days = drives.first().at(1).value<QVector<LuCatalogQuery::Day>>();
    QCOMPARE(drivesIn(days), 1);
    QSignalSpy files(&service, &LuCatalogService::tripFilesAnswered);
    service.askTripFiles(days.first().drives.first().tripId);
    QVERIFY(files.wait(kWait));
    const QString root = fromSettings ? mounted : archive.root();
    QStringList expected;
    for (const CatalogArchive::File &f : archive.drives().first().files)
        expected << QDir(root).filePath(f.relative);
    QCOMPARE(files.first().at(2).toStringList(), expected);
}

// Another process's index of the same file shows up without a restart,
// told once, and this service's own index resets what it compares with.
void tst_LuCatalogService::fileChangedByAnotherProcess()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 59);
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 5, 2, 9), 2, 48.1, 11.5, 0, 3600);
    const QString path = dir.filePath(QStringLiteral("library.sqlite"));
    LuCatalogService service(path);
    service.setPollInterval(100);
    QVERIFY(openedWell(service));
    QSignalSpy changed(&service, &LuCatalogService::changed);
    QVERIFY(indexed(service, archive.root()).ok);
    QCOMPARE(askedDrives(service), 1);
    // Its own index is not news: several looks at the file go by untold.
    QTest::qWait(500);
    QCOMPARE(changed.count(), 0);

    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 5, 3, 9), 2, 48.1, 11.5, 0, 3600);
    QVERIFY(LuCatalogIndexer(path, archive.root()).run().ok);
    QVERIFY(changed.wait(kWait));
    QCOMPARE(askedDrives(service), 2);
    // Told once: several more looks go by without another.
    QTest::qWait(500);
    QCOMPARE(changed.count(), 1);
}

// A reviewer's account: the library is listed, never indexed, whether the
// service already knows (refused at once) or not yet (the index finds it).
void tst_LuCatalogService::reviewerOnlyReads()
{
    NEEDS_SERVER();
    OfficeLibrary office(61);
    QVERIFY(!office.location.isEmpty());
    PgTestRole reviewer(office.server, office.location, PgTestRole::Reads);
    QVERIFY(reviewer.ok());
    QVERIFY(reviewer.usePassword());
    office.addDrive();

    {
        // Not opened yet: the index itself finds the account may not write.
        LuCatalogService service(reviewer.connection());
        const LuCatalogIndexer::Result result = indexed(service, office.archive.root());
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
    }

    LuCatalogService service(reviewer.connection());
    QVERIFY(service.isServer());
    QVERIFY(openedWell(service));
    QCOMPARE(service.writable(), false);
    QSignalSpy done(&service, &LuCatalogService::indexed);
    QCOMPARE(service.index(office.archive.root()), false);
    QCOMPARE(service.rebuild(office.archive.root()), false);
    QVERIFY(!service.indexing());
    QCOMPARE(askedDrives(service), 1);
    QCOMPARE(done.count(), 0);

    LuCatalogService importer(office.location);
    QVERIFY(openedWell(importer));
    QCOMPARE(importer.writable(), true);
    QCOMPARE(askedDrives(importer), 1);
}

// Another machine's index on the server: told through the server's
// notifications (no look every few seconds here), at most once a second
// however many batches it commits, and listed when asked again.
void tst_LuCatalogService::anotherWritersIndexIsTold()
{
    NEEDS_SERVER();
    OfficeLibrary office(67);
    QVERIFY(!office.location.isEmpty());
    LuCatalogService service(office.location);
    service.setPollInterval(3600 * 1000);
    QVERIFY(openedWell(service));
    QCOMPARE(askedDrives(service), 1);

    QVector<qint64> told;
    QElapsedTimer clock;
    clock.start();
    connect(&service, &LuCatalogService::changed, this, [&] { told << clock.elapsed(); });
    for (int d = 0; d < 6; ++d)
        office.addDrive(QStringLiteral("Rear"));
    // On a thread of its own, as another machine: the test's thread takes
    // each signal as it comes.
    LuCatalogIndexer other(office.location, office.archive.root());
    other.setBatchSize(1);
    bool ok = false;
    std::unique_ptr<QThread> machine(QThread::create([&] { ok = other.run().ok; }));
    machine->start();
    QTRY_VERIFY_WITH_TIMEOUT(machine->isFinished(), kWait);
    QVERIFY(ok);
    QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), kWait);
    QCOMPARE(askedDrives(service), 7);
    // The notifications of the later batches, held back to one a second,
    // come over the next while.
    QTest::qWait(1500);
    for (int i = 1; i < told.size(); ++i)
        QVERIFY2(told[i] - told[i - 1] >= 900, qPrintable(QStringLiteral("told %1 ms apart").arg(told[i] - told[i - 1])));
}

// The connection ended by the administrator, or the whole server down for
// a while: offline (told without a question), questions fail at once
// meanwhile, then back by itself, listening again, and answering.
void tst_LuCatalogService::lostServerFoundAgain_data()
{
    QTest::addColumn<bool>("serverDown");
    QTest::newRow("connection ended") << false;
    QTest::newRow("server stopped and started") << true;
}

void tst_LuCatalogService::lostServerFoundAgain()
{
    QFETCH(bool, serverDown);
    NEEDS_SERVER();
    OfficeLibrary office(71);
    QVERIFY(!office.location.isEmpty());
    LuCatalogService service(office.location);
    service.setRetryInterval(200);
    service.setPollInterval(3600 * 1000);
    QVERIFY(openedWell(service));
    QCOMPARE(askedDrives(service), 1);
    QSignalSpy offline(&service, &LuCatalogService::wentOffline);
    QSignalSpy back(&service, &LuCatalogService::backOnline);

    if (serverDown)
        QVERIFY2(office.server.stopServer(), qPrintable(office.server.lastError()));
    else
        QVERIFY(endConnections(office.server, office.location));
    QVERIFY(offline.wait(kWait));
    QVERIFY(service.offline());
    QVERIFY(!offline.first().first().toString().isEmpty());
    if (serverDown) {
        QCOMPARE(askedDrives(service), -1);
        // Several tries go by while the server is down, none said to work.
        QTest::qWait(1000);
        QCOMPARE(back.count(), 0);
        QVERIFY2(office.server.startServer(), qPrintable(office.server.lastError()));
    }
    QVERIFY(back.wait(kWait));
    QVERIFY(!service.offline());
    QCOMPARE(askedDrives(service), 1);

    // Listening again: another writer is told as before.
    QSignalSpy changed(&service, &LuCatalogService::changed);
    office.addDrive();
    QVERIFY(LuCatalogIndexer(office.location, office.archive.root()).run().ok);
    QVERIFY(changed.wait(kWait));
    QCOMPARE(askedDrives(service), 2);
}

// A wrong password, a database that is not there, a name with a password
// in it, a library of a newer version: one sentence, without the password,
// and no trying again by itself (the account would only be refused again,
// or locked).
void tst_LuCatalogService::refusalToldOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("wrong password") << QStringLiteral("password") << QStringLiteral("refused");
    QTest::newRow("no such database") << QStringLiteral("database") << QStringLiteral("refused");
    QTest::newRow("password in the name") << QStringLiteral("name") << QStringLiteral("pgpass");
    QTest::newRow("newer library") << QStringLiteral("newer") << QStringLiteral("newer version");
}

void tst_LuCatalogService::refusalToldOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    NEEDS_SERVER();
    OfficeLibrary office(73);
    QVERIFY(!office.location.isEmpty());
    PgTestRole person(office.server, office.location, PgTestRole::Reads);
    QVERIFY(person.ok());
    const QString wrong = QStringLiteral("Wrong-%1-guess").arg(person.name());
    QString location = person.connection();
    QStringList secrets{person.password()};
    if (kind == QLatin1String("password")) {
        QVERIFY(person.usePassword(wrong));
        secrets << wrong;
    } else if (kind == QLatin1String("database")) {
        QVERIFY(person.usePassword());
        location = office.server.connectionFor(QStringLiteral("no_such_library_%1").arg(person.name()), person.name());
    } else if (kind == QLatin1String("newer")) {
        QVERIFY(person.usePassword());
        QVERIFY(office.server.exec(QStringLiteral("UPDATE catalog_meta SET value = '%1' WHERE name = 'schema_version'")
                                       .arg(LuCatalogDatabase::SchemaVersion + 1),
                                   PgTestRole::databaseOf(office.location)));
    } else {
        location += QStringLiteral(" password=") + person.password();
    }

    LuCatalogService service(location);
    service.setRetryInterval(100);
    QSignalSpy opened(&service, &LuCatalogService::opened);
    QSignalSpy offline(&service, &LuCatalogService::wentOffline);
    service.open();
    QVERIFY(opened.wait(kWait));
    QCOMPARE(opened.first().at(0).toBool(), false);
    const QString message = opened.first().at(1).toString();
    QVERIFY(!message.isEmpty());
    for (const QString &secret : secrets)
        QVERIFY2(!message.contains(secret), qPrintable(message));
    QVERIFY2(message.contains(said), qPrintable(message));

    // Questions meanwhile are told the same, and nothing tries again.
    QSignalSpy failed(&service, &LuCatalogService::questionFailed);
    QCOMPARE(askedDrives(service), -1);
    QCOMPARE(failed.first().at(1).toString(), message);
    // A while of several retry intervals goes by without a try.
    QTest::qWait(800);
    QCOMPARE(offline.count(), 0);
    QCOMPARE(opened.count(), 1);
    QVERIFY(!service.offline());
}

QTEST_GUILESS_MAIN(tst_LuCatalogService)
#include "tst_LuCatalogService.moc"
