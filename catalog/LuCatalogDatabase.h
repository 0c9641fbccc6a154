#pragma once

#include <QString>

// The library's database file: opened (created when absent) with one
// connection of its own, in WAL mode with a busy timeout, so that a window
// reading it and an index writing it, in one process or two, wait for each
// other instead of failing. The schema is brought up to SchemaVersion one
// step at a time from whatever version the file holds; a file written by a
// newer build is refused and never written to, and a file that is no
// SQLite database (or is damaged) is reported so, for the caller to offer a
// rebuild: the archive's files are the truth, the library can always be
// made again from them.
//
// A connection belongs to the thread that opened it (Qt SQL's rule): a
// worker opens a database object of its own. The SQL itself lives in
// LuCatalogSql; this class hands out the connection by name.
class LuCatalogDatabase
{
public:
    static constexpr int SchemaVersion = 2;

    enum Status {
        Closed,
        Open,
        Missing, // no file there, and asked not to create one
        Newer, // written by a newer build: left untouched
        Damaged, // not a database, or one whose pages are broken
        CannotOpen, // no permission, no such folder, ...
    };

    explicit LuCatalogDatabase(const QString &path);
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
    const QString &path() const { return m_path; }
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
    // its sentence; anything else is logged. `code` is SQLite's result code.
    void noteFailure(int code, const QString &text, const QString &what);

    // SQLite's own page-by-page check; false (and status Damaged) on damage.
    bool verify();

    // Where the player keeps its library unless told otherwise.
    static QString defaultPath();
    // Moves a damaged (or unwanted) library and its WAL files aside under a
    // dated name, so that the next open starts afresh; the new name, or
    // empty with `error` set.
    static QString moveAside(const QString &path, QString *error);

private:
    bool fail(Status status, const QString &text);
    bool migrate(int targetVersion);
    bool run(const QString &statement);
    // Runs a statement that takes a lock, trying again while another
    // connection holds it.
    bool runWaiting(const QString &statement);
    int readVersion(bool *ok);

    QString m_path;
    QString m_connection;
    Status m_status = Closed;
    QString m_error;
    int m_version = 0;
};
