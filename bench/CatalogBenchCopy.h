#pragma once

// The generated drives of CatalogBenchTrips written into a library on a
// server through psql's COPY instead of the writer's statements, for a
// million route parts in minutes instead of an hour: row for row the
// values LuCatalogWriter writes (the same ids a fresh library gives, the
// points packed by LuCatalogTrip, with PostGIS the fixes as a MULTIPOINT
// in full precision), so that the library's queries find the same. The
// benchmark compares a sample of both writes column by column before it
// trusts this one.
#include "CatalogBenchTrips.h"
#include "LuBenchPgServer.h"
#include "LuCatalogDatabase.h"

#include <QByteArray>
#include <QProcess>

#include <cstdio>

namespace CatalogBenchCopy {

// One row of COPY's text format: fields between tabs, \N for none, text
// with tab, newline and backslash escaped; the line ends with the object.
class Line
{
public:
    explicit Line(QByteArray &out)
        : m_out(out)
    {
    }
    ~Line() { m_out += '\n'; }
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;

    Line &text(const QString &value)
    {
        next();
        for (const char c : value.toUtf8()) {
            if (c == '\\' || c == '\t' || c == '\n' || c == '\r')
                m_out += '\\';
            m_out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : c;
        }
        return *this;
    }
    Line &textOrNull(const QString &value) { return value.isEmpty() ? null() : text(value); }
    // Every digit a double needs to come back as itself.
    Line &number(double value)
    {
        next();
        appendNumber(m_out, value);
        return *this;
    }
    Line &number(qint64 value)
    {
        next();
        m_out += QByteArray::number(value);
        return *this;
    }
    Line &flag(bool value) { return number(qint64(value ? 1 : 0)); }
    template <typename T>
    Line &numberOrNull(bool has, T value)
    {
        return has ? number(value) : null();
    }
    Line &null()
    {
        next();
        m_out += "\\N";
        return *this;
    }
    Line &raw(const QByteArray &value)
    {
        next();
        m_out += value;
        return *this;
    }

    static void appendNumber(QByteArray &out, double value)
    {
        char digits[32];
        out.append(digits, std::snprintf(digits, sizeof digits, "%.17g", value));
    }

private:
    void next()
    {
        if (!m_first)
            m_out += '\t';
        m_first = false;
    }

    QByteArray &m_out;
    bool m_first = true;
};

// The columns, in the order the rows below give them.
inline QByteArray copyStatements(bool withPlace, QByteArray *trips, QByteArray *parts)
{
    *trips = "COPY trips (id, trip_key, signature, camera, start_local, end_local, utc_offset, start_lat, start_lon,"
             " end_lat, end_lon, min_lat, min_lon, max_lat, max_lon, duration, distance, max_speed, protected,"
             " event_count) FROM STDIN;\n";
    *parts = QByteArray("COPY route_parts (id, trip_id, file_id, first_second, min_lat, min_lon, max_lat, max_lon, points")
             + (withPlace ? ", place" : "") + ") FROM STDIN;\n";
    return "COPY files (id, path, size, mtime, hash, camera, channel, start_local, length, protected, track_status,"
           " track_samples, missing, trip_id, trip_recording, trip_lead) FROM STDIN;\n";
}

// The rows of one trip: its files (as upsertFile and linkFile leave them),
// the trip, its route parts. The ids are those the writer's inserts get.
class Rows
{
public:
    explicit Rows(bool withPlace)
        : m_withPlace(withPlace)
    {
    }

    bool add(const LuCatalogTrip &trip, const QVector<LuCatalogWriter::FileRow> &files)
    {
        if (!trip.events.isEmpty() || trip.files.size() != files.size())
            return false; // the generated drives have none; nor does this copy
        const qint64 tripId = ++m_tripId;
        for (int i = 0; i < files.size(); ++i) {
            const LuCatalogWriter::FileRow &row = files[i];
            const LuCatalogTrip::File &link = trip.files[i];
            if (link.id != ++m_fileId)
                return false;
            Line(m_files)
                .number(link.id)
                .text(row.path)
                .number(row.size)
                .number(row.mtimeMs)
                .textOrNull(row.hash)
                .text(row.camera)
                .number(qint64(row.channel))
                .numberOrNull(bool(row.startLocal), row.startLocal.value_or(0))
                .numberOrNull(bool(row.length), row.length.value_or(0.0))
                .flag(row.isProtected)
                .number(qint64(link.trackStatus))
                .number(qint64(link.samples))
                .flag(false) // missing
                .number(tripId)
                .number(qint64(link.recording))
                .flag(link.lead);
        }

        const LuCatalogTrip::Box &b = trip.box;
        Line(m_trips)
            .number(tripId)
            .text(trip.key)
            .text(trip.signature)
            .text(trip.camera)
            .numberOrNull(trip.dated, trip.startLocal)
            .numberOrNull(trip.dated, trip.endLocal)
            .numberOrNull(bool(trip.utcOffset), qint64(trip.utcOffset.value_or(0)))
            .numberOrNull(trip.hasStartPlace, trip.startLatitude)
            .numberOrNull(trip.hasStartPlace, trip.startLongitude)
            .numberOrNull(trip.hasEndPlace, trip.endLatitude)
            .numberOrNull(trip.hasEndPlace, trip.endLongitude)
            .numberOrNull(b.valid, b.minLatitude)
            .numberOrNull(b.valid, b.minLongitude)
            .numberOrNull(b.valid, b.maxLatitude)
            .numberOrNull(b.valid, b.maxLongitude)
            .number(trip.duration)
            .number(trip.distance)
            .number(trip.maxSpeed)
            .flag(trip.isProtected)
            .number(qint64(trip.events.size()));

        for (const LuCatalogTrip::Part &p : trip.parts) {
            if (p.points.isEmpty())
                continue;
            const LuCatalogTrip::Box box = p.box();
            Line line(m_parts);
            const QByteArray packed = LuCatalogTrip::pack(p.points);
            line.number(++m_partId)
                .number(tripId)
                .number(p.fileId)
                .number(qint64(p.points.first().second))
                .number(box.minLatitude)
                .number(box.minLongitude)
                .number(box.maxLatitude)
                .number(box.maxLongitude)
                .raw("\\\\x" + packed.toHex());
            if (m_withPlace) {
                // geography's own input reads the text ST_GeomFromText reads;
                // the points as stored, as the writer gives them.
                const QVector<LuCatalogTrip::Point> kept = LuCatalogTrip::unpack(packed);
                QByteArray place = "SRID=4326;MULTIPOINT(";
                for (int i = 0; i < kept.size(); ++i) {
                    if (i)
                        place += ',';
                    Line::appendNumber(place, kept[i].longitude);
                    place += ' ';
                    Line::appendNumber(place, kept[i].latitude);
                }
                line.raw(place + ')');
            }
        }
        return true;
    }

    // The COPY commands of the rows added since the last call, for psql.
    QByteArray take()
    {
        QByteArray tripsCopy, partsCopy;
        const QByteArray filesCopy = copyStatements(m_withPlace, &tripsCopy, &partsCopy);
        QByteArray script = "BEGIN;\n" + filesCopy + m_files + "\\.\n" + tripsCopy + m_trips + "\\.\n" + partsCopy
                            + m_parts + "\\.\nCOMMIT;\n";
        m_files.clear();
        m_trips.clear();
        m_parts.clear();
        return script;
    }

private:
    bool m_withPlace;
    qint64 m_tripId = 0;
    qint64 m_fileId = 0;
    qint64 m_partId = 0;
    QByteArray m_files, m_trips, m_parts;
};

// Writes `trips` generated drives into the library at `conninfo` (made
// first through LuCatalogDatabase, so that its schema is the program's)
// with the server's psql. False, with a line printed, on failure.
inline bool write(const QString &psql, const QString &conninfo, int trips)
{
    bool withPlace = false;
    {
        LuCatalogDatabase db(conninfo);
        if (!db.open()) {
            std::printf("cannot make the library: %s\n", qPrintable(db.errorText()));
            return false;
        }
        withPlace = db.engine() == LuCatalogDatabase::PostGIS;
    }
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(psql, {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                   QStringLiteral("-d"), conninfo});
    if (!p.waitForStarted()) {
        std::printf("cannot run %s\n", qPrintable(psql));
        return false;
    }
    const qint64 pid = p.processId();
    LuBenchPgServer::watch(pid);
    CatalogBenchTrips::Generator generator;
    Rows rows(withPlace);
    LuCatalogTrip trip;
    QVector<LuCatalogWriter::FileRow> files;
    // Large transactions, and never more than a few batches waiting in
    // memory for psql.
    constexpr int kBatch = 10000;
    constexpr qint64 kQueuedBytes = 64 << 20;
    bool ok = true;
    for (int t = 0; ok && t < trips; t += kBatch) {
        for (int i = t; ok && i < std::min(trips, t + kBatch); ++i) {
            generator.next(trip, files);
            ok = rows.add(trip, files);
        }
        p.write(rows.take());
        while (ok && p.bytesToWrite() > kQueuedBytes)
            ok = p.waitForBytesWritten(-1);
    }
    // Later inserts through the writer go on after the copied ids.
    for (const char *table : {"files", "trips", "route_parts"})
        p.write(QByteArray("SELECT setval(pg_get_serial_sequence('") + table + "', 'id'), (SELECT max(id) FROM " + table
                + "));\n");
    p.closeWriteChannel();
    ok = p.waitForFinished(-1) && ok && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    LuBenchPgServer::unwatch(pid);
    if (!ok)
        std::printf("psql could not copy the trips into the library\n");
    return ok;
}

}
