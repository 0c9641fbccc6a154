// The library file itself: the schema brought up from version 1, a file
// of a newer version refused and left byte for byte, damaged files told
// as such and rebuilt from the archive.
#include "CatalogTestSupport.h"
#include "LuCatalogDatabase.h"

#include <QMutex>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using CatalogTest::RawConnection;

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList folder(const QString &path)
{
    return QDir(path).entryList(QDir::Files, QDir::Name);
}

// A small library of generated drives, left as one file (no WAL beside).
QString makeLibrary(const QTemporaryDir &dir, const QString &name)
{
    CatalogArchive::Builder archive(dir.filePath(name + QStringLiteral("-archive")), 3);
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 3, 1, 8), 3, 48.1, 11.5, 0, 3600,
                     {QStringLiteral("braking")});
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 3, 2, 8), 2, 48.2, 11.5, 90, 3600);
    const QString path = dir.filePath(name);
    LuCatalogIndexer indexer(path, archive.root());
    if (!indexer.run().ok)
        return QString();
    RawConnection raw(path);
    raw.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    return path;
}
}

class tst_LuCatalogDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { CatalogTest::quiet(); }
    void createsTheSchema();
    void migratesFromVersion1();
    void refusesANewerVersion_data();
    void refusesANewerVersion();
    void damaged_data();
    void damaged();
    void notALibraryIsLeftAlone_data();
    void notALibraryIsLeftAlone();
    void anEmptyFileToWriteIsANewLibrary();
    void twoOpenANewLibraryAtOnce();
};

void tst_LuCatalogDatabase::createsTheSchema()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep/folder/library.sqlite"));
    {
        LuCatalogDatabase db(path);
        QVERIFY2(db.open(), qPrintable(db.errorText()));
        QCOMPARE(db.version(), LuCatalogDatabase::SchemaVersion);
        QCOMPARE(db.status(), LuCatalogDatabase::Open);
    }
    RawConnection raw(path);
    QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), LuCatalogDatabase::SchemaVersion);
    QCOMPARE(raw.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // The route parts' boxes in an R*Tree: the SQLite the driver links
    // has the module.
    QVERIFY(raw.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'route_boxes'"))
                .toString()
                .contains(QLatin1String("rtree")));
    QVERIFY(raw.exec(QStringLiteral("INSERT INTO route_boxes VALUES (1, 48.0, 48.1, 11.0, 11.1)")));
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM route_boxes WHERE max_lat >= 48.05 AND min_lat <= 48.06"))
                 .toInt(),
             1);

    // Asked not to create: an absent library is said so, and not made.
    LuCatalogDatabase absent(dir.filePath(QStringLiteral("none.sqlite")));
    QVERIFY(!absent.open(false));
    QCOMPARE(absent.status(), LuCatalogDatabase::Missing);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("none.sqlite"))));
}

void tst_LuCatalogDatabase::migratesFromVersion1()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("library.sqlite"));
    {
        LuCatalogDatabase db(path);
        QVERIFY(db.open(true, 1));
        QCOMPARE(db.version(), 1);
    }
    {
        // What a build of version 1 wrote: two trips, one with three events.
        RawConnection raw(path);
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
        QVERIFY(!raw.exec(QStringLiteral("SELECT event_count FROM trips")));
        for (int t = 1; t <= 2; ++t)
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO trips (id, trip_key, signature, camera, start_local, end_local,"
                                            " utc_offset, duration, distance, max_speed, protected)"
                                            " VALUES (%1, 'k%1', 's', 'Front', %2, %3, 3600, 120, 1500, 50, 0)")
                                 .arg(t)
                                 .arg(1772352000 + t * 86400)
                                 .arg(1772352120 + t * 86400)));
        for (int e = 0; e < 3; ++e)
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO events (trip_id, kind, time_local, file_id, file_second, peak)"
                                            " VALUES (2, 'braking', %1, 1, 5, -20)")
                                 .arg(1772438400 + e)));
    }
    {
        LuCatalogDatabase db(path);
        QVERIFY2(db.open(), qPrintable(db.errorText()));
        QCOMPARE(db.version(), LuCatalogDatabase::SchemaVersion);
        LuCatalogQuery query(db);
        const QVector<LuCatalogQuery::Day> days = query.drivesByDay();
        QCOMPARE(days.size(), 2);
        QCOMPARE(days[0].drives[0].tripId, 2); // newest first
        QCOMPARE(days[0].drives[0].events, 3);
        QCOMPARE(days[1].drives[0].events, 0);
        QCOMPARE(days[0].drives[0].utcOffset.value_or(0), 3600);
    }
    RawConnection raw(path);
    QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), LuCatalogDatabase::SchemaVersion);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('events_kind', 'trips_start',"
                                      " 'files_hash', 'files_camera')"))
                 .toInt(),
             4);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM trips")).toInt(), 2);
}

void tst_LuCatalogDatabase::refusesANewerVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("the next") << LuCatalogDatabase::SchemaVersion + 1;
    QTest::newRow("far ahead") << 57;
}

void tst_LuCatalogDatabase::refusesANewerVersion()
{
    QFETCH(int, version);
    QTemporaryDir dir;
    const QString path = makeLibrary(dir, QStringLiteral("library.sqlite"));
    QVERIFY(!path.isEmpty());
    {
        RawConnection raw(path);
        QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
    }
    const QByteArray before = readAll(path);
    const QStringList files = folder(dir.path());
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();

    LuCatalogDatabase db(path);
    QVERIFY(!db.open());
    QCOMPARE(db.status(), LuCatalogDatabase::Newer);
    QVERIFY2(db.errorText().contains(QLatin1String("newer version")), qPrintable(db.errorText()));
    QVERIFY(db.errorText().contains(QString::number(version)));

    // An index refuses it too, and finds nothing to do with the archive.
    LuCatalogIndexer indexer(path, dir.filePath(QStringLiteral("library.sqlite-archive")));
    const LuCatalogIndexer::Result r = indexer.run();
    QVERIFY(!r.ok);
    QVERIFY(!r.damaged);
    QVERIFY(r.error.contains(QLatin1String("newer version")));

    QCOMPARE(readAll(path), before);
    QCOMPARE(folder(dir.path()), files);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

void tst_LuCatalogDatabase::damaged_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("says");
    QTest::newRow("not a database at all") << "text" << "damaged";
    QTest::newRow("header wiped") << "header" << "damaged";
    QTest::newRow("pages overwritten") << "pages" << "damaged";
    QTest::newRow("cut in half") << "cut" << "damaged";
    // Pages SQLite reads without an error, answering from those still whole.
    QTest::newRow("one page zeroed") << "zero page" << "damaged";
    QTest::newRow("cut at a page boundary") << "cut at a page" << "damaged";
}

void tst_LuCatalogDatabase::damaged()
{
    QFETCH(QString, damage);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QString path = makeLibrary(dir, QStringLiteral("library.sqlite"));
    QVERIFY(!path.isEmpty());
    QByteArray bytes = readAll(path);
    QVERIFY(bytes.size() > 4 * 4096);
    if (damage == QLatin1String("text")) {
        bytes = QByteArray("these are the notes of a trip, not a database\n").repeated(200);
    } else if (damage == QLatin1String("header")) {
        bytes.replace(0, 100, QByteArray(100, '\0'));
    } else if (damage == QLatin1String("pages")) {
        // Page 1 (the header and the schema) stays; the tables' pages go.
        const int page = 4096;
        bytes.replace(page, bytes.size() - page, QByteArray(bytes.size() - page, '\x5a'));
    } else if (damage == QLatin1String("cut")) {
        bytes.truncate(bytes.size() / 2);
    }
    if (damage.endsWith(QLatin1String(" page")))
        QVERIFY(CatalogTest::breakPages(path, damage == QLatin1String("zero page") ? QStringLiteral("zero")
                                                                                 : QStringLiteral("cut")));
    else
        QVERIFY(CatalogArchive::writeFile(path, bytes));
    bytes = readAll(path);

    // Said at once on open, to read or to write, before a query could
    // answer from the pages still whole or a write add to them.
    for (const bool create : {false, true}) {
        LuCatalogDatabase db(path);
        QVERIFY(!db.open(create));
        QCOMPARE(db.status(), LuCatalogDatabase::Damaged);
        QVERIFY2(db.errorText().contains(says), qPrintable(db.errorText()));
    }
    // Not a byte changed, the journal mode in the header neither.
    const QByteArray damagedBytes = readAll(path);
    QCOMPARE(damagedBytes, bytes);

    // The rebuild: the damaged file kept aside, the library made again.
    QString error;
    const QString aside = LuCatalogDatabase::moveAside(path, &error);
    QVERIFY2(!aside.isEmpty(), qPrintable(error));
    QCOMPARE(readAll(aside), damagedBytes);
    QVERIFY(!QFileInfo::exists(path));
    LuCatalogIndexer indexer(path, dir.filePath(QStringLiteral("library.sqlite-archive")));
    const LuCatalogIndexer::Result r = indexer.run();
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.trips, 2);
    LuCatalogDatabase rebuilt(path);
    QVERIFY(rebuilt.open(false));
    QVERIFY(rebuilt.verify());
    QCOMPARE(LuCatalogQuery(rebuilt).drivesByDay().size(), 2);
}

// A file named as a library that is none: another program's database
// (whatever user version it keeps), or an empty file a reader was given.
// Refused as such, never offered for a rebuild, and left byte for byte,
// with no journal beside it.
void tst_LuCatalogDatabase::notALibraryIsLeftAlone_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("create");
    QTest::newRow("an empty file, read") << "empty" << false;
    QTest::newRow("another program's database, read") << "foreign" << false;
    QTest::newRow("another program's database, to write") << "foreign" << true;
    QTest::newRow("another program's database of version 2, read") << "foreign 2" << false;
    QTest::newRow("another program's database of version 2, to write") << "foreign 2" << true;
    QTest::newRow("another program's database of version 57, read") << "foreign 57" << false;
}

void tst_LuCatalogDatabase::notALibraryIsLeftAlone()
{
    QFETCH(QString, file);
    QFETCH(bool, create);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recipes.db"));
    QVERIFY(CatalogTest::writeNotALibrary(path, file));
    const QByteArray before = readAll(path);
    const QStringList files = folder(dir.path());

    LuCatalogDatabase db(path);
    QVERIFY(!db.open(create));
    QCOMPARE(db.status(), LuCatalogDatabase::NotALibrary);
    QVERIFY2(db.errorText().contains(QLatin1String("not a library")) || db.errorText().contains(QLatin1String("no library")),
             qPrintable(db.errorText()));
    db.close();
    QCOMPARE(readAll(path), before);
    QCOMPARE(folder(dir.path()), files);
    if (file == QLatin1String("empty"))
        return;

    // An index is refused too, and offers no rebuild of someone else's file.
    LuCatalogIndexer indexer(path, dir.path());
    const LuCatalogIndexer::Result r = indexer.run();
    QVERIFY(!r.ok);
    QVERIFY(!r.damaged);
    QVERIFY2(r.error.contains(QLatin1String("not a library")), qPrintable(r.error));
    QCOMPARE(readAll(path), before);
    QCOMPARE(folder(dir.path()), files);
}

// A writer that finds an empty file where its library is to be (a library
// whose making was cut off before its first page) makes the library there.
void tst_LuCatalogDatabase::anEmptyFileToWriteIsANewLibrary()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("library.sqlite"));
    QVERIFY(CatalogArchive::writeFile(path, QByteArray()));
    LuCatalogDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.errorText()));
    QCOMPARE(db.version(), LuCatalogDatabase::SchemaVersion);
}

QTEST_GUILESS_MAIN(tst_LuCatalogDatabase)
// The window's questions and its index open a library that is not there yet
// at the same moment: neither may take the other's fresh tables for a
// foreign database.
void tst_LuCatalogDatabase::twoOpenANewLibraryAtOnce()
{
    QTemporaryDir dir;
    for (int round = 0; round < 40; ++round) {
        const QString path = dir.filePath(QStringLiteral("library-%1.sqlite").arg(round));
        std::atomic_int ready{0};
        QStringList problems;
        QMutex lock;
        const auto opener = [&] {
            LuCatalogDatabase db(path);
            ++ready;
            while (ready < 2) {
            }
            if (!db.open() || db.version() != LuCatalogDatabase::SchemaVersion) {
                QMutexLocker l(&lock);
                problems << db.errorText();
            }
        };
        std::unique_ptr<QThread> a(QThread::create(opener));
        std::unique_ptr<QThread> b(QThread::create(opener));
        a->start();
        b->start();
        QVERIFY(a->wait(60000) && b->wait(60000));
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(problems.join(' '))));
    }
}

#include "tst_LuCatalogDatabase.moc"
