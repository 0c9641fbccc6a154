#pragma once

// An archive made for the library's tests: drives of one-minute recordings
// laid out as the import lays them out (CAMERA/yyyy/MM/dd/NAME), the video
// files empty but for zeros, their tracks written straight into the track
// cache where the player would have put them after an extraction. What was
// generated is kept as the truth the tests search by brute force: every
// fix as the library reads it back, and the events put into the speeds and
// G values.
#include "LuChinaLocation.h"
#include "LuGPSModel.h"
#include "LuTrackCache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QVector>

#include <cmath>
#include <optional>

namespace CatalogArchive {

constexpr int kFileSeconds = 60;
constexpr double kCruiseKmh = 50.0;
constexpr double kSlowKmh = 28.0; // 22 km/h lost in a second: 0.62 g, harsh

struct Point {
    double latitude;
    double longitude;
    QString file; // relative path
    int second;
    qint64 local;
};
struct Event {
    QString kind; // braking, acceleration, impact
    QString file;
    int second;
    qint64 local;
    double latitude;
    double longitude;
};
struct File {
    QString relative;
    qint64 startLocal = 0;
};
struct Drive {
    QString camera;
    qint64 startLocal = 0;
    qint64 endLocal = 0;
    int utcOffset = 0;
    bool isProtected = false;
    QVector<File> files;
    QVector<Point> points;
    QVector<Event> events;
};

inline QString stampName(qint64 local, int sequence)
{
    return QDateTime::fromSecsSinceEpoch(local, Qt::UTC).toString(QStringLiteral("yyyy_MMdd_HHmmss_"))
           + QStringLiteral("%1A.MP4").arg(sequence, 3, 10, QLatin1Char('0'));
}

// Where the import puts a recording: by camera and the recorder's date.
inline QString archivePath(const QString &camera, qint64 local, const QString &name, const QString &subFolder = QString())
{
    const QString day = QDateTime::fromSecsSinceEpoch(local, Qt::UTC).toString(QStringLiteral("yyyy/MM/dd"));
    return camera + QLatin1Char('/') + (subFolder.isEmpty() ? day : subFolder) + QLatin1Char('/') + name;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A degree of latitude in metres, for laying out the routes.
constexpr double kMetresPerDegree = 111195.0;

class Builder
{
public:
    Builder(const QString &root, quint32 seed)
        : m_root(root)
        , m_random(seed)
    {
    }

    const QString &root() const { return m_root; }
    const QVector<Drive> &drives() const { return m_drives; }

    // A drive of `files` recordings from `startLocal` (the recorder's clock)
    // starting at the place given, heading about `heading` degrees; events
    // of the kinds given, each in a file of its own where there are enough.
    Drive &addDrive(const QString &camera, qint64 startLocal, int files, double latitude, double longitude,
                    double heading, int utcOffset, const QStringList &events = {}, const QString &subFolder = QString())
    {
        Drive d;
        d.camera = camera;
        d.startLocal = startLocal;
        d.utcOffset = utcOffset;
        d.isProtected = !subFolder.isEmpty();
        double lat = latitude, lon = longitude;
        for (int f = 0; f < files; ++f) {
            const qint64 start = startLocal + qint64(f) * kFileSeconds;
            const QString name = stampName(start, m_sequence++ % 1000);
            const QString relative = archivePath(camera, start, name, subFolder);
            d.files.append({relative, start});
            // Which event, if any, this file holds, and at which second.
            const QString kind = f < events.size() ? events[f] : QString();
            const int at = kind.isEmpty() ? -1 : 10 + int(m_random.bounded(35));
            QByteArray track;
            for (int s = 0; s < kFileSeconds; ++s) {
                const double kmh = speedAt(kind, at, s);
                const bool knock = kind == QLatin1String("impact") && s == at;
                heading += m_random.bounded(20.0) - 10.0;
                const double metres = kmh / 3.6;
                lat += metres * std::cos(heading * M_PI / 180.0) / kMetresPerDegree;
                lon += metres * std::sin(heading * M_PI / 180.0) / (kMetresPerDegree * std::cos(lat * M_PI / 180.0));
                const qint64 local = start + s;
                const QByteArray line = trackLine(local - utcOffset, lat, lon, kmh, knock);
                track += line;
                // The point as the library reads it back from the line.
                const LuGPSModel read(line.constData(), line.size());
                d.points.append({read.wgsLatitude(), read.wgsLongitude(), relative, s, local});
                // Braking and acceleration start at the second before the
                // speed changes; an impact at its reading.
                if (s == at)
                    d.events.append({kind, relative, s, local, read.wgsLatitude(), read.wgsLongitude()});
            }
            const QString path = m_root + QLatin1Char('/') + relative;
            // Bytes of its own (its place), as every real recording has.
            QByteArray video(4096 + f, '\0');
            const QByteArray own = (m_root + QLatin1Char('/') + relative).toUtf8().left(video.size());
            video.replace(0, own.size(), own);
            writeFile(path, video);
            writeFile(LuTrackCache::trackPathFor(name, video.size()), track);
        }
        d.endLocal = startLocal + qint64(files) * kFileSeconds;
        m_drives.append(d);
        return m_drives.last();
    }

    // Cruising, with one harsh change at `at` (the speed changes between
    // `at` and the next second); the speed comes back (or was brought down)
    // gently, so that a file starts and ends at cruising speed and no
    // other event is made.
    static double speedAt(const QString &kind, int at, int s)
    {
        if (kind == QLatin1String("braking"))
            return s <= at ? kCruiseKmh : std::min(kCruiseKmh, kSlowKmh + 5.0 * std::max(0, s - at - 5));
        if (kind == QLatin1String("acceleration"))
            return s > at ? kCruiseKmh : std::max(kSlowKmh, kCruiseKmh - 4.0 * std::max(0, s - at + 6));
        return kCruiseKmh;
    }

    // A track line as an extraction writes it: UTC, ddmm.mmmm, knots, raw G.
    static QByteArray trackLine(qint64 utc, double latitude, double longitude, double kmh, bool knock)
    {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(utc, Qt::UTC);
        const auto nmea = [](double degrees) {
            const double a = std::fabs(degrees);
            const double whole = std::floor(a);
            return whole * 100.0 + (a - whole) * 60.0;
        };
        return QString::asprintf("A%s,%.6f,%c,%.6f,%c,%.3f,90.00,%d,-3,256\n",
                                 qPrintable(t.toString(QStringLiteral("yyyyMMddHHmmss"))), nmea(latitude),
                                 latitude < 0 ? 'S' : 'N', nmea(longitude), longitude < 0 ? 'W' : 'E', kmh / 1.852,
                                 knock ? 12 + 900 : 12)
            .toLatin1();
    }

private:
    QString m_root;
    QRandomGenerator m_random;
    QVector<Drive> m_drives;
    int m_sequence = 0;
};

// ---- the searches, by brute force over the generated truth ------------------

struct Expected {
    QString file;
    int second;
    bool operator==(const Expected &o) const { return file == o.file && second == o.second; }
    bool operator<(const Expected &o) const { return file != o.file ? file < o.file : second < o.second; }
};

inline double rounded(double degrees)
{
    return std::round(degrees * 1e7) / 1e7; // as the library packs a point
}

// Each drive passing within `radius` of the place, at its nearest fix in the
// time range (the earlier of two equally near).
inline QVector<Expected> nearest(const QVector<Drive> &drives, double latitude, double longitude, double radius,
                                 std::optional<qint64> from = {}, std::optional<qint64> to = {},
                                 const QString &camera = QString())
{
    QVector<Expected> out;
    for (const Drive &d : drives) {
        if (!camera.isEmpty() && d.camera != camera)
            continue;
        double best = -1;
        Expected at{};
        for (const Point &p : d.points) {
            if ((from && p.local < *from) || (to && p.local >= *to))
                continue;
            const double m = LuChinaLocation::gpsDistance(longitude, latitude, rounded(p.longitude), rounded(p.latitude));
            if (m <= radius && (best < 0 || m < best)) {
                best = m;
                at = {p.file, p.second};
            }
        }
        if (best >= 0)
            out.append(at);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Each drive in the time range, at its first second within it.
inline QVector<Expected> inRange(const QVector<Drive> &drives, std::optional<qint64> from, std::optional<qint64> to)
{
    QVector<Expected> out;
    for (const Drive &d : drives) {
        if ((from && d.endLocal < *from) || (to && d.startLocal >= *to))
            continue;
        const qint64 t = from ? std::max(*from, d.startLocal) : d.startLocal;
        const File *in = &d.files.first();
        for (const File &f : d.files)
            if (f.startLocal <= t)
                in = &f;
        out.append({in->relative, int(std::min<qint64>(t - in->startLocal, kFileSeconds))});
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline QVector<Expected> eventsOf(const QVector<Drive> &drives, const QString &kind, std::optional<qint64> from = {},
                                  std::optional<qint64> to = {})
{
    QVector<Expected> out;
    for (const Drive &d : drives)
        for (const Event &e : d.events)
            if (e.kind == kind && (!from || e.local >= *from) && (!to || e.local < *to))
                out.append({e.file, e.second});
    std::sort(out.begin(), out.end());
    return out;
}

}
