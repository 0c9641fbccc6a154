#pragma once

// A person of an office on the test server: a login role with a password
// that may read one database (a reviewer) or also write it (an importer),
// and a PGPASSFILE of the test's own, mode 0600, that holds a password for
// it, as that person's machine has in ~/.pgpass. The role is dropped again
// at the end; declare it after the PgTestServer, so that it goes first.
//
//   PgTestServer server;
//   const QString superuser = server.newDatabase();
//   PgTestRole reviewer(server, superuser, PgTestRole::Reads);
//   QVERIFY(reviewer.usePassword());
//   LuCatalogService service(reviewer.connection());

#include "PgTestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

class PgTestRole
{
public:
    enum Access { Reads, Writes };

    PgTestRole(PgTestServer &server, const QString &databaseConnection, Access access)
        : m_server(server)
    {
        static int counter = 0;
        m_name = QStringLiteral("person_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        m_password = QStringLiteral("Secret-%1-pw").arg(m_name);
        m_database = databaseOf(databaseConnection);
        // Of the tables there now: the library is made before its people.
        const QString tables = access == Reads ? QStringLiteral("SELECT") : QStringLiteral("SELECT, INSERT, UPDATE, DELETE");
        const QString sequences = access == Reads ? QStringLiteral("SELECT") : QStringLiteral("USAGE, SELECT");
        m_ok = !m_database.isEmpty()
               && m_server.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(m_name, m_password))
               && m_server.exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2;"
                                               "GRANT USAGE ON SCHEMA public TO %2;"
                                               "GRANT %3 ON ALL TABLES IN SCHEMA public TO %2;"
                                               "GRANT %4 ON ALL SEQUENCES IN SCHEMA public TO %2")
                                    .arg(m_database, m_name, tables, sequences),
                                m_database);
    }

    ~PgTestRole()
    {
        qunsetenv("PGPASSFILE");
        if (m_database.isEmpty())
            return;
        m_server.exec(QStringLiteral("DROP OWNED BY %1").arg(m_name), m_database);
        m_server.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_name));
    }

    // The database a connection string of the test server names.
    static QString databaseOf(const QString &connection)
    {
        return QRegularExpression(QStringLiteral("dbname=(\\S+)")).match(connection).captured(1);
    }

    // Readies a new database for a library made by the superuser. Once the
    // office's group roles exist on the server (another test ran the roles
    // script), a library is made as dravelo_importer, which may create in
    // "public" only where it is let to, as the roles script lets it in its
    // own schema.
    static bool readyForLibrary(PgTestServer &server, const QString &connection)
    {
        return server.exec(QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = "
                                          "'dravelo_importer') THEN GRANT USAGE, CREATE ON SCHEMA public TO "
                                          "dravelo_importer; END IF; END $$"),
                           databaseOf(connection));
    }

    bool ok() const { return m_ok; }
    const QString &name() const { return m_name; }
    const QString &password() const { return m_password; }
    QString connection() const { return m_server.connectionFor(m_database, m_name); }

    // Points PGPASSFILE at a file of this test holding `password` for the
    // role (its own unless another is given).
    bool usePassword(const QString &password = QString())
    {
        if (!m_folder.isValid())
            return false;
        // pgpass separates its fields with ":"; one in a value is escaped.
        QString host = m_server.host();
        host.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char(':'), QLatin1String("\\:"));
        QFile file(m_folder.filePath(QStringLiteral("pgpass")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(QStringLiteral("%1:%2:*:%3:%4\n")
                       .arg(host)
                       .arg(m_server.port())
                       .arg(m_name, password.isEmpty() ? m_password : password)
                       .toUtf8());
        file.close();
        // libpq ignores a password file others may read.
        if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            return false;
        qputenv("PGPASSFILE", QFile::encodeName(file.fileName()));
        return true;
    }

private:
    PgTestServer &m_server;
    QString m_name;
    QString m_password;
    QString m_database;
    QTemporaryDir m_folder;
    bool m_ok = false;
};
