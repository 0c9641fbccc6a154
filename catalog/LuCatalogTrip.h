#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// One trip as the library keeps it: what the view lists of it, its events
// and its route in parts (one per recording with fixes), each part's
// points packed small. A plain value: the indexer makes it from tracks,
// the benchmark from numbers, the writer stores it.
//
// Times are the recorder's clock (seconds since 1970, zone-less, counted
// as UTC); utcOffset says how far that clock is from UTC when known.
class LuCatalogTrip
{
public:
    struct Point {
        double latitude;
        double longitude;
        int second; // in its file, from the file's start
    };
    struct Box {
        double minLatitude = 0;
        double minLongitude = 0;
        double maxLatitude = 0;
        double maxLongitude = 0;
        bool valid = false;
        void add(double latitude, double longitude);
        void add(const Box &other);
    };
    struct Part {
        qint64 fileId = 0;
        QVector<Point> points;
        Box box() const;
    };
    struct Event {
        QString kind; // LuCatalogTrip::eventKey
        qint64 timeLocal = 0;
        qint64 fileId = 0;
        double fileSecond = 0;
        bool hasPlace = false;
        double latitude = 0;
        double longitude = 0;
        double peak = 0;
    };
    // A file of the trip: which recording it belongs to, whether it leads
    // it, and what its track gave.
    struct File {
        qint64 id = 0;
        int recording = 0;
        bool lead = false;
        int trackStatus = 0; // 0 not read, 1 track, 2 none
        int samples = 0;
    };

    QString key; // the camera and the first recording's lead file
    QString signature; // of its files as indexed: a change rebuilds the trip
    QString camera;
    // False for files whose names carry no stamp: no time is known.
    bool dated = true;
    qint64 startLocal = 0;
    qint64 endLocal = 0;
    std::optional<int> utcOffset;
    bool hasStartPlace = false;
    double startLatitude = 0, startLongitude = 0;
    bool hasEndPlace = false;
    double endLatitude = 0, endLongitude = 0;
    Box box;
    double duration = 0; // seconds of recording
    double distance = 0; // metres along the fixes
    double maxSpeed = 0; // km/h
    bool isProtected = false;
    QVector<File> files;
    QVector<Event> events;
    QVector<Part> parts;

    // 12 bytes a point: latitude and longitude in 1e-7 degrees (about a
    // centimetre), the second, each a little-endian 32-bit integer.
    static QByteArray pack(const QVector<Point> &points);
    static QVector<Point> unpack(const QByteArray &bytes);

    // "braking", "acceleration", "impact": short keys the command line takes.
    static QStringList eventKeys();
    // The key of a LuTripEvents kind, and the words for it.
    static QString eventKey(int tripEventKind);
    static QString eventName(const QString &key);
};
