#pragma once

#include "LuCatalogTrip.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <optional>

class LuCatalogDatabase;
class QSqlQuery;

// What the library is asked: drives by day, the routes in a box of the
// map, the trips that pass near a place (each at its moment of closest
// passing), and the moments find prints. Times are the recorder's clock
// (zone-less seconds since 1970, see LuCatalogTrip); a filter's range is
// in that clock too: the date and time the driver saw on the camera.
class LuCatalogQuery
{
public:
    struct Filter {
        std::optional<qint64> fromLocal; // inclusive
        std::optional<qint64> toLocal; // exclusive
        QString camera; // as LuCatalogIndexer::cameraOf names it
        QString eventKind; // LuCatalogTrip::eventKeys()
        std::optional<bool> isProtected;
    };
    struct Place {
        double latitude = 0;
        double longitude = 0;
        double radius = 100; // metres
    };
    // A moment of a trip: where to play it, when it was and where.
    struct Moment {
        qint64 tripId = 0;
        QString camera;
        QString file; // relative to the archive root
        double second = 0; // in the file
        qint64 timeLocal = 0;
        bool dated = true; // false: the file's name carries no time
        std::optional<int> utcOffset;
        bool hasPlace = false;
        double latitude = 0;
        double longitude = 0;
        double distance = -1; // metres from the place asked, when one was
        QString eventKind; // when the moment is an event
        double peak = 0;

        // "2026-03-04 08:15:02 UTC+1" (no zone when not known; "undated").
        QString timeText() const;
        // "2026-03-04T08:15:02+01:00" (no offset when not known; empty
        // when undated).
        QString isoTime() const;
    };
    // A photo the camera took on a drive (or near it).
    struct Photo {
        QString path; // relative to the archive root (made this machine's by LuCatalogService)
        std::optional<qint64> takenLocal;
    };
    struct Drive {
        qint64 tripId = 0;
        QString camera;
        bool dated = true;
        qint64 startLocal = 0;
        qint64 endLocal = 0;
        std::optional<int> utcOffset;
        double duration = 0;
        double distance = 0;
        double maxSpeed = 0;
        int events = 0;
        bool isProtected = false;
        QVector<Photo> photos; // by time
    };
    struct Day {
        QDate date; // by the recorder's clock; invalid for undated drives (last)
        QVector<Drive> drives; // newest first
    };
    struct Route {
        qint64 tripId = 0;
        QVector<QVector<LuCatalogTrip::Point>> parts;
    };
    // The first moments of an answer, in the whole answer's order, and how
    // many the whole answer holds: a busy crossing answers at once.
    struct Page {
        QVector<Moment> moments;
        qint64 total = 0;
    };
    // What find shows unless asked for another page size; 0 asks for all.
    static constexpr int DefaultLimit = 200;

    explicit LuCatalogQuery(LuCatalogDatabase &db);

    // Drives by day, newest first, each with its photos.
    QVector<Day> drivesByDay(const Filter &filter = Filter());
    // The routes of the drives with a part in the box; points closer than
    // `simplifyMetres` to the last one kept are left out (the last point
    // of a part always stays).
    QVector<Route> routesIn(const LuCatalogTrip::Box &box, const Filter &filter = Filter(), double simplifyMetres = 0);
    // The trips passing within the place's radius, each once at its point
    // nearest the place, within the filter's time range; newest first.
    QVector<Moment> near(const Place &place, const Filter &filter = Filter());
    // The first `limit` of near() (all for 0) and near()'s count.
    Page nearPage(const Place &place, const Filter &filter, int limit);
    // What find prints: with an event kind, the events of that kind (near
    // the place when one is given); else with a place, near(); else each
    // matching trip at its first moment within the time range.
    QVector<Moment> find(const Filter &filter, const std::optional<Place> &place = std::nullopt);
    // The first `limit` of find() (all for 0) and find()'s count.
    Page findPage(const Filter &filter, const std::optional<Place> &place, int limit);

    // Every file of a trip present in the archive, all channels, relative
    // to the archive root, in the trip's order.
    QStringList filesOf(qint64 tripId);

    // The archive folder the library was last indexed from: the moments'
    // files are relative to it.
    QString archiveRoot();

    // What changes when any process adds or drops trips: their number and
    // the newest one's id, as one text to compare with the last; empty when
    // the question failed. Cheap enough to ask every few seconds.
    QString generation();

    bool failed() const { return m_failed; }

private:
    QVector<Moment> events(const Filter &filter, const std::optional<Place> &place);
    QVector<Moment> tripStarts(const Filter &filter);
    // A trip's first moment within the filter's range; none when it has
    // no file to play. False when the library failed.
    bool tripStart(const Drive &drive, const Filter &filter, std::optional<Moment> &start);
    // The first `limit` trip starts asked of the server in their order,
    // when that order is the answer's; none otherwise (or on a failure).
    std::optional<Page> newestTripStarts(const Filter &filter, int limit);
    bool placeAt(Moment &moment, qint64 fileId);
    // The trips' camera and clock for the moments of a page, read once a
    // page is known. False when the library failed.
    bool tripsNamed(Page &page);
    // Runs a query of the library forward only; a failure marks failed().
    bool select(QSqlQuery &query, const QString &text, const QVariantMap &values);

    LuCatalogDatabase &m_db;
    bool m_failed = false;
};
