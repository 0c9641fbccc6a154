#pragma once

// What the library's tests share: a quiet run, an archive of generated
// drives indexed into a library, and the moments of a query as the
// brute-force searches give theirs.
#include "CatalogArchive.h"
#include "LuCatalogIndexer.h"
#include "LuCatalogQuery.h"
#include "LuPrintSink.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

namespace CatalogTest {

inline void quiet()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*.debug=false"));
    LuPrintSink::setTarget(LuPrintSink::Drop);
}

// The start of a day by the recorder's clock.
inline qint64 day(int year, int month, int dayOfMonth, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(hour, minute), Qt::UTC).toSecsSinceEpoch();
}

// Drives around a handful of crossroads, so that a place is passed by
// several of them, three hours apart (never one trip: each camera's
// drives are hours apart), eight a day from March 1st: two cameras, zones
// UTC+1 and UTC+2, the events spread among them; before them, one drive
// across midnight (February 27th to 28th) and one whose files the camera
// protected.
inline void addDrives(CatalogArchive::Builder &archive, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    const double hubs[][2] = {{48.137, 11.575}, {48.150, 11.540}, {48.120, 11.610}, {48.160, 11.600}};
    const QStringList kinds{QStringLiteral("braking"), QStringLiteral("acceleration"), QStringLiteral("impact")};
    archive.addDrive(QStringLiteral("Front"), day(2026, 2, 27, 23, 58), 4, 48.14, 11.58, 45, 3600,
                     {QString(), QString(), QStringLiteral("braking")});
    archive.addDrive(QStringLiteral("Front"), day(2026, 2, 28, 9, 0), 3, 48.137, 11.575, 200, 3600, {},
                     QStringLiteral("Event"));
    for (int i = 0; i < count; ++i) {
        const auto &hub = hubs[random.bounded(4)];
        const QString camera = i % 3 == 2 ? QStringLiteral("Rear") : QStringLiteral("Front");
        const qint64 start = day(2026, 3, 1) + qint64(i) * 3 * 3600 + int(random.bounded(150)) * 60;
        QStringList events;
        for (int f = 0; f < 4; ++f)
            events << (random.bounded(3) == 0 ? kinds[int(random.bounded(3))] : QString());
        archive.addDrive(camera, start, 2 + int(random.bounded(4)), hub[0] + (random.bounded(200) - 100) * 1e-5,
                         hub[1] + (random.bounded(200) - 100) * 1e-5, random.bounded(360.0), i % 2 ? 3600 : 7200,
                         events);
    }
}

// A connection of the test's own, beside the library's, for what the
// library's classes do not do (write an old file, read what a migration
// wrote).
class RawConnection
{
public:
    explicit RawConnection(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~RawConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(statement))
            qWarning() << statement << q.lastError().text();
        return q.isActive();
    }
    QVariant value(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(statement) && q.next() ? q.value(0) : QVariant();
    }

private:
    QString m_name = QStringLiteral("raw-%1").arg(quintptr(this));
};

// What is not whole in a library: a trip without files, a file with a
// track without its route part, a part without its box. Empty when all is.
inline QString problems(const QString &path)
{
    RawConnection raw(path);
    const struct {
        const char *what;
        const char *count;
    } checks[] = {
        {"trips without files", "SELECT count(*) FROM trips t WHERE NOT EXISTS (SELECT 1 FROM files f WHERE f.trip_id = t.id)"},
        {"trips whose parts and tracks differ",
         "SELECT count(*) FROM trips t WHERE (SELECT count(*) FROM route_parts p WHERE p.trip_id = t.id)"
         " <> (SELECT count(*) FROM files f WHERE f.trip_id = t.id AND f.track_status = 1)"},
        {"parts without a box", "SELECT count(*) FROM route_parts p WHERE NOT EXISTS (SELECT 1 FROM route_boxes b WHERE b.id = p.id)"},
        {"boxes without a part", "SELECT count(*) FROM route_boxes b WHERE NOT EXISTS (SELECT 1 FROM route_parts p WHERE p.id = b.id)"},
        {"events without a trip", "SELECT count(*) FROM events e WHERE NOT EXISTS (SELECT 1 FROM trips t WHERE t.id = e.trip_id)"},
    };
    QStringList found;
    for (const auto &check : checks) {
        const QVariant n = raw.value(QLatin1String(check.count));
        if (!n.isValid() || n.toInt() != 0)
            found << QStringLiteral("%1: %2").arg(QLatin1String(check.what), n.toString());
    }
    return found.join(QStringLiteral("; "));
}

inline QVector<CatalogArchive::Expected> found(const QVector<LuCatalogQuery::Moment> &moments)
{
    QVector<CatalogArchive::Expected> out;
    for (const LuCatalogQuery::Moment &m : moments)
        out.append({m.file, int(m.second)});
    std::sort(out.begin(), out.end());
    return out;
}

}

namespace CatalogArchive {
inline char *toString(const QVector<Expected> &list)
{
    QStringList items;
    for (const Expected &e : list)
        items << QStringLiteral("%1@%2").arg(e.file).arg(e.second);
    return qstrdup(qPrintable(QStringLiteral("[%1] (%2)").arg(items.join(QStringLiteral(", "))).arg(list.size())));
}
}
