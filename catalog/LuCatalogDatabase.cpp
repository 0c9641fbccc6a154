/*
 * Wraps one named Qt SQL connection to a library: a SQLite file, or a PostgreSQL server chosen
 * from the location. It keeps a Status and a sentence for the user. open() runs openFile() or
 * openServer(), each of which connects, reads the schema version and checks it with
 * checkVersion(). migrate() then upgrades one version per transaction up to the target, and a
 * server's engine and write right are read last. Every open failure goes through fail(), which
 * logs, closes and keeps the failing status. Failed statements go through noteFailure(), which
 * turns native codes into Damaged or Offline. runWaiting() outlasts another writer's lock, and
 * reconnect() brings a server connection back under the same name.
 */
#include "LuCatalogDatabase.h"

#include "AppConstants.h"
#include "LuCatalogLog.h"
#include "LuCatalogServer.h"
#include "LuCatalogSchemaSql.h"
#include "LuCatalogSql.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

namespace {
// SQLite's primary result codes (the low byte of an extended one).
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;
// Past the busy timeout a writer keeps trying for this long: two indexes
// of one library take turns, however long the other's batch.
constexpr qint64 kRetryMs = 10 * 60 * 1000;

// Each object gets a unique connection name within the process from an atomic counter, so no two
// objects share a QSqlDatabase connection, whatever thread they run on.
QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("dravelo-catalog-%1").arg(counter.fetchAndAddRelaxed(1));
}

int primary(int code)
{
    // Example: an extended code of 267 gives 267 & 0xff = 11, kCorrupt.
    return code & 0xff;
}
}

// The engine is first guessed from the location. For a server, openServer() sets it again, and
// migrate() or readServerState() may turn it into PostGIS.
LuCatalogDatabase::LuCatalogDatabase(const QString &location)
    : m_path(location)
    , m_connection(newConnectionName())
    , m_engine(LuCatalogServer::isServer(location) ? PostgreSQL : SQLite)
{
}

QString LuCatalogDatabase::shownName() const
{
    if (!isServer())
        return QDir::toNativeSeparators(m_path);
    // Before openServer() has parsed the location, m_shown is empty and the shown name is parsed
    // on the spot.
    return m_shown.isEmpty() ? LuCatalogServer::parse(m_path).shown : m_shown;
}

LuCatalogDatabase::~LuCatalogDatabase()
{
    close();
}

void LuCatalogDatabase::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            // Scoped so this handle is gone before removeDatabase(), which would otherwise find
            // the connection still in use.
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    // Only Open becomes Closed, so a failure status set before close() survives it.
    if (m_status == Open)
        m_status = Closed;
}

bool LuCatalogDatabase::fail(Status status, const QString &text)
{
    // Always returns false, so a caller can end with return fail(...).
    m_status = status;
    m_error = text;
    qCWarning(lcCatalog).noquote() << text;
    close();
    // Set again after close(), which turns an Open status into Closed.
    m_status = status;
    return false;
}

void LuCatalogDatabase::noteFailure(const QString &nativeCode, const QString &text, const QString &what)
{
    // m_retryable starts false. It becomes true only for a server's lost connection or a code
    // LuCatalogServer calls retryable. m_lastFailure keeps the text for open()'s message.
    m_retryable = false;
    m_lastFailure = text.simplified();
    if (isServer()) {
        // On a server the status changes only for a lost connection, which becomes Offline with
        // its own sentence.
        if (LuCatalogServer::lostConnection(nativeCode, text)) {
            m_status = Offline;
            m_retryable = true;
            m_error = QStringLiteral("The connection to the library's server (%1) was lost.").arg(shownName());
        } else {
            m_retryable = LuCatalogServer::retryable(nativeCode);
        }
        qCWarning(lcCatalog).noquote() << "statement failed:" << text.simplified() << "(" << nativeCode << ")"
                                       << what.left(120);
        return;
    }
    // SQLite's native codes are numbers in text. Only corrupt and not-a-database mark the file
    // Damaged; any other failure is only logged.
    const int code = nativeCode.toInt();
    if (primary(code) == kCorrupt || primary(code) == kNotADatabase) {
        m_status = Damaged;
        m_error = QStringLiteral("The library %1 is damaged (%2). Rebuild it from the archive: it is moved aside "
                                 "and made again from the files.")
                      .arg(QDir::toNativeSeparators(m_path), text);
    }
    qCWarning(lcCatalog).noquote() << "statement failed:" << text << "(" << code << ")" << what.left(120);
}

bool LuCatalogDatabase::run(const QString &statement)
{
    // Fixed texts without values, schema changes among them: a server
    // prepares no CREATE, ALTER or DO, so they are sent as they are.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Any failure is recorded through noteFailure(), which may change the status.
    if (query.exec(statement))
        return true;
    const QSqlError error = query.lastError();
    noteFailure(error.nativeErrorCode(), error.databaseText(), statement);
    return false;
}

int LuCatalogDatabase::readVersion(bool *ok)
{
    // On a server, the presence of the meta table is asked first. With none, the version is 0 and
    // ok is true; if that question fails, ok is false.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (isServer()) {
        // No library tables yet: version 0, as a new file's.
        if (!LuCatalogSql::exec(*this, query, LuCatalogSchemaSql::metaTablePresent()) || !query.next()) {
            *ok = false;
            return 0;
        }
        *ok = true;
        if (query.value(0).toInt() == 0)
            return 0;
    }
    *ok = LuCatalogSql::exec(*this, query, LuCatalogSchemaSql::readVersion(m_engine)) && query.next();
    // Otherwise the engine's version query decides; a failure gives 0 with ok false.
    return *ok ? query.value(0).toInt() : 0;
}

bool LuCatalogDatabase::open(bool create, int targetVersion)
{
    // Closed first, so the connection name can be added again, and everything left from an earlier
    // try is cleared.
    close();
    m_error.clear();
    m_lastFailure.clear();
    m_retryable = false;
    if (!(isServer() ? openServer(create) : openFile(create)))
        return false;
    // migrate()'s failure keeps Damaged or Offline, else it becomes CannotOpen. The text is the
    // most specific one there is: migrate()'s own error, the last failed statement, or a general
    // sentence.
    if (!migrate(targetVersion))
        return fail(m_status == Damaged || m_status == Offline ? m_status : CannotOpen,
                    !m_error.isEmpty() ? m_error
                    : m_lastFailure.isEmpty()
                    ? QStringLiteral("Cannot bring the library %1 up to date.").arg(shownName())
                    : QStringLiteral("Cannot bring the library %1 up to date: %2.").arg(shownName(), m_lastFailure));
    // After migration, a server's engine comes from whether the place column exists, and its write
    // right is read. A file's write right comes from the file's permission in openFile().
    if (isServer() && !readServerState())
        return fail(m_status == Offline ? Offline : CannotOpen,
                    m_error.isEmpty() ? QStringLiteral("Cannot read the library %1.").arg(shownName()) : m_error);
    qCDebug(lcCatalog).noquote() << "opened" << shownName() << "version" << m_version
                                 << (m_writable ? "to write" : "to read only");
    return true;
}

bool LuCatalogDatabase::connectServer()
{
    // reconnect() keeps the name, so an existing connection is reused; otherwise a QPSQL one is
    // added.
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
        ? QSqlDatabase::database(m_connection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    // An invalid handle means Qt found no QPSQL driver.
    if (!db.isValid()) {
        m_error = QStringLiteral("This computer has no PostgreSQL driver for Qt SQL: install the package "
                                 "libqt5sql5-psql to use a library on a server.");
        m_status = CannotOpen;
        return false;
    }
    db.setConnectOptions(m_serverOptions);
    if (db.open()) {
        m_status = Open;
        return true;
    }
    const QString text = db.lastError().databaseText();
    qCWarning(lcCatalog).noquote() << "cannot connect to" << m_shown << ":" << text.simplified();
    m_error = LuCatalogServer::connectMessage(m_shown, text);
    // Only a refusal, as LuCatalogServer classifies it, is CannotOpen. Every other connect failure
    // is Offline, which the connection's retry timer keeps trying.
    m_status = LuCatalogServer::classify(text) == LuCatalogServer::Refused ? CannotOpen : Offline;
    return false;
}

bool LuCatalogDatabase::openServer(bool create)
{
    const LuCatalogServer::Connection c = LuCatalogServer::parse(m_path);
    if (!c.ok)
        return fail(CannotOpen, c.error);
    m_serverOptions = c.options;
    m_shown = c.shown;
    m_engine = PostgreSQL;
    if (!connectServer())
        return fail(m_status, m_error);
    bool ok = false;
    m_version = readVersion(&ok);
    if (!ok)
        return fail(m_status == Offline ? Offline : CannotOpen,
                    m_error.isEmpty() ? QStringLiteral("Cannot read the library %1.").arg(shownName()) : m_error);
    return checkVersion(create);
}

bool LuCatalogDatabase::readServerState()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!LuCatalogSql::exec(*this, query, LuCatalogSchemaSql::placeColumnPresent()) || !query.next())
        return false;
    // A count above zero marks the library as PostGIS.
    m_engine = query.value(0).toInt() > 0 ? PostGIS : PostgreSQL;
    if (!LuCatalogSql::exec(*this, query, LuCatalogSchemaSql::mayWrite()) || !query.next())
        return false;
    m_writable = query.value(0).toBool();
    return true;
}

bool LuCatalogDatabase::reconnect(int waitMs, const std::function<bool()> &stop)
{
    // A file has nothing to reconnect: the answer is only whether it is open.
    if (!isServer())
        return m_status == Open;
    QElapsedTimer waited;
    waited.start();
    // Each round closes and connects the same name again. Pauses double from 200 ms up to 2000 ms.
    // Example: with waitMs 1000, tries come at about 0, 200 and 600 ms, then it gives up, since
    // 600 + 800 is over 1000. With waitMs 0 there is exactly one try.
    int pause = 200;
    for (;;) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        m_status = Closed;
        if (connectServer() && readServerState()) {
            qCInfo(lcCatalog).noquote() << "connected again to" << m_shown;
            m_error.clear();
            return true;
        }
        // A refusal ends the tries at once; so does the next pause running past waitMs.
        if (m_status == CannotOpen || waited.elapsed() + pause > waitMs)
            return false;
        // Asleep in short steps, so that a stop is heard within 100 ms.
        for (int slept = 0; slept < pause; slept += 100) {
            if (stop && stop())
                return false;
            QThread::msleep(100);
        }
        pause = std::min(pause * 2, 2000);
    }
}

bool LuCatalogDatabase::notifyChanged()
{
    // A failure here fails the transaction: its COMMIT would only roll back.
    return !isServer() || run(LuCatalogSql::notifyChanged());
}

bool LuCatalogDatabase::openFile(bool create)
{
    const QFileInfo info(m_path);
    if (!info.exists()) {
        // Without create, a missing file is Missing and is never made.
        if (!create)
            return fail(Missing, QStringLiteral("There is no library at %1 yet: index an archive first.")
                                     .arg(QDir::toNativeSeparators(m_path)));
        // Only the folder is made here; SQLite makes the file itself when it opens a path that
        // does not exist.
        if (!QDir().mkpath(info.absolutePath()))
            return fail(CannotOpen, QStringLiteral("Cannot make the folder %1 for the library.")
                                        .arg(QDir::toNativeSeparators(info.absolutePath())));
    } else if (!info.isFile()) {
        return fail(CannotOpen, QStringLiteral("%1 is no file: the library cannot be kept there.")
                                    .arg(QDir::toNativeSeparators(m_path)));
    }

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        // SQLite waits up to 30 s on a lock by itself; runWaiting() keeps trying past that.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db.open())
            return fail(CannotOpen, QStringLiteral("Cannot open the library %1: %2.")
                                        .arg(QDir::toNativeSeparators(m_path), db.lastError().databaseText()));
    }
    m_status = Open;

    // Nothing is written before the version is known: a newer build's file
    // stays as it is, byte for byte.
    bool ok = false;
    m_version = readVersion(&ok);
    if (!ok) {
        // A damaged file keeps its Damaged status and the text noteFailure() gave it.
        if (m_status == Damaged)
            return fail(Damaged, m_error);
        return fail(CannotOpen, QStringLiteral("Cannot read the library %1.").arg(QDir::toNativeSeparators(m_path)));
    }
    // A file's write right is its permission on disk.
    m_writable = QFileInfo(m_path).isWritable();
    if (!checkVersion(create))
        return false;
    // SQLite opens a file with broken pages and answers from those still
    // whole: a search would miss trips without a word, an index write more
    // pages into it. Nothing is read or written before the pages are.
    if (!verify())
        return fail(m_status == Damaged ? Damaged : CannotOpen,
                    m_error.isEmpty() ? QStringLiteral("Cannot read the library %1.").arg(shownName()) : m_error);
    // Turning a new file to WAL takes it for a moment alone: another
    // connection doing the same is waited for.
    for (const QString &setting : LuCatalogSchemaSql::connectionSettings(m_engine)) {
        if (!runWaiting(setting))
            return fail(m_status == Damaged ? Damaged : CannotOpen,
                        m_error.isEmpty() ? QStringLiteral("Cannot set up the library %1.")
                                                .arg(QDir::toNativeSeparators(m_path))
                                          : m_error);
    }
    return true;
}

QString LuCatalogDatabase::notALibraryText() const
{
    return QStringLiteral("%1 is a database, but not a library of Dravelo Player: it is left as it is. Name another "
                          "library with --db.")
        .arg(shownName());
}

bool LuCatalogDatabase::checkVersion(bool create)
{
    // Another program's file may carry a user version of its own, and a
    // table of a name the library uses too: all of the library's tables
    // tell, before any version is believed.
    if (!isServer() && m_version > 0) {
        QSqlQuery own(QSqlDatabase::database(m_connection, false));
        if (!LuCatalogSql::exec(*this, own, LuCatalogSchemaSql::libraryTableCount()) || !own.next())
            return fail(m_status == Damaged ? Damaged : CannotOpen,
                        m_error.isEmpty() ? QStringLiteral("Cannot read the library %1.").arg(shownName()) : m_error);
        // Fewer of the library's tables than LibraryTables means another program's database,
        // whatever its version says.
        if (own.value(0).toInt() < LuCatalogSchemaSql::LibraryTables)
            return fail(NotALibrary, notALibraryText());
    }
    // A version above SchemaVersion is refused before anything is written.
    if (m_version > SchemaVersion)
        return fail(Newer, QStringLiteral("The library %1 was written by a newer version of Dravelo Player (library "
                                          "version %2; this one knows up to %3). It is left as it is: use the newer "
                                          "version, or index the archive into another library with --db.")
                               .arg(shownName())
                               .arg(m_version)
                               .arg(SchemaVersion));
    if (m_version == 0) {
        QSqlQuery tables(QSqlDatabase::database(m_connection, false));
        if (!LuCatalogSql::exec(*this, tables, LuCatalogSchemaSql::tableCount(m_engine)) || !tables.next())
            return fail(m_status == Damaged ? Damaged : CannotOpen, m_error);
        // Another connection (a second thread or player opening the same
        // new library) may have made the library since the version was
        // read: its tables come with their version, in one transaction.
        bool again = false;
        // Reread only when some table exists.
        const int now = tables.value(0).toInt() > 0 ? readVersion(&again) : 0;
        if (again && now > SchemaVersion)
            return fail(Newer, QStringLiteral("The library %1 was written by a newer version of Dravelo Player "
                                              "(library version %2; this one knows up to %3). It is left as it is.")
                                   .arg(shownName())
                                   .arg(now)
                                   .arg(SchemaVersion));
        // The cases, in order: another connection's library (tables and a version) is taken as
        // found. A server with no tables and no create is Missing. A file with no tables and no
        // create is NotALibrary. Any tables without our version are NotALibrary. That leaves only
        // create with no tables, which passes, and migrate() then makes the library from version
        // 0.
        if (again && now > 0)
            m_version = now;
        else if (isServer() && !create && tables.value(0).toInt() == 0)
            return fail(Missing, QStringLiteral("There is no library on the server (%1) yet: index an archive first.")
                                     .arg(shownName()));
        // A reader never turns a file into a library: an empty file named
        // by mistake stays as empty as it was.
        else if (!create && tables.value(0).toInt() == 0)
            return fail(NotALibrary, QStringLiteral("%1 holds no library of Dravelo Player (it is empty): it is left "
                                                    "as it is. Index an archive into it, or name another library "
                                                    "with --db.")
                                         .arg(shownName()));
        else if (tables.value(0).toInt() > 0)
            return fail(NotALibrary, notALibraryText());
    }
    return true;
}

bool LuCatalogDatabase::migrate(int targetVersion)
{
    // Each version is one transaction: begin, on a server the prologue and the engine's choice,
    // reread the version, run upgradeTo(next), write next, commit. A failure rolls back and leaves
    // m_version at the last step committed.
    while (m_version < targetVersion) {
        if (!begin())
            return false;
        if (isServer()) {
            for (const QString &statement : LuCatalogSchemaSql::migrationPrologue())
                if (!run(statement)) {
                    rollback();
                    return false;
                }
            // PostGIS decides the route parts' columns when they are made.
            if (m_version == 0) {
                QSqlQuery gis(QSqlDatabase::database(m_connection, false));
                if (!LuCatalogSql::exec(*this, gis, LuCatalogSchemaSql::postgisInstalled()) || !gis.next()) {
                    rollback();
                    return false;
                }
                // The engine is chosen only when the library is made, at version 0.
                m_engine = gis.value(0).toInt() > 0 ? PostGIS : PostgreSQL;
            }
        }
        // Another process may have brought it up meanwhile.
        bool ok = false;
        const int now = readVersion(&ok);
        if (!ok) {
            rollback();
            return false;
        }
        // Newer is set without fail(), and the connection stays open; open() then closes it
        // through fail().
        if (now > SchemaVersion) {
            rollback();
            m_version = now;
            m_error = QStringLiteral("The library %1 was written by a newer version of Dravelo Player (library "
                                     "version %2; this one knows up to %3). It is left as it is.")
                          .arg(shownName())
                          .arg(now)
                          .arg(SchemaVersion);
            m_status = Newer;
            return false;
        }
        // Ahead but not newer: that version is taken and the loop goes on without writing.
        // Example: at 3, reading 5 with a target of 6, the next round goes from 5 to 6.
        if (now > m_version) {
            m_version = now;
            rollback();
            continue;
        }
        const int next = m_version + 1;
        for (const QString &statement : LuCatalogSchemaSql::upgradeTo(next, m_engine)) {
            if (!run(statement)) {
                rollback();
                return false;
            }
        }
        // The version row is written inside the same transaction as the upgrade, so a failed
        // commit leaves both undone.
        if (!run(LuCatalogSchemaSql::writeVersion(next, m_engine)) || !commit()) {
            rollback();
            return false;
        }
        qCDebug(lcCatalog) << "library" << m_path << "now at version" << next;
        m_version = next;
    }
    return true;
}

bool LuCatalogDatabase::runWaiting(const QString &statement)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // A new query for each try, on the same connection.
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        if (query.exec(statement))
            return true;
        const QSqlError error = query.lastError();
        // A server's failures count as code 0 here, so they are never retried.
        const int code = isServer() ? 0 : primary(error.nativeErrorCode().toInt());
        // Only SQLite's busy and locked codes are tried again, every 50 ms, until kRetryMs has
        // passed. Any other failure is recorded and returned at once.
        if ((code != kBusy && code != kLocked) || waited.elapsed() > kRetryMs) {
            noteFailure(error.nativeErrorCode(), error.databaseText(), statement);
            return false;
        }
        qCDebug(lcCatalog) << "library busy, waiting for the other writer";
        QThread::msleep(50);
    }
}

bool LuCatalogDatabase::begin()
{
    // Waits for another writer like any other statement.
    return runWaiting(LuCatalogSql::beginWrite(m_engine));
}

bool LuCatalogDatabase::commit()
{
    // A server answers the COMMIT of a transaction that a failed statement
    // spoilt by rolling it back, without an error: it is asked first.
    if (isServer() && LuCatalogServer::transactionFailed(QSqlDatabase::database(m_connection, false).driver()->handle())) {
        // Recorded with no native code, so the status stays as it is.
        noteFailure(QString(), QStringLiteral("a statement of the transaction failed"), LuCatalogSql::commit());
        return false;
    }
    return runWaiting(LuCatalogSql::commit());
}

void LuCatalogDatabase::rollback()
{
    // Its result is not checked: each call in this file follows a failure that is already
    // recorded.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.exec(LuCatalogSql::rollback());
}

bool LuCatalogDatabase::verify()
{
    // A server checks its own pages.
    if (isServer())
        return m_status == Open;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Forward only: the check's lines are read once, in order.
    query.setForwardOnly(true);
    if (!LuCatalogSql::exec(*this, query, LuCatalogSchemaSql::quickCheck()))
        return false;
    QStringList problems;
    while (query.next()) {
        const QString line = query.value(0).toString();
        // Every line that is not "ok" names a problem; the first one goes into the message.
        if (line != QLatin1String("ok"))
            problems.append(line);
    }
    // A check that stopped halfway is no answer.
    if (query.lastError().isValid()) {
        noteFailure(query.lastError().nativeErrorCode(), query.lastError().databaseText(), LuCatalogSchemaSql::quickCheck());
        // A stop for any reason but damage fails without calling the file damaged. A damage code
        // is added as one more problem.
        if (m_status != Damaged)
            return false;
        problems.append(query.lastError().databaseText());
    }
    if (problems.isEmpty())
        return true;
    // Any problem marks the file Damaged, with a sentence for the user that names the first
    // problem.
    m_status = Damaged;
    m_error = QStringLiteral("The library %1 is damaged (%2). Rebuild it from the archive: it is moved aside and "
                             "made again from the files.")
                  .arg(QDir::toNativeSeparators(m_path), problems.first());
    return false;
}

QString LuCatalogDatabase::locationOf(const QString &named)
{
    // A file's path is made absolute, so two spellings of one file name one library. A server
    // location is kept as it is.
    return LuCatalogServer::isServer(named) ? named : QFileInfo(named).absoluteFilePath();
}

QString LuCatalogDatabase::defaultPath()
{
    // Where QStandardPaths::AppDataLocation puts the player's data, named
    // alike from the command-line tool, which has no application name of
    // the player's.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
           + QLatin1String(AppConstants::kOrganisationName) + QLatin1Char('/')
           + QLatin1String(AppConstants::kApplicationName) + QStringLiteral("/library.sqlite");
}

QString LuCatalogDatabase::moveAside(const QString &path, QString *error, bool damaged)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString label = damaged ? QStringLiteral(".damaged-") : QStringLiteral(".replaced-");
    // The aside name is the path plus a label and a stamp. When that is taken, -2, -3 and so on
    // are added to the stamp until a free name is found.
    QString aside = path + label + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + label + QStringLiteral("%1-%2").arg(stamp).arg(n);
    // A path that does not exist is no error: the aside name is returned all the same.
    if (QFileInfo::exists(path) && !QFile::rename(path, aside)) {
        if (error)
            *error = QStringLiteral("Cannot move the library %1 aside.").arg(QDir::toNativeSeparators(path));
        return QString();
    }
    // The WAL belongs to the old file: left beside the new one it would be
    // read into it.
    for (const char *suffix : {"-wal", "-shm"})
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
    // The free aside name is returned in every case except a failed rename of the file itself,
    // which returns an empty string.
    return aside;
}
