// The tests' PostgreSQL server as the tests meet it: fresh databases that
// libpq reaches through the connection string given, with or without
// PostGIS, dropped afterwards even while connected; the server restarted
// and stopped under open connections.
#include "PgTestServer.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A connection of the test's own, as the program would hold one.
class Connection
{
public:
    // Each instance registers its own Qt connection under the name "tst-N", taken from a counter
    // shared by all Connections. Two Connections to the same database, or one made after a
    // restart, therefore never share a registry entry. A failed open is only kept in m_open and is
    // not reported.
    Connection(const PgTestServer &server, const QString &dbname)
        : m_name(QStringLiteral("tst-%1").arg(++serial()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(server.host());
        db.setPort(server.port());
        db.setDatabaseName(dbname);
        db.setUserName(QStringLiteral("postgres"));
        // Tests read this result through isOpen(); stoppedUntilStartedAgain counts a false here as
        // the stopped server refusing.
        m_open = db.open();
    }
    // The handle from database(m_name, false) is a temporary that dies at the end of its
    // statement, so none is left when removeDatabase runs. Passing false keeps Qt from reopening a
    // closed connection just to close it.
    ~Connection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    // The first column of the first row; invalid when the query fails.
    QVariant value(const QString &sql) const
    {
        // Passing false means Qt does not reopen the connection. After a restart the query runs on
        // the old connection and fails, which is what restartBreaksOpenConnections looks for.
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        // A query that returns no rows also gives an invalid QVariant, so an empty result and a
        // failure look the same. toInt() on either gives 0.
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }

private:
    // A function-local static counter; the first Connection gets the name tst-1.
    static int &serial()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
    bool m_open = false;
};

// psql's answer (unaligned, tuples only) through a libpq connection string.
QString psql(const PgTestServer &server, const QString &conninfo, const QString &sql)
{
    // -X skips psql's startup file, -w never prompts for a password, -At prints bare tuples, and
    // ON_ERROR_STOP turns a failing statement into a non-zero exit.
    QProcess p;
    p.start(server.program(QStringLiteral("psql")),
            {QStringLiteral("-X"), QStringLiteral("-w"), QStringLiteral("-At"), QStringLiteral("-v"),
             QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), conninfo, QStringLiteral("-c"), sql});
    // On a timeout or error the text starts with "psql failed:" and carries stderr, so a QCOMPARE
    // against an expected answer fails and shows the reason.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("psql failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    // trimmed() drops the trailing newline, so a count comes back as "1" rather than "1\n".
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Splits on single spaces and returns what follows "dbname=" in the first part that starts with
// it. For example, "host=/s port=5432 dbname=db7" gives "db7". With no such part it returns an
// empty string.
QString databaseOf(const QString &conninfo)
{
    for (const QString &part : conninfo.split(QLatin1Char(' ')))
        if (part.startsWith(QLatin1String("dbname=")))
            return part.mid(7);
    return QString();
}

// A fresh database whose table t holds `values`, written through exec() in
// one go.
QString databaseHolding(PgTestServer &server, const QString &values)
{
    // An empty name means newDatabase failed. Both statements then go to that database in a single
    // exec() call.
    const QString db = databaseOf(server.newDatabase());
    if (db.isEmpty()
        || !server.exec(QStringLiteral("CREATE TABLE t (a int); INSERT INTO t VALUES %1").arg(values), db))
        return QString();
    return db;
}

// Asks the maintenance database postgres over a fresh Connection. The name is pasted into the SQL
// as it is, and a failed query reads as 0, so it returns false.
bool databaseExists(const PgTestServer &server, const QString &name)
{
    Connection admin(server, QStringLiteral("postgres"));
    return admin.value(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(name)).toInt() == 1;
}

}

class tst_PgTestServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void available_data();
    void available();
    void newDatabase_data();
    void newDatabase();
    void dropsItsDatabasesWhileConnected();
    void exec();
    void restartBreaksOpenConnections();
    void stoppedUntilStartedAgain();
};

// init runs before every test function, including available(), so each one is skipped rather than
// failed when no server is present.
void tst_PgTestServer::init()
{
    if (!PgTestServer::available())
        QSKIP("no PostgreSQL test server (run through ctest)");
}

void tst_PgTestServer::available_data()
{
    // Each row's bytes become the state file. The row "-" marks the case where no file is written
    // at all, and a row is only available when both the port and the socket folder are given.
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<bool>("available");
    QTest::newRow("the script's lines") << QByteArray("DRAVELO_PG_DIR='/tmp/dravelo-pg.x'\n"
                                                      "DRAVELO_PG_HOST='/tmp/dravelo-pg.x/sock'\n"
                                                      "DRAVELO_PG_PORT=54329\n"
                                                      "DRAVELO_PG_BIN='/usr/lib/postgresql/15/bin'\n")
                                        << true;
    QTest::newRow("no port") << QByteArray("DRAVELO_PG_HOST='/tmp/dravelo-pg.x/sock'\n") << false;
    QTest::newRow("no socket folder") << QByteArray("DRAVELO_PG_PORT=54329\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("no file") << QByteArray("-") << false;
}

// The variable is restored before QCOMPARE, because a failed compare returns from the function at
// once.
void tst_PgTestServer::available()
{
    QFETCH(QByteArray, state);
    QFETCH(bool, available);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.env"));
    if (state != "-") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(state);
    }
    const QByteArray saved = qgetenv("DRAVELO_TEST_PG_STATE");
    qputenv("DRAVELO_TEST_PG_STATE", path.toLocal8Bit());
    const bool seen = PgTestServer::available();
    qputenv("DRAVELO_TEST_PG_STATE", saved);
    QCOMPARE(seen, available);
}

void tst_PgTestServer::newDatabase_data()
{
    QTest::addColumn<bool>("withPostgis");
    QTest::newRow("plain") << false;
    QTest::newRow("with PostGIS") << true;
}

// Two server objects: two databases from one and one from the other. A set of three names proves
// they all differ, within one object and across both.
void tst_PgTestServer::newDatabase()
{
    QFETCH(bool, withPostgis);
    PgTestServer one, two;
    const QString first = one.newDatabase(withPostgis);
    const QString second = one.newDatabase(withPostgis);
    const QString other = two.newDatabase(withPostgis);
    QVERIFY2(!first.isEmpty() && !second.isEmpty() && !other.isEmpty(), qPrintable(one.lastError()));
    const QSet<QString> names{databaseOf(first), databaseOf(second), databaseOf(other)};
    QCOMPARE(names.size(), 3);

    // What libpq makes of the string: that database, as the superuser.
    QCOMPARE(psql(one, first, QStringLiteral("SELECT current_database() || ' ' || current_user")),
             databaseOf(first) + QStringLiteral(" postgres"));
    // psql prints the count as text, "1" or "0".
    const QString postgis = psql(one, first,
                                 QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'postgis'"));
    QCOMPARE(postgis, withPostgis ? QStringLiteral("1") : QStringLiteral("0"));
    if (withPostgis) {
        QCOMPARE(psql(one, first, QStringLiteral("SELECT ST_AsText(ST_MakePoint(11.5, 48.1))")),
                 QStringLiteral("POINT(11.5 48.1)"));
        // The template itself stays a template nobody writes to.
        QCOMPARE(psql(one, one.connectionFor(QStringLiteral("postgres")),
                      QStringLiteral("SELECT datistemplate FROM pg_database WHERE datname = 'dravelo_gis_template'")),
                 QStringLiteral("t"));
    }
}

// open is declared before server, so at the end of the block server is destroyed first while the
// Connection is still open; the Connection goes only afterwards. A fresh PgTestServer then merely
// reaches the cluster to confirm the database is gone.
void tst_PgTestServer::dropsItsDatabasesWhileConnected()
{
    QString name;
    {
        // A connection still open when the server object goes, as a test
        // that failed half way leaves it.
        std::unique_ptr<Connection> open;
        PgTestServer server;
        name = databaseOf(server.newDatabase(true));
        QVERIFY(!name.isEmpty());
        QVERIFY(databaseExists(server, name));
        open.reset(new Connection(server, name));
        QVERIFY(open->isOpen());
    }
    PgTestServer server;
    QVERIFY(!databaseExists(server, name));
}

void tst_PgTestServer::exec()
{
    PgTestServer server;
    const QString db = databaseHolding(server, QStringLiteral("(1), (2), (3)"));
    QVERIFY2(!db.isEmpty(), qPrintable(server.lastError()));
    Connection c(server, db);
    QCOMPARE(c.value(QStringLiteral("SELECT sum(a) FROM t")).toInt(), 6);

    // A failed exec returns false and leaves a lastError that names the missing table, or below,
    // the missing database.
    QVERIFY(!server.exec(QStringLiteral("SELECT * FROM no_such_table"), db));
    QVERIFY2(server.lastError().contains(QLatin1String("no_such_table")), qPrintable(server.lastError()));

    QVERIFY(!server.exec(QStringLiteral("SELECT 1"), QStringLiteral("no_such_database")));
    QVERIFY2(server.lastError().contains(QLatin1String("no_such_database")), qPrintable(server.lastError()));
}

// The first Connection is made before the restart and still exists after it. A second Connection
// made afterwards reads the same value 7, so the data survives the restart.
void tst_PgTestServer::restartBreaksOpenConnections()
{
    PgTestServer server;
    const QString db = databaseHolding(server, QStringLiteral("(7)"));
    QVERIFY2(!db.isEmpty(), qPrintable(server.lastError()));
    Connection before(server, db);
    QCOMPARE(before.value(QStringLiteral("SELECT a FROM t")).toInt(), 7);

    QVERIFY2(server.restart(), qPrintable(server.lastError()));
    QVERIFY(!before.value(QStringLiteral("SELECT a FROM t")).isValid());
    Connection after(server, db);
    QVERIFY(after.isOpen());
    QCOMPARE(after.value(QStringLiteral("SELECT a FROM t")).toInt(), 7);
}

void tst_PgTestServer::stoppedUntilStartedAgain()
{
    PgTestServer server;
    const QString db = databaseHolding(server, QStringLiteral("(8)"));
    QVERIFY2(!db.isEmpty(), qPrintable(server.lastError()));

    QVERIFY2(server.stopServer(), qPrintable(server.lastError()));
    // The Connection is a temporary, so its Qt registration is gone again before the server
    // starts.
    const bool refused = !Connection(server, db).isOpen();
    QVERIFY2(server.startServer(), qPrintable(server.lastError()));
    // refused is checked only after startServer, so the server is running again even when this
    // check fails.
    QVERIFY(refused);
    Connection up(server, db);
    QVERIFY(up.isOpen());
    QCOMPARE(up.value(QStringLiteral("SELECT a FROM t")).toInt(), 8);
}

QTEST_GUILESS_MAIN(tst_PgTestServer)
#include "tst_PgTestServer.moc"
