/*
 * Answers the catalog's questions about drives, routes, places and events by building SQL text
 * from LuCatalogSql fragments, binding named values, and shaping the rows into days, routes,
 * moments and pages. Every query goes through select or LuCatalogSql::exec on the database's named
 * connection, and any failed query sets m_failed, which stays set so that callers such as findPage
 * can tell an empty answer from a broken one. Place searches work in two steps: a bounding box
 * narrows the candidate parts, then each point's real distance picks the nearest. Pages sort
 * newest first and keep the full answer's size in total.
 */
#include "LuCatalogQuery.h"

#include "LuCatalogDatabase.h"
#include "LuCatalogSql.h"
#include "LuChinaLocation.h"
#include "LuRecorderClock.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {
// Metres per degree of latitude, a little short of the least on the
// ellipsoid, so that the box around a place always holds the circle.
constexpr double kMetresPerDegree = 110000.0;
// How far from the moment's second the nearest fix may lie and still be
// its place.
constexpr int kPlaceSlackSeconds = 5;

// Appends one filter fragment per set field and binds its value under the name that fragment uses.
// withTime false leaves the trip's time range out, for callers that filter on another time, as
// events does.
void tripFilters(const LuCatalogQuery::Filter &f, bool withTime, QString &text, QVariantMap &values)
{
    if (withTime && f.fromLocal) {
        text += LuCatalogSql::filterFrom();
        values.insert(QStringLiteral("from"), *f.fromLocal);
    }
    if (withTime && f.toLocal) {
        text += LuCatalogSql::filterTo();
        values.insert(QStringLiteral("to"), *f.toLocal);
    }
    if (!f.camera.isEmpty()) {
        text += LuCatalogSql::filterCamera();
        values.insert(QStringLiteral("camera"), f.camera);
    }
    if (!f.eventKind.isEmpty()) {
        text += LuCatalogSql::filterEventKind();
        values.insert(QStringLiteral("kind"), f.eventKind);
    }
    if (f.isProtected) {
        text += LuCatalogSql::filterProtected();
        values.insert(QStringLiteral("protected"), *f.isProtected ? 1 : 0);
    }
}

// The range is half open: a time equal to toLocal is outside, one equal to fromLocal inside.
bool inRange(const LuCatalogQuery::Filter &f, qint64 time)
{
    return (!f.fromLocal || time >= *f.fromLocal) && (!f.toLocal || time < *f.toLocal);
}

// A null column means no known offset, not an offset of zero.
std::optional<int> offsetOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// A row of LuCatalogSql::drives().
LuCatalogQuery::Drive driveOf(const QSqlQuery &q)
{
    // The column order here must match LuCatalogSql::drives(). An undated drive's start reads as
    // 0, and dated is the only sign it is unknown.
    LuCatalogQuery::Drive d;
    d.tripId = q.value(0).toLongLong();
    d.camera = q.value(1).toString();
    d.dated = !q.value(2).isNull();
    d.startLocal = q.value(2).toLongLong();
    d.endLocal = q.value(3).toLongLong();
    d.utcOffset = offsetOf(q.value(4));
    d.duration = q.value(5).toDouble();
    d.distance = q.value(6).toDouble();
    d.maxSpeed = q.value(7).toDouble();
    d.events = q.value(8).toInt();
    d.isProtected = q.value(9).toBool();
    return d;
}

// The box around a place that holds every point within its radius.
LuCatalogTrip::Box around(const LuCatalogQuery::Place &p)
{
    // For example, a 1100 m radius gives dLat 0.01°. At latitude 60 the cosine is taken at 60.01°,
    // the box's widest edge, about 0.4998, so dLon is about 0.02°.
    const double dLat = p.radius / kMetresPerDegree;
    // Clamping at 89.9° and flooring the cosine keep the division finite near the poles; dLon is
    // capped at a half turn.
    const double cosine = std::cos((std::min(89.9, std::fabs(p.latitude) + dLat)) * M_PI / 180.0);
    const double dLon = std::min(180.0, dLat / std::max(cosine, 1e-6));
    LuCatalogTrip::Box box;
    box.add(p.latitude - dLat, p.longitude - dLon);
    box.add(p.latitude + dLat, p.longitude + dLon);
    return box;
}

void bindBox(const LuCatalogTrip::Box &box, QVariantMap &values)
{
    values.insert(QStringLiteral("minLat"), box.minLatitude);
    values.insert(QStringLiteral("maxLat"), box.maxLatitude);
    values.insert(QStringLiteral("minLon"), box.minLongitude);
    values.insert(QStringLiteral("maxLon"), box.maxLongitude);
}

double distance(const LuCatalogQuery::Place &p, double latitude, double longitude)
{
    // gpsDistance takes longitude before latitude, so the arguments are swapped here.
    return LuChinaLocation::gpsDistance(p.longitude, p.latitude, longitude, latitude);
}

bool newer(const LuCatalogQuery::Moment &a, const LuCatalogQuery::Moment &b)
{
    // Later time first; at the same second the higher trip id comes first, so the order is total
    // between distinct trips.
    return a.timeLocal != b.timeLocal ? a.timeLocal > b.timeLocal : a.tripId > b.tripId;
}

void newestFirst(QVector<LuCatalogQuery::Moment> &moments)
{
    std::stable_sort(moments.begin(), moments.end(), newer);
}

// The first `limit` of the answer in the whole answer's order. Where each
// trip is in the answer once, (time, trip) orders it totally and a partial
// sort gives that order's first moments; events of one trip at one second
// keep the query's order, which only a stable sort of all keeps.
LuCatalogQuery::Page pageOf(QVector<LuCatalogQuery::Moment> moments, int limit, bool uniqueTrips)
{
    // total is the whole answer's size, counted before the page is cut; a limit of zero or less
    // keeps every moment.
    LuCatalogQuery::Page page;
    page.total = moments.size();
    if (limit > 0 && limit < moments.size() && uniqueTrips) {
        std::partial_sort(moments.begin(), moments.begin() + limit, moments.end(), newer);
        moments.resize(limit);
    } else {
        newestFirst(moments);
        if (limit > 0 && limit < moments.size())
            moments.resize(limit);
    }
    page.moments = std::move(moments);
    return page;
}
}

QString LuCatalogQuery::Moment::timeText() const
{
    // timeLocal is the recorder's wall clock, so it is formatted as if it were UTC, with no
    // conversion; the offset is only appended as text.
    if (!dated)
        return QStringLiteral("undated");
    const QString text =
        QDateTime::fromSecsSinceEpoch(timeLocal, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return utcOffset ? text + QLatin1Char(' ') + LuRecorderClock::offsetText(*utcOffset) : text;
}

QString LuCatalogQuery::Moment::isoTime() const
{
    if (!dated)
        return QString();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(timeLocal, Qt::UTC);
    if (!utcOffset)
        return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Qt::OffsetFromUTC takes seconds, so utcOffset is in seconds east of UTC. Without an offset
    // the text has no zone suffix.
    return QDateTime(local.date(), local.time(), Qt::OffsetFromUTC, *utcOffset).toString(Qt::ISODate);
}

LuCatalogQuery::LuCatalogQuery(LuCatalogDatabase &db)
    : m_db(db)
{
}

bool LuCatalogQuery::select(QSqlQuery &query, const QString &text, const QVariantMap &values)
{
    // Forward-only lets the driver stream rows, since every caller reads each row once.
    query.setForwardOnly(true);
    if (LuCatalogSql::execMap(m_db, query, text, values))
        return true;
    // m_failed is never cleared here, so one failure marks every later answer of this object as
    // suspect.
    m_failed = true;
    return false;
}

QString LuCatalogQuery::archiveRoot()
{
    QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
    if (!select(q, LuCatalogSql::meta(), {{QStringLiteral("name"), QStringLiteral("archive_root")}}))
        return QString();
    // No archive_root row and a failed query both give an empty string.
    return q.next() ? q.value(0).toString() : QString();
}

QString LuCatalogQuery::generation()
{
    QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
    if (!select(q, LuCatalogSql::generation(), {}) || !q.next())
        return QString();
    // The two columns are joined with a colon into one text; a failed query or no row gives an
    // empty string.
    return q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
}

QVector<LuCatalogQuery::Day> LuCatalogQuery::drivesByDay(const Filter &filter)
{
    QVector<Day> days;
    QString text = LuCatalogSql::drives();
    QVariantMap values;
    tripFilters(filter, true, text, values);
    text += LuCatalogSql::drivesOrder();
    QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
    if (!select(q, text, values))
        return days;
    while (q.next()) {
        const Drive d = driveOf(q);
        // Undated drives get a null date and form their own day.
        const QDate date = d.dated ? QDateTime::fromSecsSinceEpoch(d.startLocal, Qt::UTC).date() : QDate();
        // Grouping only merges neighbouring rows, so it relies on drivesOrder() keeping drives of
        // one date together.
        if (days.isEmpty() || days.last().date != date)
            days.append(Day{date, {}});
        days.last().drives.append(d);
    }
    // The photos, in one question: few beside the drives, and most drives
    // have none.
    QHash<qint64, Drive *> byTrip;
    // The pointers into days stay valid because days is not resized after this loop.
    for (Day &day : days)
        for (Drive &d : day.drives)
            byTrip.insert(d.tripId, &d);
    QSqlQuery photos(QSqlDatabase::database(m_db.connectionName(), false));
    // The photos query has no binding: it reads every photo row and keeps those whose trip is on
    // the page. If it fails, m_failed is set and the days come back without photos.
    if (byTrip.isEmpty() || !select(photos, LuCatalogSql::photosOfTrips(), {}))
        return days;
    while (photos.next())
        if (Drive *d = byTrip.value(photos.value(0).toLongLong()))
            d->photos.append(Photo{photos.value(1).toString(), photos.value(2).isNull()
                                                                   ? std::nullopt
                                                                   : std::optional<qint64>(photos.value(2).toLongLong())});
    return days;
}

QVector<LuCatalogQuery::Route> LuCatalogQuery::routesIn(const LuCatalogTrip::Box &box, const Filter &filter,
                                                        double simplifyMetres)
{
    // Each trip becomes one route in the order it first appears, and each row adds one part to it.
    QVector<Route> routes;
    QString text = LuCatalogSql::partsInBox(m_db.engine());
    QVariantMap values;
    bindBox(box, values);
    tripFilters(filter, true, text, values);
    QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
    if (!select(q, text, values))
        return routes;
    QHash<qint64, int> indexOf;
    while (q.next()) {
        const qint64 trip = q.value(0).toLongLong();
        auto it = indexOf.find(trip);
        if (it == indexOf.end()) {
            it = indexOf.insert(trip, routes.size());
            routes.append(Route{trip, {}});
        }
        const QVector<LuCatalogTrip::Point> points = LuCatalogTrip::unpack(q.value(2).toByteArray());
        QVector<LuCatalogTrip::Point> kept;
        // A point is dropped when it lies within simplifyMetres of the last kept point, not of its
        // neighbour; the first and last points always stay. With 10 m and points at 0, 4, 8, 12
        // and 15 m along a line, 0, 12 and 15 are kept.
        for (int i = 0; i < points.size(); ++i) {
            const bool last = i + 1 == points.size();
            if (!kept.isEmpty() && !last && simplifyMetres > 0
                && LuChinaLocation::gpsDistance(kept.last().longitude, kept.last().latitude, points[i].longitude,
                                                points[i].latitude)
                    < simplifyMetres)
                continue;
            kept.append(points[i]);
        }
        routes[*it].parts.append(kept);
    }
    return routes;
}

QVector<LuCatalogQuery::Moment> LuCatalogQuery::near(const Place &place, const Filter &filter)
{
    // A limit of zero keeps every moment.
    return nearPage(place, filter, 0).moments;
}

LuCatalogQuery::Page LuCatalogQuery::nearPage(const Place &place, const Filter &filter, int limit)
{
    const LuCatalogDatabase::Engine engine = m_db.engine();
    // filtered tells candidateParts whether any trip filter follows, so the SQL can be built to
    // take the appended fragments.
    const bool filtered = filter.fromLocal || filter.toLocal || !filter.camera.isEmpty() || !filter.eventKind.isEmpty()
        || filter.isProtected;
    QVariantMap values;
    const LuCatalogTrip::Box box = around(place);
    QString text = LuCatalogSql::candidateParts(engine, filtered);
    bindBox(box, values);
    tripFilters(filter, true, text, values);
    struct Candidate {
        qint64 trip;
        qint64 file;
        QByteArray points;
    };
    QVector<Candidate> candidates;
    QSet<qint64> fileIds;
    {
        QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
        if (!select(q, text, values))
            return Page();
        while (q.next()) {
            candidates.append(Candidate{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toByteArray()});
            fileIds.insert(candidates.last().file);
        }
    }
    if (candidates.isEmpty())
        return Page();
    struct FileRow {
        QString path;
        QVariant startLocal;
    };
    QHash<qint64, FileRow> files;
    {
        QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
        const QVector<qint64> ids(fileIds.cbegin(), fileIds.cend());
        if (!select(q, LuCatalogSql::filesById(engine), {{QStringLiteral("ids"), LuCatalogSql::idList(engine, ids)}}))
            return Page();
        while (q.next())
            files.insert(q.value(0).toLongLong(), FileRow{q.value(1).toString(), q.value(2)});
    }
    QVector<Moment> moments;
    QHash<qint64, int> indexOf;
    // Each candidate part gives at most one moment: its nearest point within the radius and the
    // time range, where a point's time is its file's start plus its second.
    for (const Candidate &c : qAsConst(candidates)) {
        const auto file = files.constFind(c.file);
        if (file == files.cend())
            continue; // gone between the two questions
        const qint64 fileStart = file->startLocal.toLongLong();
        Moment best;
        // best starts with a negative distance, which marks that no point has qualified yet. At
        // equal distance the first point in the part is kept.
        for (const LuCatalogTrip::Point &p : LuCatalogTrip::unpack(c.points)) {
            // Outside the box is outside the circle: no great circle needed.
            if (p.latitude < box.minLatitude || p.latitude > box.maxLatitude || p.longitude < box.minLongitude
                || p.longitude > box.maxLongitude || !inRange(filter, fileStart + p.second))
                continue;
            const double d = distance(place, p.latitude, p.longitude);
            if (d > place.radius || (best.distance >= 0 && d >= best.distance))
                continue;
            best.distance = d;
            best.second = p.second;
            best.latitude = p.latitude;
            best.longitude = p.longitude;
        }
        if (best.distance < 0)
            continue;
        best.tripId = c.trip;
        best.file = file->path;
        best.timeLocal = fileStart + qint64(best.second);
        // A file with no start reads as 0 here and is marked undated.
        best.dated = !file->startLocal.isNull();
        best.hasPlace = true;
        const auto known = indexOf.constFind(c.trip);
        // One moment per trip: the nearest across all of that trip's parts.
        if (known == indexOf.cend()) {
            indexOf.insert(c.trip, moments.size());
            moments.append(best);
            continue;
        }
        // Equally near twice: the earlier passing.
        Moment &m = moments[*known];
        if (best.distance < m.distance || (best.distance == m.distance && best.timeLocal < m.timeLocal))
            m = best;
    }
    Page page = pageOf(moments, limit, true);
    // A failure to name the trips discards the whole page rather than returning moments without
    // camera or offset.
    return tripsNamed(page) ? page : Page();
}

// The trips' own values (camera, clock) for the moments of a page only.
bool LuCatalogQuery::tripsNamed(Page &page)
{
    // Only the page's trips are asked for, so the query grows with the limit and not with the full
    // answer.
    if (page.moments.isEmpty())
        return true;
    QVector<qint64> ids;
    ids.reserve(page.moments.size());
    for (const Moment &m : qAsConst(page.moments))
        ids.append(m.tripId);
    QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
    if (!select(q, LuCatalogSql::tripsById(m_db.engine()),
                {{QStringLiteral("ids"), LuCatalogSql::idList(m_db.engine(), ids)}}))
        return false;
    QHash<qint64, std::pair<std::optional<int>, QString>> trips;
    while (q.next())
        trips.insert(q.value(0).toLongLong(), {offsetOf(q.value(1)), q.value(2).toString()});
    for (Moment &m : page.moments) {
        const auto trip = trips.constFind(m.tripId);
        // A trip missing from the answer keeps its moment's empty camera and unknown offset.
        if (trip == trips.cend())
            continue;
        m.utcOffset = trip->first;
        m.camera = trip->second;
    }
    return true;
}

QVector<LuCatalogQuery::Moment> LuCatalogQuery::events(const Filter &filter, const std::optional<Place> &place)
{
    // The event kind is bound as its own value, and the trip's kind filter is cleared so that
    // fragment is not appended twice. The time range applies to each event's own time, not the
    // trip's.
    QVector<Moment> moments;
    QString text = LuCatalogSql::eventsOfKind();
    QVariantMap values;
    values.insert(QStringLiteral("eventKind"), filter.eventKind);
    Filter trips = filter;
    trips.eventKind.clear();
    tripFilters(trips, false, text, values);
    if (filter.fromLocal) {
        text += LuCatalogSql::filterEventFrom();
        values.insert(QStringLiteral("eventFrom"), *filter.fromLocal);
    }
    if (filter.toLocal) {
        text += LuCatalogSql::filterEventTo();
        values.insert(QStringLiteral("eventTo"), *filter.toLocal);
    }
    text += LuCatalogSql::eventsOrder();
    QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
    if (!select(q, text, values))
        return moments;
    while (q.next()) {
        Moment m;
        m.tripId = q.value(0).toLongLong();
        m.eventKind = q.value(1).toString();
        m.timeLocal = q.value(2).toLongLong();
        m.file = q.value(3).toString();
        m.second = q.value(4).toDouble();
        m.hasPlace = !q.value(5).isNull();
        m.latitude = q.value(5).toDouble();
        m.longitude = q.value(6).toDouble();
        m.peak = q.value(7).toDouble();
        m.utcOffset = offsetOf(q.value(8));
        m.camera = q.value(9).toString();
        m.dated = !q.value(10).isNull();
        // With a place, events without coordinates are dropped, and the rest are kept only within
        // the radius; the distance is kept for display.
        if (place) {
            if (!m.hasPlace)
                continue;
            m.distance = distance(*place, m.latitude, m.longitude);
            if (m.distance > place->radius)
                continue;
        }
        moments.append(m);
    }
    return moments;
}

bool LuCatalogQuery::placeAt(Moment &moment, qint64 fileId)
{
    QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
    q.setForwardOnly(true);
    if (!LuCatalogSql::exec(m_db, q, LuCatalogSql::partOfFile(), {{"trip", moment.tripId}, {"file", fileId}}))
        return false;
    // Starting one past the slack means only a point within 5 seconds can be chosen; at equal gaps
    // the first point wins. With no such point the moment is left as it was.
    int bestGap = kPlaceSlackSeconds + 1;
    while (q.next()) {
        for (const LuCatalogTrip::Point &p : LuCatalogTrip::unpack(q.value(1).toByteArray())) {
            // The moment's second is truncated to a whole second before the gap is taken.
            const int gap = std::abs(p.second - int(moment.second));
            if (gap < bestGap) {
                bestGap = gap;
                moment.hasPlace = true;
                moment.latitude = p.latitude;
                moment.longitude = p.longitude;
            }
        }
    }
    return true;
}

QStringList LuCatalogQuery::filesOf(qint64 tripId)
{
    QStringList files;
    QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
    q.setForwardOnly(true);
    // Unlike select, exec does not set m_failed, so it is set here by hand.
    if (!LuCatalogSql::exec(m_db, q, LuCatalogSql::filesOfTrip(), {{"trip", tripId}})) {
        m_failed = true;
        return files;
    }
    while (q.next())
        files << q.value(0).toString();
    return files;
}

bool LuCatalogQuery::tripStart(const Drive &d, const Filter &filter, std::optional<Moment> &start)
{
    start.reset();
    QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
    q.setForwardOnly(true);
    if (!LuCatalogSql::exec(m_db, q, LuCatalogSql::tripFiles(), {{"trip", d.tripId}})) {
        m_failed = true;
        return false;
    }
    // The first moment of the trip within the range: its start, or the
    // file playing when the range begins.
    const qint64 from = filter.fromLocal ? std::max(*filter.fromLocal, d.startLocal) : d.startLocal;
    Moment m;
    m.tripId = d.tripId;
    m.camera = d.camera;
    m.utcOffset = d.utcOffset;
    qint64 fileId = 0;
    // Rows come in file order. The first file is always taken, and then each later one that starts
    // no later than from, so the loop ends on the file playing at from.
    while (q.next()) {
        const qint64 fileStart = q.value(2).toLongLong();
        if (fileId && fileStart > from)
            break;
        fileId = q.value(0).toLongLong();
        m.file = q.value(1).toString();
        m.dated = !q.value(2).isNull();
        // For example, files starting at 100 (58.7 s long) and 160 with from 159: the first gives
        // second 59, cut to 58 by its length; the second starts after 159 and stops the loop, so
        // timeLocal is 158.
        m.second = double(std::max<qint64>(0, from - fileStart));
        // In the few seconds between two files: the end of the first.
        if (!q.value(3).isNull())
            m.second = std::min(m.second, std::floor(q.value(3).toDouble()));
        m.timeLocal = fileStart + qint64(m.second);
    }
    // The query is finished before placeAt opens another on the same connection.
    q.finish();
    // A trip without files has no start; that is not a failure.
    if (!fileId)
        return true;
    if (!placeAt(m, fileId)) {
        m_failed = true;
        return false;
    }
    start = m;
    return true;
}

QVector<LuCatalogQuery::Moment> LuCatalogQuery::tripStarts(const Filter &filter)
{
    QVector<Moment> moments;
    const QVector<Day> days = drivesByDay(filter);
    // Once the drives query fails, no per-trip questions are asked.
    if (m_failed)
        return moments;
    for (const Day &day : days) {
        for (const Drive &d : day.drives) {
            std::optional<Moment> m;
            // On a failed trip the moments gathered so far are returned, with m_failed set for the
            // caller.
            if (!tripStart(d, filter, m))
                return moments;
            if (m)
                moments.append(*m);
        }
    }
    return moments;
}

std::optional<LuCatalogQuery::Page> LuCatalogQuery::newestTripStarts(const Filter &filter, int limit)
{
    // Without a range's start each trip's first moment is its start, so the
    // drives' own order is the answer's: the server sorts and stops after
    // the page, and the per-trip questions are asked for the page only.
    // Where a trip's first file does not start with it that does not hold:
    // the whole answer is made then.
    if (limit <= 0 || filter.fromLocal)
        return std::nullopt;
    QString where;
    QVariantMap values;
    tripFilters(filter, true, where, values);
    where += LuCatalogSql::filterHasLead();
    QSqlQuery count(QSqlDatabase::database(m_db.connectionName(), false));
    // The count is asked with the same filters as the drives so that total matches the full
    // answer's size.
    if (!select(count, LuCatalogSql::tripCount() + where, values) || !count.next())
        return std::nullopt;
    Page page;
    page.total = count.value(0).toLongLong();
    count.finish();
    values.insert(QStringLiteral("limit"), limit);
    QSqlQuery q(QSqlDatabase::database(m_db.connectionName(), false));
    if (!select(q, LuCatalogSql::drives() + where + LuCatalogSql::drivesOrder() + LuCatalogSql::limit(), values))
        return std::nullopt;
    QVector<Drive> drives;
    while (q.next())
        drives.append(driveOf(q));
    q.finish();
    for (const Drive &d : drives) {
        std::optional<Moment> m;
        if (!tripStart(d, filter, m))
            return std::nullopt;
        // The page is only trusted when each trip's start is exactly its drive's start and its
        // dating agrees; a dated drive starting at or before zero also forces the full
        // computation.
        if (!m || m->timeLocal != (d.dated ? d.startLocal : 0) || m->dated != d.dated || (d.dated && d.startLocal <= 0))
            return pageOf(tripStarts(filter), limit, true);
        page.moments.append(*m);
    }
    return page;
}

QVector<LuCatalogQuery::Moment> LuCatalogQuery::find(const Filter &filter, const std::optional<Place> &place)
{
    return findPage(filter, place, 0).moments;
}

LuCatalogQuery::Page LuCatalogQuery::findPage(const Filter &filter, const std::optional<Place> &place, int limit)
{
    // An event kind takes precedence, and the place is then applied to the events themselves.
    // Events are not unique per trip, so the stable sort path is used.
    if (!filter.eventKind.isEmpty())
        return pageOf(events(filter, place), limit, false);
    if (place)
        return nearPage(*place, filter, limit);
    if (const std::optional<Page> page = newestTripStarts(filter, limit))
        return *page;
    // The fast path failed on a query rather than declining, so no slower answer is attempted.
    if (m_failed)
        return Page();
    // A trip is once among the trips' starts.
    return pageOf(tripStarts(filter), limit, true);
}
