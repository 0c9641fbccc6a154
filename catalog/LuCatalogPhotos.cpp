/*
 * Turns archive photo files into Found records, then keeps the library's photo rows in step with
 * them. sync loads the rows under a scope, compares each found photo by size and modification
 * time, upserts the new or changed ones and drops the rows not found again. It then calls link,
 * which gives every photo in the scope the trip of its camera that its time falls in or lies
 * nearest to. Both work on the connection the LuCatalogDatabase already holds, through
 * LuCatalogSql, and sync relies on the caller's transaction.
 */
#include "LuCatalogPhotos.h"

#include "LuCardScan.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogSql.h"
#include "LuRecordingFolder.h"
#include "LuRecordingName.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
// A library row as sync compares it: its id, used to drop it, and the size and modification time
// that decide whether the file changed.
struct Known {
    qint64 id = 0;
    qint64 size = 0;
    qint64 mtimeMs = 0;
};
}

bool LuCatalogPhotos::isPhoto(const QString &path)
{
    return LuCardScan::isPhotoName(path) && !LuRecordingFolder::isSetAside(path);
}

LuCatalogPhotos::Found LuCatalogPhotos::found(const QString &relative, const QFileInfo &info, const QString &camera)
{
    Found f;
    f.relative = relative;
    f.size = info.size();
    f.mtimeMs = info.lastModified().toMSecsSinceEpoch();
    f.camera = camera;
    const LuRecordingName name(relative);
    if (name.hasStamp()) {
        f.takenLocal = name.stampSeconds();
    } else {
        // The camera's clock wrote the time as local time; this machine's
        // zone reads it back so, as near as can be told.
        const QDateTime local = info.lastModified().toLocalTime();
        // Rebuilds the local date and time as if they were UTC, so the seconds count the
        // wall-clock reading itself and not an instant: a file modified at 14:05 local time gets
        // the seconds of 14:05 UTC.
        f.takenLocal = QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
    }
    return f;
}

bool LuCatalogPhotos::sync(LuCatalogDatabase &db, const QVector<Found> &found, const QString &scope, int *added,
                           int *dropped)
{
    *added = 0;
    *dropped = 0;
    // Passing false only looks up the connection the database object opened; it opens nothing new.
    const QSqlDatabase connection = QSqlDatabase::database(db.connectionName(), false);
    QHash<QString, Known> known;
    {
        QSqlQuery q(connection);
        q.setForwardOnly(true);
        if (!LuCatalogSql::exec(db, q, LuCatalogSql::selectPhotos()))
            return false;
        while (q.next()) {
            const QString path = q.value(1).toString();
            // A prefix match, which is why the scope carries its trailing '/': "Cam1/" does not
            // take "Cam10/...".
            if (scope.isEmpty() || path.startsWith(scope))
                known.insert(path, {q.value(0).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong()});
        }
    }
    QSqlQuery upsert(connection);
    for (const Found &f : found) {
        const auto k = known.constFind(f.relative);
        const bool same = k != known.cend() && k->size == f.size && k->mtimeMs == f.mtimeMs;
        // Removed whether or not the file changed, so what is left in known afterwards is exactly
        // what was not found again.
        known.remove(f.relative);
        if (same)
            continue;
        // Writes a new or changed photo; when takenLocal is empty, taken is bound as a typed null.
        if (!LuCatalogSql::exec(db, upsert, LuCatalogSql::upsertPhoto(),
                                {{"path", f.relative},
                                 {"size", f.size},
                                 {"mtime", f.mtimeMs},
                                 {"camera", f.camera},
                                 {"taken", f.takenLocal ? QVariant(*f.takenLocal) : QVariant(QVariant::LongLong)}}))
            return false;
        // Counts new and changed photos alike.
        ++*added;
    }
    // Those left were not found again: gone from the archive.
    QSqlQuery drop(connection);
    for (const Known &k : qAsConst(known)) {
        if (!LuCatalogSql::exec(db, drop, LuCatalogSql::dropPhoto(), {{"id", k.id}}))
            return false;
        ++*dropped;
    }
    // Linking runs over the whole scope, not only the photos written now, so a photo left without
    // a drive earlier is linked once its trip exists.
    return link(db, scope);
}

bool LuCatalogPhotos::link(LuCatalogDatabase &db, const QString &scope)
{
    const QSqlDatabase connection = QSqlDatabase::database(db.connectionName(), false);
    // taken and trip stay QVariants so that a null (no time, no trip) remains distinct from zero.
    struct Photo {
        qint64 id;
        QString camera;
        QVariant taken;
        QVariant trip;
    };
    QVector<Photo> photos;
    {
        QSqlQuery q(connection);
        q.setForwardOnly(true);
        if (!LuCatalogSql::exec(db, q, LuCatalogSql::selectPhotos()))
            return false;
        while (q.next())
            if (scope.isEmpty() || q.value(1).toString().startsWith(scope))
                photos.append({q.value(0).toLongLong(), q.value(4).toString(), q.value(5), q.value(6)});
    }
    QSqlQuery around(connection);
    QSqlQuery update(connection);
    if (!around.prepare(LuCatalogSql::tripsAround()) || !update.prepare(LuCatalogSql::linkPhoto()))
        return LuCatalogSql::exec(db, around, LuCatalogSql::tripsAround()); // says why
    for (const Photo &p : qAsConst(photos)) {
        // best stays 0 for "no trip", which also drives the null written below.
        qint64 best = 0;
        qint64 bestGap = 0;
        qint64 bestStart = 0;
        if (!p.taken.isNull()) {
            const qint64 taken = p.taken.toLongLong();
            // Asks for the camera's trips reaching into the window from NearSeconds before the
            // photo's time to NearSeconds after it.
            if (!LuCatalogSql::run(db, around,
                                   {{"camera", p.camera}, {"latest", taken + NearSeconds}, {"earliest", taken - NearSeconds}}))
                return false;
            while (around.next()) {
                const qint64 start = around.value(1).toLongLong();
                const qint64 end = around.value(2).toLongLong();
                // Zero inside the trip, otherwise the distance to the nearer edge: for a trip from
                // 1000 to 2000, a photo at 2050 has gap 50 and one at 950 also has gap 50.
                const qint64 gap = taken < start ? start - taken : taken > end ? taken - end : 0;
                // The smallest gap wins, and on a tie the trip that starts earlier: with trips
                // 1000–2000 and 2100–3000, a photo at 2050 is 50 from each and goes to the first.
                if (!best || gap < bestGap || (gap == bestGap && start < bestStart)) {
                    best = around.value(0).toLongLong();
                    bestGap = gap;
                    bestStart = start;
                }
            }
        }
        // Skips the write when the link would not change: both empty, or already that trip.
        if ((best == 0 && p.trip.isNull()) || (best != 0 && !p.trip.isNull() && p.trip.toLongLong() == best))
            continue;
        // Writes the chosen trip, or null, which unlinks a photo whose trip no longer lies near
        // it.
        if (!LuCatalogSql::run(db, update, {{"trip", best ? QVariant(best) : QVariant(QVariant::LongLong)}, {"id", p.id}}))
            return false;
    }
    return true;
}
