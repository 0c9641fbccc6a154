#pragma once

#include <QString>

#include <functional>

// The library's database: a file (SQLite) for one person, or a database on
// a PostgreSQL server for an office (the location then is a libpq URI or
// connection string, see LuCatalogServer). It is opened (created when
// absent) with one connection of its own. A file is in WAL mode with a
// busy timeout, so that a window reading it and an index writing it, in
// one process or two, wait for each other instead of failing; a server
// has many writers by nature, and a connection it lost is made again. The
// schema is brought up to SchemaVersion one step at a time from whatever
// version the file holds; a file written by a newer build is refused and
// never written to, and a file that is no SQLite database, or one whose
// pages fail SQLite's quick check when it is opened, is reported damaged,
// for the caller to offer a rebuild: the archive's files are the truth,
// the library can always be made again from them.
//
// A connection belongs to the thread that opened it (Qt SQL's rule): a
// worker opens a database object of its own. The SQL itself lives in
// LuCatalogSql; this class hands out the connection by name.
class LuCatalogDatabase
{
public:
    static constexpr int SchemaVersion = 4;

    enum Engine {
        SQLite,
        PostgreSQL,
        PostGIS, // PostgreSQL with the route parts' places as geography
    };

    enum Status {
        Closed,
        Open,
        Missing, // no file there, and asked not to create one
        Newer, // written by a newer build: left untouched
        Damaged, // not a database, or one whose pages are broken
        NotALibrary, // another program's database, or (asked not to create one) an empty file: never written
        CannotOpen, // no permission, no such folder, refused by the server, ...
        Offline, // the server cannot be reached, or the connection was lost
    };

    explicit LuCatalogDatabase(const QString &location);
    ~LuCatalogDatabase();
    LuCatalogDatabase(const LuCatalogDatabase &) = delete;
    LuCatalogDatabase &operator=(const LuCatalogDatabase &) = delete;

    // Opens the file, creating it unless `create` is false, and migrates it
    // to `targetVersion` (below SchemaVersion only for tests that need a
    // file of an older version).
    bool open(bool create = true, int targetVersion = SchemaVersion);
    void close();

    Status status() const { return m_status; }
    // A sentence for the user; empty while all is well.
    const QString &errorText() const { return m_error; }
    // What the database said of the last statement that failed, as it
    // said it ("NOT NULL constraint failed: files.camera"); empty if none.
    const QString &lastFailure() const { return m_lastFailure; }
    // The location as given: a file's path, or the server's name.
    const QString &path() const { return m_path; }
    // The location as it may be shown and logged: no secret in it.
    QString shownName() const;
    Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine != SQLite; }
    // Whether this connection may write the library: a reviewer's account
    // on a server may only read it, as may a user of a read-only file.
    bool writable() const { return m_writable; }
    // The version the file holds (after open: the version migrated to).
    int version() const { return m_version; }
    // The Qt SQL connection's name, for QSqlDatabase::database().
    const QString &connectionName() const { return m_connection; }

    // Write transactions take the write lock at their start (no reader
    // turning writer halfway), waiting for another writer within the busy
    // timeout and retrying past it.
    bool begin();
    bool commit();
    void rollback();

    // A statement failed: a damaged file changes the status to Damaged with
    // its sentence, a lost connection to Offline; anything else is logged.
    // `code` is the driver's: SQLite's result code, the server's SQLSTATE.
    void noteFailure(const QString &code, const QString &text, const QString &what);
    // Whether the last failure may pass if its transaction runs again (a
    // serialization failure, a lost connection once made again).
    bool lastFailureRetryable() const { return m_retryable; }
    bool connectionLost() const { return m_status == Offline; }
    // Makes a lost connection again, trying for up to `waitMs`; statements
    // prepared before must be prepared again.
    // `stop`, asked between tries, ends the wait early (a cancelled index).
    bool reconnect(int waitMs, const std::function<bool()> &stop = {});
    // Tells the windows listening on the server that the trips changed,
    // with the commit of the transaction it runs in.
    bool notifyChanged();

    // SQLite's own page-by-page check (its quick check: every page read
    // once); false (and status Damaged, with its sentence) on damage. open()
    // runs it on a file before anything is read from it or written to it.
    bool verify();

    // A library as a user names it (--db), as the constructor takes it: a
    // server's name as it stands, a file's path made absolute.
    static QString locationOf(const QString &named);
    // Where the player keeps its library unless told otherwise.
    static QString defaultPath();
    // Moves a library and its WAL files aside under a dated name
    // (FILE.damaged-DATE, or FILE.replaced-DATE for one that was whole), so
    // that the next open starts afresh; the new name, or empty with `error`
    // set.
    static QString moveAside(const QString &path, QString *error, bool damaged = true);

private:
    bool fail(Status status, const QString &text);
    bool openFile(bool create);
    bool openServer(bool create);
    bool connectServer();
    bool readServerState();
    bool checkVersion(bool create);
    QString notALibraryText() const;
    bool migrate(int targetVersion);
    bool run(const QString &statement);
    // Runs a statement that takes a lock, trying again while another
    // connection holds it.
    bool runWaiting(const QString &statement);
    int readVersion(bool *ok);

    QString m_path;
    QString m_connection;
    QString m_serverOptions;
    QString m_shown;
    Engine m_engine = SQLite;
    Status m_status = Closed;
    QString m_error;
    QString m_lastFailure;
    int m_version = 0;
    bool m_writable = true;
    bool m_retryable = false;
};
