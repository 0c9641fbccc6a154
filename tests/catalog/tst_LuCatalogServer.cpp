// The library on a PostgreSQL server as an office runs it: how a server is
// named (and never with a password), a refusal said in one sentence without
// a secret, a newer library left alone, writers that meet a restarted
// server or each other, and roles the server itself enforces.
#include "CatalogTestSupport.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogServer.h"
#include "LuCatalogWriter.h"

#include <QProcess>
#include <QThread>
#include <QtTest>

#include <memory>

class tst_LuCatalogServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { CatalogTest::quiet(); }
    void names_data();
    void names();
    void refusedInOneSentence_data();
    void refusedInOneSentence();
    void newerLibraryLeftAlone();
    void spoiltTransactionIsNoCommit();
    void serverRestartedDuringIndex_data();
    void serverRestartedDuringIndex();
    void twoWritersAtOnce_data();
    void twoWritersAtOnce();
    void lostConnectionMadeAgain();
    void serverDownAtTheStartIsWaitedFor();
    void rolesEnforcedByTheServer();

private:
    // Made when first asked, dropped with the test object: before the
    // application, whose driver plugins its destructor needs.
    PgTestServer &server()
    {
        if (!m_server)
            m_server.reset(new PgTestServer);
        return *m_server;
    }
    // A role of this run's own with a password, and a password file that
    // gives `given` for it.
    QString loginRole(const QString &kind, const QString &group, const QString &password);
    void usePasswords(const QMap<QString, QString> &passwords);
    int count(const QString &library, const QString &statement)
    {
        return CatalogTest::RawConnection(library).value(statement).toInt();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<PgTestServer> m_server;
};

#define NEEDS_SERVER()                                                                                                 \
    do {                                                                                                               \
        if (!PgTestServer::available())                                                                                \
            QSKIP("no PostgreSQL test server: run through the test command");                                          \
    } while (false)

QString tst_LuCatalogServer::loginRole(const QString &kind, const QString &group, const QString &password)
{
    const QString name = QStringLiteral("%1_%2").arg(kind).arg(QCoreApplication::applicationPid());
    server().exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
    const QString in = group.isEmpty() ? QString() : QStringLiteral(" IN ROLE ") + group;
    if (!server().exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'%3").arg(name, password, in)))
        qWarning("%s", qPrintable(server().lastError()));
    return name;
}

void tst_LuCatalogServer::usePasswords(const QMap<QString, QString> &passwords)
{
    const QString path = m_dir.filePath(QStringLiteral("pgpass"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (auto p = passwords.cbegin(); p != passwords.cend(); ++p)
        file.write(QStringLiteral("*:*:*:%1:%2\n").arg(p.key(), p.value()).toUtf8());
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    qputenv("PGPASSFILE", path.toLocal8Bit());
}

void tst_LuCatalogServer::names_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown"); // a part of what may be shown

    QTest::newRow("a file") << "/home/ana/library.sqlite" << false << false << "";
    QTest::newRow("a file named with =") << "my=library.sqlite" << false << false << "";
    QTest::newRow("a URI") << "postgresql://office.lan:5433/fleet" << true << true << "dbname=fleet";
    QTest::newRow("a short URI") << "postgres://office/fleet?sslmode=require" << true << true << "sslmode=require";
    QTest::newRow("a socket folder") << "postgresql://%2Fvar%2Frun%2Fpostgresql/fleet" << true << true
                                     << "host=/var/run/postgresql";
    QTest::newRow("a service") << "service=office" << true << true << "service=office";
    QTest::newRow("key and value") << "host=office dbname='fleet 2' user=ana" << true << true << "dbname=fleet 2";
    QTest::newRow("a password in a URI") << "postgresql://ana:s3cret@office/fleet" << true << false << "";
    QTest::newRow("a password as a key") << "host=office password=s3cret" << true << false << "";
    QTest::newRow("no sense") << "host=office dbname='open" << true << false << "";
}

void tst_LuCatalogServer::names()
{
    QFETCH(QString, location);
    QFETCH(bool, server);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    QCOMPARE(LuCatalogServer::isServer(location), server);
    if (!server)
        return;
    const LuCatalogServer::Connection c = LuCatalogServer::parse(location);
    QCOMPARE(c.ok, accepted);
    QVERIFY(!c.error.contains(QLatin1String("s3cret")) && !c.shown.contains(QLatin1String("s3cret")));
    QVERIFY(!c.options.contains(QLatin1String("s3cret")));
    if (!accepted) {
        QVERIFY(!c.error.isEmpty());
        if (location.contains(QLatin1String("s3cret")))
            QVERIFY2(c.error.contains(QLatin1String(".pgpass")), qPrintable(c.error));
        LuCatalogDatabase db(location);
        QVERIFY(!db.open());
        QCOMPARE(db.status(), LuCatalogDatabase::CannotOpen);
        QVERIFY(!db.errorText().contains(QLatin1String("s3cret")));
        return;
    }
    QVERIFY2(c.shown.contains(shown), qPrintable(c.shown));
}

void tst_LuCatalogServer::refusedInOneSentence_data()
{
    QTest::addColumn<QString>("given"); // the password in the file; empty: none
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");

    QTest::newRow("wrong password") << "not-it-4711" << true << int(LuCatalogDatabase::CannotOpen)
                                    << "password authentication failed";
    QTest::newRow("no password") << "" << true << int(LuCatalogDatabase::CannotOpen) << "password";
    QTest::newRow("no server there") << "" << false << int(LuCatalogDatabase::Offline) << "cannot be reached";
}

void tst_LuCatalogServer::refusedInOneSentence()
{
    NEEDS_SERVER();
    QFETCH(QString, given);
    QFETCH(bool, serverThere);
    QFETCH(int, status);
    QFETCH(QString, said);
    const QString db = server().newDatabase();
    const QString user = loginRole(QStringLiteral("pw"), QString(), QStringLiteral("right-0815"));
    usePasswords(given.isEmpty() ? QMap<QString, QString>() : QMap<QString, QString>{{user, given}});
    QString location = server().connectionFor(db.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0), user);
    if (!serverThere)
        location = QStringLiteral("host=%1 port=1 dbname=none user=%2").arg(server().host(), user);

    LuCatalogDatabase library(location);
    QVERIFY(!library.open());
    QCOMPARE(int(library.status()), status);
    const QString text = library.errorText();
    QVERIFY2(text.contains(said), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("right-0815")) && !text.contains(QLatin1String("not-it-4711")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1Char('\n')), qPrintable(text)); // one sentence, not the driver's lines
    // The index says the same and writes nothing.
    LuCatalogIndexer indexer(location, m_dir.path());
    indexer.setServerWait(0);
    const LuCatalogIndexer::Result r = indexer.run();
    QVERIFY(!r.ok);
    QCOMPARE(r.error, text);
    qunsetenv("PGPASSFILE");
}

void tst_LuCatalogServer::newerLibraryLeftAlone()
{
    NEEDS_SERVER();
    const QString location = server().newDatabase();
    {
        LuCatalogDatabase db(location);
        QVERIFY2(db.open(), qPrintable(db.errorText()));
    }
    CatalogTest::RawConnection raw(location);
    QVERIFY(raw.exec(QStringLiteral("UPDATE catalog_meta SET value = '%1' WHERE name = 'schema_version'")
                         .arg(LuCatalogDatabase::SchemaVersion + 1)));
    QVERIFY(raw.exec(QStringLiteral("INSERT INTO files (path, size, mtime, camera, channel) VALUES ('a', 1, 2, 'c', 0)")));
    LuCatalogDatabase db(location);
    QVERIFY(!db.open());
    QCOMPARE(db.status(), LuCatalogDatabase::Newer);
    QVERIFY2(db.errorText().contains(QLatin1String("newer version")), qPrintable(db.errorText()));
    const LuCatalogIndexer::Result r = LuCatalogIndexer(location, m_dir.path()).run();
    QVERIFY(!r.ok);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 1);
    QCOMPARE(raw.value(QStringLiteral("SELECT value FROM catalog_meta WHERE name = 'schema_version'")).toInt(),
             LuCatalogDatabase::SchemaVersion + 1);
}

// A server rolls back a transaction whose statement failed when asked to
// commit it, without an error: the library must not take that for done.
void tst_LuCatalogServer::spoiltTransactionIsNoCommit()
{
    NEEDS_SERVER();
    LuCatalogDatabase db(server().newDatabase());
    QVERIFY2(db.open(), qPrintable(db.errorText()));
    LuCatalogWriter writer(db);
    QVERIFY(writer.begin());
    LuCatalogWriter::FileRow row;
    row.path = QStringLiteral("Front/2026/03/01/2026_0301_080000_001A.MP4");
    row.camera = QStringLiteral("Front");
    QVERIFY(writer.upsertFile(row));
    QSqlQuery bad(QSqlDatabase::database(db.connectionName(), false));
    QVERIFY(!bad.exec(QStringLiteral("SELECT no_such_column FROM files")));
    QVERIFY(!writer.commit());
    writer.rollback();
    QCOMPARE(LuCatalogQuery(db).drivesByDay().size(), 0);
    CatalogTest::RawConnection raw(db.path());
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 0);
}

void tst_LuCatalogServer::serverRestartedDuringIndex_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<bool>("postgis");
    QTest::newRow("reading files") << int(LuCatalogIndexer::ReadingFiles) << false;
    QTest::newRow("writing trips, PostGIS") << int(LuCatalogIndexer::WritingTrips) << true;
}

void tst_LuCatalogServer::serverRestartedDuringIndex()
{
    NEEDS_SERVER();
    QFETCH(int, phase);
    QFETCH(bool, postgis);
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 41);
    CatalogTest::addDrives(archive, 24, 3);
    const QString location = server().newDatabase(postgis);

    LuCatalogIndexer indexer(location, archive.root());
    indexer.setBatchSize(10);
    int seen = 0;
    bool restarted = false;
    indexer.setProgressCallback([&](const LuCatalogIndexer::Progress &p) {
        if (p.phase != phase || ++seen != 3 || restarted)
            return;
        restarted = server().restart();
    });
    const LuCatalogIndexer::Result r = indexer.run();
    QVERIFY2(restarted, qPrintable(server().lastError()));
    QVERIFY2(r.ok, qPrintable(r.error));
    // Nothing lost, nothing twice.
    int files = 0;
    for (const CatalogArchive::Drive &d : archive.drives())
        files += d.files.size();
    QCOMPARE(count(location, QStringLiteral("SELECT count(*) FROM files")), files);
    QCOMPARE(count(location, QStringLiteral("SELECT count(DISTINCT path) FROM files")), files);
    QCOMPARE(count(location, QStringLiteral("SELECT count(*) FROM trips")), archive.drives().size());
    QCOMPARE(CatalogTest::problems(location), QString());
    const LuCatalogIndexer::Result again = LuCatalogIndexer(location, archive.root()).run();
    QVERIFY(again.ok);
    QCOMPARE(again.added + again.changed + again.tripsWritten + again.tripsRemoved, 0);
}

void tst_LuCatalogServer::twoWritersAtOnce_data()
{
    QTest::addColumn<bool>("byCamera");
    QTest::newRow("a camera each") << true;
    QTest::newRow("both the whole archive") << false;
}

void tst_LuCatalogServer::twoWritersAtOnce()
{
    NEEDS_SERVER();
    QFETCH(bool, byCamera);
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 43);
    CatalogTest::addDrives(archive, 30, 5);
    const QString location = server().newDatabase(true);
    {
        // Made once: two first opens at once are the migration's own test.
        LuCatalogDatabase db(location);
        QVERIFY2(db.open(), qPrintable(db.errorText()));
    }
    LuCatalogIndexer front(location, archive.root()), rear(location, archive.root());
    if (byCamera) {
        front.setCamera(QStringLiteral("Front"));
        rear.setCamera(QStringLiteral("Rear"));
    }
    front.setBatchSize(4);
    rear.setBatchSize(4);
    LuCatalogIndexer::Result a, b;
    std::unique_ptr<QThread> one(QThread::create([&] { a = front.run(); }));
    std::unique_ptr<QThread> two(QThread::create([&] { b = rear.run(); }));
    one->start();
    two->start();
    QVERIFY(one->wait(120000) && two->wait(120000));
    QVERIFY2(a.ok, qPrintable(a.error));
    QVERIFY2(b.ok, qPrintable(b.error));

    int files = 0;
    for (const CatalogArchive::Drive &d : archive.drives())
        files += d.files.size();
    QCOMPARE(count(location, QStringLiteral("SELECT count(*) FROM files")), files);
    QCOMPARE(count(location, QStringLiteral("SELECT count(*) FROM trips")), archive.drives().size());
    QCOMPARE(count(location, QStringLiteral("SELECT count(*) FROM files WHERE missing = 0 AND trip_id IS NULL")), 0);
    QCOMPARE(CatalogTest::problems(location), QString());
    if (byCamera)
        QCOMPARE(a.added + b.added, files);
    const LuCatalogIndexer::Result again = LuCatalogIndexer(location, archive.root()).run();
    QVERIFY(again.ok);
    QCOMPARE(again.added + again.changed + again.tripsWritten + again.tripsRemoved, 0);
}

void tst_LuCatalogServer::lostConnectionMadeAgain()
{
    NEEDS_SERVER();
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 47);
    CatalogTest::addDrives(archive, 3, 9);
    const QString location = server().newDatabase();
    QVERIFY(LuCatalogIndexer(location, archive.root()).run().ok);
    LuCatalogDatabase db(location);
    QVERIFY(db.open(false));
    QCOMPARE(LuCatalogQuery(db).drivesByDay().isEmpty(), false);

    const QString name = location.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0);
    QVERIFY(server().exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                         " WHERE application_name = 'dravelo' AND datname = '%1'")
                              .arg(name)));
    LuCatalogQuery lost(db);
    lost.drivesByDay();
    QVERIFY(lost.failed());
    QVERIFY(db.connectionLost());
    QCOMPARE(db.status(), LuCatalogDatabase::Offline);
    QVERIFY2(db.errorText().contains(QLatin1String("lost")), qPrintable(db.errorText()));
    QVERIFY(db.reconnect(10000));
    QCOMPARE(db.status(), LuCatalogDatabase::Open);
    LuCatalogQuery back(db);
    int drives = 0;
    for (const LuCatalogQuery::Day &d : back.drivesByDay())
        drives += d.drives.size();
    QVERIFY(!back.failed());
    QCOMPARE(drives, archive.drives().size());
}

// An import's index finds the server down for an update: it waits for it
// rather than throw away the import's work.
void tst_LuCatalogServer::serverDownAtTheStartIsWaitedFor()
{
    NEEDS_SERVER();
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 59);
    CatalogTest::addDrives(archive, 4, 19);
    const QString location = server().newDatabase();
    QVERIFY(server().stopServer());
    LuCatalogIndexer indexer(location, archive.root());
    LuCatalogIndexer::Result r;
    std::unique_ptr<QThread> worker(QThread::create([&] { r = indexer.run(); }));
    worker->start();
    // Still there after a while of tries, not given up at the first.
    QTest::qWait(2000);
    QVERIFY(!worker->isFinished());
    QVERIFY(server().startServer());
    QVERIFY(worker->wait(60000));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(count(location, QStringLiteral("SELECT count(*) FROM trips")), archive.drives().size());

    // Stopped while it waits: at once, not when the wait is over.
    QVERIFY(server().stopServer());
    LuCatalogIndexer waiting(location, archive.root());
    LuCatalogIndexer::Result stopped;
    worker.reset(QThread::create([&] { stopped = waiting.run(); }));
    worker->start();
    // Well into its wait for the server (nothing tells when it is in it).
    QTest::qWait(1500);
    QVERIFY(!worker->isFinished());
    QElapsedTimer sinceStop;
    sinceStop.start();
    waiting.cancel();
    const bool ended = worker->wait(10000);
    QVERIFY(server().startServer());
    QVERIFY(ended);
    QVERIFY(stopped.cancelled && !stopped.ok);
    qDebug() << "stopped" << sinceStop.elapsed() << "ms after the cancel";
}

void tst_LuCatalogServer::rolesEnforcedByTheServer()
{
    NEEDS_SERVER();
    const QString admin = server().newDatabase(true);
    const QString name = admin.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0);
    QProcess psql;
    psql.start(server().program(QStringLiteral("psql")),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-d"), admin, QStringLiteral("-f"),
                QStringLiteral(DRAVELO_SOURCE_DIR "/office/dravelo-office-roles.sql")});
    QVERIFY(psql.waitForFinished(60000));
    QVERIFY2(psql.exitCode() == 0, psql.readAllStandardError().constData());
    const QString importer = loginRole(QStringLiteral("imp"), QStringLiteral("dravelo_importer"), QStringLiteral("i-pw"));
    const QString second = loginRole(QStringLiteral("imp2"), QStringLiteral("dravelo_importer"), QStringLiteral("j-pw"));
    const QString reviewer = loginRole(QStringLiteral("rev"), QStringLiteral("dravelo_reviewer"), QStringLiteral("r-pw"));
    usePasswords({{importer, QStringLiteral("i-pw")}, {second, QStringLiteral("j-pw")}, {reviewer, QStringLiteral("r-pw")}});

    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 53);
    CatalogTest::addDrives(archive, 6, 11);
    // One importer makes the library, another writes it too.
    const QString asImporter = server().connectionFor(name, importer);
    LuCatalogIndexer front(asImporter, archive.root());
    front.setCamera(QStringLiteral("Front"));
    const LuCatalogIndexer::Result made = front.run();
    QVERIFY2(made.ok, qPrintable(made.error));
    QCOMPARE(count(admin, QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'dravelo'"
                                         " AND tableowner = 'dravelo_importer' AND tablename = 'files'")),
             1);
    LuCatalogIndexer rear(server().connectionFor(name, second), archive.root());
    rear.setCamera(QStringLiteral("Rear"));
    const LuCatalogIndexer::Result written = rear.run();
    QVERIFY2(written.ok, qPrintable(written.error));

    // The reviewer finds every drive, and may write nothing.
    const QString asReviewer = server().connectionFor(name, reviewer);
    LuCatalogDatabase look(asReviewer);
    QVERIFY2(look.open(false), qPrintable(look.errorText()));
    QVERIFY(!look.writable());
    int drives = 0;
    for (const LuCatalogQuery::Day &d : LuCatalogQuery(look).drivesByDay())
        drives += d.drives.size();
    QCOMPARE(drives, archive.drives().size());
    const LuCatalogIndexer::Result refused = LuCatalogIndexer(asReviewer, archive.root()).run();
    QVERIFY(!refused.ok);
    QVERIFY2(refused.error.contains(QLatin1String("only read")), qPrintable(refused.error));
    // Not only the program: the server says no.
    const qint64 someFile = count(admin, QStringLiteral("SELECT min(id) FROM files"));
    LuCatalogWriter writer(look);
    QVERIFY(writer.begin());
    QVERIFY(!writer.dropFile(someFile));
    writer.rollback();
    QCOMPARE(count(admin, QStringLiteral("SELECT count(*) FROM files WHERE id = %1").arg(someFile)), 1);
    CatalogTest::RawConnection raw(asReviewer);
    QVERIFY(!raw.exec(QStringLiteral("DELETE FROM files")));
    QVERIFY(!raw.exec(QStringLiteral("DROP TABLE trips")));
    QVERIFY(raw.value(QStringLiteral("SELECT count(*) FROM files")).toInt() > 0);
    qunsetenv("PGPASSFILE");
}

QTEST_GUILESS_MAIN(tst_LuCatalogServer)
#include "tst_LuCatalogServer.moc"
