#pragma once

// The throwaway PostgreSQL server the test command starts for the tests
// registered with dravelo_needs_postgres() (tests/support/pg_cluster.sh):
// fresh databases on it, administration as its superuser, and the server
// restarted or stopped under a test. Outside ctest there is no server:
// tests check available() and skip.
//
//   if (!PgTestServer::available())
//       QSKIP("no PostgreSQL test server (run through ctest)");
//   PgTestServer server;
//   const QString conninfo = server.newDatabase(true); // with PostGIS
//
// The superuser "postgres" connects without a password; any other role
// needs the password it was created with (give it through a PGPASSFILE).

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class PgTestServer
{
public:
    PgTestServer()
    {
        const State s = readState();
        m_host = s.host;
        m_port = s.port;
        m_bin = s.bin;
    }

    PgTestServer(const PgTestServer &) = delete;
    PgTestServer &operator=(const PgTestServer &) = delete;

    // Best effort: a test that stopped the server, or crashed, leaves its
    // databases to the end of the run, which removes the whole server.
    ~PgTestServer()
    {
        for (const QString &name : qAsConst(m_databases))
            exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name), QStringLiteral("postgres"),
                 false);
    }

    // Whether the test command started a server for this test.
    static bool available()
    {
        const State s = readState();
        return !s.host.isEmpty() && s.port > 0;
    }

    QString host() const { return m_host; }
    int port() const { return m_port; }
    // One of the server's programs (psql, pg_dump, ...), of its own version.
    QString program(const QString &name) const { return m_bin + QLatin1Char('/') + name; }

    // A database no other call, test or process uses, dropped again by the
    // destructor; with PostGIS when asked (a copy of the server's template).
    // Returns its connection string for the superuser, or an empty string.
    QString newDatabase(bool withPostgis = false)
    {
        static QAtomicInt counter;
        const QString name = QStringLiteral("dravelo_test_%1_%2_%3")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(counter.fetchAndAddOrdered(1))
                                 .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
        QString sql = QStringLiteral("CREATE DATABASE %1").arg(name);
        if (withPostgis)
            sql += QStringLiteral(" TEMPLATE dravelo_gis_template");
        if (!exec(sql))
            return QString();
        m_databases << name;
        return connectionFor(name);
    }

    // Runs `sql` (one or several statements) as the superuser in `dbname`,
    // on a connection of its own that is closed again.
    bool exec(const QString &sql, const QString &dbname = QStringLiteral("postgres"))
    {
        return exec(sql, dbname, true);
    }

    // A libpq connection string; the password, if the role needs one, comes
    // from the PGPASSFILE of the test.
    QString connectionFor(const QString &dbname, const QString &user = QStringLiteral("postgres")) const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
            .arg(conninfoValue(m_host))
            .arg(m_port)
            .arg(conninfoValue(dbname), conninfoValue(user));
    }

    // The server stopped fast and started again: open connections break.
    bool restart() { return runScript(QStringLiteral("restart")); }
    // Down until startServer(); its databases stay.
    bool stopServer() { return runScript(QStringLiteral("stopserver")); }
    bool startServer() { return runScript(QStringLiteral("startserver")); }

    QString lastError() const { return m_lastError; }

private:
    struct State {
        QString host;
        int port = 0;
        QString bin;
    };

    // The state file holds shell lines KEY='value' (or KEY=value).
    static State readState()
    {
        State s;
        QFile f(QString::fromLocal8Bit(qgetenv("DRAVELO_TEST_PG_STATE")));
        if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
            return s;
        const QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            const QString key = line.left(eq);
            QString value = line.mid(eq + 1);
            if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
                value = value.mid(1, value.size() - 2).replace(QStringLiteral("'\\''"), QStringLiteral("'"));
            if (key == QLatin1String("DRAVELO_PG_HOST"))
                s.host = value;
            else if (key == QLatin1String("DRAVELO_PG_PORT"))
                s.port = value.toInt();
            else if (key == QLatin1String("DRAVELO_PG_BIN"))
                s.bin = value;
        }
        return s;
    }

    static QString conninfoValue(QString v)
    {
        if (!v.isEmpty() && !v.contains(QLatin1Char(' ')) && !v.contains(QLatin1Char('\''))
            && !v.contains(QLatin1Char('\\')))
            return v;
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    }

    bool exec(const QString &sql, const QString &dbname, bool warn)
    {
        static QAtomicInt counter;
        const QString connection =
            QStringLiteral("pg-test-admin-%1").arg(counter.fetchAndAddOrdered(1));
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(m_host);
            db.setPort(m_port);
            db.setDatabaseName(dbname);
            db.setUserName(QStringLiteral("postgres"));
            if (!db.open()) {
                m_lastError = db.lastError().text();
            } else {
                QSqlQuery query(db);
                ok = query.exec(sql);
                if (!ok)
                    m_lastError = query.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        if (!ok && warn)
            qWarning("PgTestServer: %s in %s failed: %s", qPrintable(sql), qPrintable(dbname),
                     qPrintable(m_lastError));
        return ok;
    }

    bool runScript(const QString &command)
    {
        const QString script = QString::fromLocal8Bit(qgetenv("DRAVELO_TEST_PG_SCRIPT"));
        const QString state = QString::fromLocal8Bit(qgetenv("DRAVELO_TEST_PG_STATE"));
        if (script.isEmpty() || state.isEmpty()) {
            m_lastError = QStringLiteral("no test server script (run through ctest)");
            return false;
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("sh"), {script, command, state});
        const bool finished = p.waitForFinished(120000);
        const bool ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok) {
            m_lastError = QString::fromLocal8Bit(p.readAll()).trimmed();
            qWarning("PgTestServer: %s %s failed: %s", qPrintable(script), qPrintable(command),
                     qPrintable(m_lastError));
        }
        return ok;
    }

    QString m_host;
    int m_port = 0;
    QString m_bin;
    QStringList m_databases;
    QString m_lastError;
};
