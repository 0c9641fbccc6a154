/*
 * Writes the library database through statements prepared once into a Statements object. These
 * cover file rows, lookups by content hash, missing and dropped files, and trips with their file
 * links, events and route parts. writeTrip first removes any trip with the same key, inserts the
 * trip row, and then its links, events and parts, using the new id. On SQLite each part's box also
 * goes into a separate table; on PostGIS each part also gets a point geometry. Calls go between
 * begin and commit or rollback. Writing or removing a trip makes commit send a change notice
 * first.
 */
#include "LuCatalogWriter.h"

#include "LuCatalogDatabase.h"
#include "LuCatalogSql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

namespace {
// These return typed nulls, so a missing value is bound as a null of the column's type rather than
// as an untyped null.
QVariant orNull(const std::optional<qint64> &v)
{
    return v ? QVariant(*v) : QVariant(QVariant::LongLong);
}

QVariant orNull(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QVariant::Double);
}

QVariant placeOrNull(bool has, double value)
{
    return has ? QVariant(value) : QVariant(QVariant::Double);
}

// A part's fixes as well-known text, longitude first, in full precision.
QString placeText(const QVector<LuCatalogTrip::Point> &points)
{
    // Points (48.5, 2.25) and (49, 3) give "MULTIPOINT(2.25 48.5,3 49)". No points give
    // "MULTIPOINT()".
    QString text = QStringLiteral("MULTIPOINT(");
    for (int i = 0; i < points.size(); ++i) {
        if (i)
            text += QLatin1Char(',');
        text += QString::number(points[i].longitude, 'g', 17) + QLatin1Char(' ')
                + QString::number(points[i].latitude, 'g', 17);
    }
    return text + QLatin1Char(')');
}
}

// The statements run for every file, trip, event and part: prepared once
// per connection.
struct LuCatalogWriter::Statements {
    // Makes one query per delete statement the engine's trip deletion has, so that prepare can
    // pair them by index.
    explicit Statements(const QSqlDatabase &db, LuCatalogDatabase::Engine engine)
        : upsertFile(db)
        , fileByHash(db)
        , markMissing(db)
        , dropFile(db)
        , linkFile(db)
        , tripIdByKey(db)
        , insertTrip(db)
        , insertEvent(db)
        , insertPart(db)
        , insertBox(db)
    {
        for (int i = LuCatalogSql::deleteTrip(engine).size(); i > 0; --i)
            deleteTrip.append(QSqlQuery(db));
    }
    // Stays false until every statement has prepared, and begin refuses to start while it is
    // false.
    bool prepared = false;
    QSqlQuery upsertFile, fileByHash, markMissing, dropFile, linkFile, tripIdByKey, insertTrip, insertEvent,
        insertPart, insertBox;
    QVector<QSqlQuery> deleteTrip;
};

LuCatalogWriter::LuCatalogWriter(LuCatalogDatabase &db)
    : m_db(db)
{
    prepare();
}

LuCatalogWriter::~LuCatalogWriter() = default;

bool LuCatalogWriter::prepare()
{
    const LuCatalogDatabase::Engine engine = m_db.engine();
    // A new Statements replaces the old one, so queries tied to an earlier connection are dropped.
    // The connection is looked up without being opened.
    m_statements.reset(new Statements(QSqlDatabase::database(m_db.connectionName(), false), engine));
    Statements &s = *m_statements;
    QVector<QPair<QSqlQuery *, QString>> all{{&s.upsertFile, LuCatalogSql::upsertFile()},
                                             {&s.fileByHash, LuCatalogSql::fileByHash()},
                                             {&s.markMissing, LuCatalogSql::markMissing()},
                                             {&s.dropFile, LuCatalogSql::dropFile()},
                                             {&s.linkFile, LuCatalogSql::linkFile()},
                                             {&s.tripIdByKey, LuCatalogSql::tripIdByKey()},
                                             {&s.insertTrip, LuCatalogSql::insertTrip()},
                                             {&s.insertEvent, LuCatalogSql::insertEvent()},
                                             {&s.insertPart, LuCatalogSql::insertPart(engine)}};
    // insertBox is prepared only on SQLite. On other engines it stays unprepared, and writeTrip
    // never runs it there.
    if (engine == LuCatalogDatabase::SQLite)
        all.append({&s.insertBox, LuCatalogSql::insertBox()});
    const QStringList deletes = LuCatalogSql::deleteTrip(engine);
    for (int i = 0; i < deletes.size(); ++i)
        all.append({&s.deleteTrip[i], deletes[i]});
    // Stops at the first statement that fails to prepare and records its error with the database.
    // prepared then stays false.
    for (const auto &statement : all) {
        if (statement.first->prepare(statement.second))
            continue;
        const QSqlError error = statement.first->lastError();
        m_db.noteFailure(error.nativeErrorCode(), error.databaseText(), statement.second);
        return false;
    }
    s.prepared = true;
    return true;
}

bool LuCatalogWriter::begin()
{
    // Notice of changed trips is tracked per transaction.
    m_tripsChanged = false;
    return m_statements->prepared && m_db.begin();
}

bool LuCatalogWriter::commit()
{
    // A window on the server hears of new trips with their commit.
    if (m_tripsChanged && !m_db.notifyChanged())
        return false;
    // If sending the notice fails, commit is not attempted and the transaction stays open for the
    // caller to roll back.
    return m_db.commit();
}

void LuCatalogWriter::rollback()
{
    m_db.rollback();
}

LuCatalogWriter::Copy LuCatalogWriter::otherCopy(const QString &hash, const QString &path, bool *ok)
{
    Copy copy;
    QSqlQuery &q = m_statements->fileByHash;
    *ok = LuCatalogSql::run(m_db, q, {{"hash", hash}, {"path", path}});
    if (*ok && q.next()) {
        copy.id = q.value(0).toLongLong();
        copy.path = q.value(1).toString();
        copy.missing = q.value(2).toBool();
    }
    q.finish();
    return copy;
}

bool LuCatalogWriter::upsertFile(const FileRow &row)
{
    // An empty hash is stored as a null string.
    return LuCatalogSql::run(m_db, m_statements->upsertFile,
                             {{"path", row.path},
                              {"size", row.size},
                              {"mtime", row.mtimeMs},
                              {"hash", row.hash.isEmpty() ? QVariant(QVariant::String) : QVariant(row.hash)},
                              {"camera", row.camera},
                              {"channel", row.channel},
                              {"start", orNull(row.startLocal)},
                              {"length", orNull(row.length)},
                              {"protected", row.isProtected ? 1 : 0}});
}

bool LuCatalogWriter::markMissing(qint64 fileId)
{
    return LuCatalogSql::run(m_db, m_statements->markMissing, {{"id", fileId}});
}

bool LuCatalogWriter::dropFile(qint64 fileId)
{
    return LuCatalogSql::run(m_db, m_statements->dropFile, {{"id", fileId}});
}

bool LuCatalogWriter::removeTrip(qint64 tripId)
{
    m_tripsChanged = true;
    // Stops at the first failing delete. Deletes already run stay in the open transaction for the
    // caller to commit or roll back.
    for (QSqlQuery &q : m_statements->deleteTrip)
        if (!LuCatalogSql::run(m_db, q, {{"trip", tripId}}))
            return false;
    return true;
}

qint64 LuCatalogWriter::writeTrip(const LuCatalogTrip &trip)
{
    Statements &s = *m_statements;
    // Another index of the same library may have written this trip since
    // this one looked: the newer write replaces it.
    if (!LuCatalogSql::run(m_db, s.tripIdByKey, {{"key", trip.key}}))
        return 0;
    // The lookup's result is released before removeTrip, which runs other statements.
    const qint64 existing = s.tripIdByKey.next() ? s.tripIdByKey.value(0).toLongLong() : 0;
    s.tripIdByKey.finish();
    if (existing && !removeTrip(existing))
        return 0;
    // Set even when no trip existed before, since a new trip also changes what a window lists.
    m_tripsChanged = true;

    const LuCatalogTrip::Box &b = trip.box;
    if (!LuCatalogSql::run(m_db, s.insertTrip,
                           {{"key", trip.key},
                            {"signature", trip.signature},
                            {"camera", trip.camera},
                            {"start", trip.dated ? QVariant(trip.startLocal) : QVariant(QVariant::LongLong)},
                            {"end", trip.dated ? QVariant(trip.endLocal) : QVariant(QVariant::LongLong)},
                            {"offset", trip.utcOffset ? QVariant(*trip.utcOffset) : QVariant(QVariant::Int)},
                            {"startLat", placeOrNull(trip.hasStartPlace, trip.startLatitude)},
                            {"startLon", placeOrNull(trip.hasStartPlace, trip.startLongitude)},
                            {"endLat", placeOrNull(trip.hasEndPlace, trip.endLatitude)},
                            {"endLon", placeOrNull(trip.hasEndPlace, trip.endLongitude)},
                            {"minLat", placeOrNull(b.valid, b.minLatitude)},
                            {"minLon", placeOrNull(b.valid, b.minLongitude)},
                            {"maxLat", placeOrNull(b.valid, b.maxLatitude)},
                            {"maxLon", placeOrNull(b.valid, b.maxLongitude)},
                            {"duration", trip.duration},
                            {"distance", trip.distance},
                            {"maxSpeed", trip.maxSpeed},
                            {"protected", trip.isProtected ? 1 : 0},
                            {"events", trip.events.size()}}))
        return 0;
    // The insert returns the new trip's id as its first column. No row, or an id of 0, counts as
    // failure.
    const qint64 id = s.insertTrip.next() ? s.insertTrip.value(0).toLongLong() : 0;
    s.insertTrip.finish();
    if (!id)
        return 0;

    // A failure here returns 0 with the trip row already written. Undoing it is left to the
    // caller's rollback.
    for (const LuCatalogTrip::File &f : trip.files)
        if (!LuCatalogSql::run(m_db, s.linkFile,
                               {{"trip", id},
                                {"recording", f.recording},
                                {"lead", f.lead ? 1 : 0},
                                {"status", f.trackStatus},
                                {"samples", f.samples},
                                {"id", f.id}}))
            return 0;
    for (const LuCatalogTrip::Event &e : trip.events)
        if (!LuCatalogSql::run(m_db, s.insertEvent,
                               {{"trip", id},
                                {"kind", e.kind},
                                {"time", e.timeLocal},
                                {"file", e.fileId},
                                {"second", e.fileSecond},
                                {"lat", placeOrNull(e.hasPlace, e.latitude)},
                                {"lon", placeOrNull(e.hasPlace, e.longitude)},
                                {"peak", e.peak}}))
            return 0;
    for (const LuCatalogTrip::Part &p : trip.parts) {
        // Parts without points get no row.
        if (p.points.isEmpty())
            continue;
        const LuCatalogTrip::Box box = p.box();
        // Packing and unpacking again rounds each point to 1e-7 degree. For example, 48.123456789
        // is stored as 481234568 and placed as 48.1234568.
        const QByteArray packed = LuCatalogTrip::pack(p.points);
        // The place holds the points as kept, to the last stored digit.
        if (m_db.engine() == LuCatalogDatabase::PostGIS)
            s.insertPart.bindValue(QStringLiteral(":place"), placeText(LuCatalogTrip::unpack(packed)));
        if (!LuCatalogSql::run(m_db, s.insertPart,
                               {{"trip", id},
                                {"file", p.fileId},
                                {"first", p.points.first().second},
                                {"minLat", box.minLatitude},
                                {"minLon", box.minLongitude},
                                {"maxLat", box.maxLatitude},
                                {"maxLon", box.maxLongitude},
                                {"points", packed}}))
            return 0;
        // The part's id keys its box row on SQLite.
        const qint64 part = s.insertPart.next() ? s.insertPart.value(0).toLongLong() : 0;
        s.insertPart.finish();
        if (!part)
            return 0;
        // The box row, under the part's id, lets box queries find the part.
        if (m_db.engine() == LuCatalogDatabase::SQLite && !LuCatalogSql::run(m_db, s.insertBox,
                               {{"id", part},
                                {"minLat", box.minLatitude},
                                {"maxLat", box.maxLatitude},
                                {"minLon", box.minLongitude},
                                {"maxLon", box.maxLongitude}}))
            return 0;
    }
    // The id is returned only after every link, event and part has been written.
    return id;
}

bool LuCatalogWriter::setMeta(const QString &name, const QString &value)
{
    // Uses a one-off query on the writer's connection instead of a prepared statement.
    QSqlQuery query(QSqlDatabase::database(m_db.connectionName(), false));
    return LuCatalogSql::exec(m_db, query, LuCatalogSql::setMeta(), {{"name", name}, {"value", value}});
}
