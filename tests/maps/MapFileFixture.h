#pragma once

// Map files made as a user makes them: an OpenStreetMap extract (written
// here as .osm XML, turned into .pbf by osmium) cut into vector tiles by
// tilemaker with its OpenMapTiles example configuration (MBTiles), and the
// same tiles repacked as PMTiles version 3 (uncompressed directory, tiles
// kept gzip-compressed as tilemaker wrote them).
#include "LuPmTilesFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QtEndian>

#include <algorithm>

namespace MapFileFixture {

// The extract: a primary road running east-west at kRoadLat, a residential
// street running north-south at kStreetLng, in a box around them.
constexpr double kRoadLat = 48.1370;
constexpr double kRoadWest = 11.5600, kRoadEast = 11.5900;
constexpr double kStreetLng = 11.5750;
constexpr double kStreetSouth = 48.1250, kStreetNorth = 48.1450;

inline QByteArray osmExtract()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<osm version=\"0.6\" generator=\"dravelo-test\">\n"
        "<bounds minlat=\"48.1200\" minlon=\"11.5500\" maxlat=\"48.1500\" maxlon=\"11.6000\"/>\n"
        "<node id=\"1\" version=\"1\" lat=\"48.1370\" lon=\"11.5600\"/>\n"
        "<node id=\"2\" version=\"1\" lat=\"48.1370\" lon=\"11.5900\"/>\n"
        "<node id=\"3\" version=\"1\" lat=\"48.1250\" lon=\"11.5750\"/>\n"
        "<node id=\"4\" version=\"1\" lat=\"48.1450\" lon=\"11.5750\"/>\n"
        "<way id=\"10\" version=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/>"
        "<tag k=\"highway\" v=\"primary\"/><tag k=\"name\" v=\"Test Road\"/></way>\n"
        "<way id=\"11\" version=\"1\"><nd ref=\"3\"/><nd ref=\"4\"/><tag k=\"highway\" v=\"residential\"/></way>\n"
        "</osm>\n");
}

// Runs a tool, true if it ended well; its output goes to `log`.
inline bool run(const QString &program, const QStringList &arguments, const QString &folder, QString *log)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ended = p.waitForFinished(120000);
    *log += QString::fromLocal8Bit(p.readAll());
    return ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The extract as MBTiles in `folder`; empty (and `log` says why) if the
// tools are missing or fail.
inline QString makeMbTiles(const QString &folder, QString *log)
{
    for (const char *tool : {"osmium", "tilemaker"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            *log = QStringLiteral("%1 is not installed (./build.sh installs it)").arg(QLatin1String(tool));
            return QString();
        }
    }
    const QString examples = QStringLiteral("/usr/share/doc/tilemaker/examples/");
    QFile::remove(folder + QStringLiteral("/config.json"));
    QFile::remove(folder + QStringLiteral("/process.lua"));
    QFile osm(folder + QStringLiteral("/extract.osm"));
    if (!QFile::copy(examples + QStringLiteral("config-openmaptiles.json"), folder + QStringLiteral("/config.json"))
        || !QFile::copy(examples + QStringLiteral("process-openmaptiles.lua"), folder + QStringLiteral("/process.lua"))
        || !osm.open(QIODevice::WriteOnly) || osm.write(osmExtract()) < 0) {
        *log = QStringLiteral("cannot set up %1").arg(folder);
        return QString();
    }
    osm.close();
    const QString out = folder + QStringLiteral("/extract.mbtiles");
    QFile::remove(out);
    if (!run(QStringLiteral("osmium"), {"cat", "extract.osm", "-o", "extract.osm.pbf", "--overwrite"}, folder, log)
        || !run(QStringLiteral("tilemaker"), {"--input", "extract.osm.pbf", "--output", "extract.mbtiles",
                                              "--config", "config.json", "--process", "process.lua"},
                folder, log))
        return QString();
    return out;
}

inline void putVarint(QByteArray &out, quint64 v)
{
    while (v >= 0x80) {
        out.append(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

struct PmTile
{
    quint64 id;
    QByteArray data;
};

// A PMTiles v3 file of `tiles` (any order), one entry per tile.
inline QByteArray pmTiles(QVector<PmTile> tiles, int tileType, int tileCompression, int minZoom, int maxZoom,
                          double west, double south, double east, double north)
{
    std::sort(tiles.begin(), tiles.end(), [](const PmTile &a, const PmTile &b) { return a.id < b.id; });
    QByteArray dir, data;
    putVarint(dir, quint64(tiles.size()));
    quint64 last = 0;
    for (const PmTile &t : tiles) {
        putVarint(dir, t.id - last);
        last = t.id;
    }
    for (int i = 0; i < tiles.size(); ++i)
        putVarint(dir, 1);
    for (const PmTile &t : tiles)
        putVarint(dir, quint64(t.data.size()));
    for (int i = 0; i < tiles.size(); ++i)
        putVarint(dir, i == 0 ? 1 : 0); // offset 0 + 1, then each after the one before
    for (const PmTile &t : tiles)
        data += t.data;
    const QByteArray meta = "{\"name\":\"test\"}";
    QByteArray h(127, '\0');
    char *p = h.data();
    memcpy(p, "PMTiles", 7);
    p[7] = 3;
    const quint64 rootOffset = 127, metaOffset = rootOffset + quint64(dir.size());
    const quint64 dataOffset = metaOffset + quint64(meta.size());
    qToLittleEndian<quint64>(rootOffset, p + 8);
    qToLittleEndian<quint64>(quint64(dir.size()), p + 16);
    qToLittleEndian<quint64>(metaOffset, p + 24);
    qToLittleEndian<quint64>(quint64(meta.size()), p + 32);
    qToLittleEndian<quint64>(dataOffset, p + 40); // no leaf directories
    qToLittleEndian<quint64>(0, p + 48);
    qToLittleEndian<quint64>(dataOffset, p + 56);
    qToLittleEndian<quint64>(quint64(data.size()), p + 64);
    qToLittleEndian<quint64>(quint64(tiles.size()), p + 72);
    qToLittleEndian<quint64>(quint64(tiles.size()), p + 80);
    qToLittleEndian<quint64>(quint64(tiles.size()), p + 88);
    p[96] = 1;               // clustered
    p[97] = 1;               // directory not compressed
    p[98] = char(tileCompression);
    p[99] = char(tileType);
    p[100] = char(minZoom);
    p[101] = char(maxZoom);
    qToLittleEndian<qint32>(qint32(west * 1e7), p + 102);
    qToLittleEndian<qint32>(qint32(south * 1e7), p + 106);
    qToLittleEndian<qint32>(qint32(east * 1e7), p + 110);
    qToLittleEndian<qint32>(qint32(north * 1e7), p + 114);
    return h + dir + meta + data;
}

// The MBTiles file's tiles repacked as PMTiles (vector, gzip tiles).
inline bool mbTilesToPmTiles(const QString &mbtiles, const QString &out)
{
    QVector<PmTile> tiles;
    int minZoom = 99, maxZoom = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(mbtiles);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles")))
            return false;
        while (q.next()) {
            const int z = q.value(0).toInt();
            const quint32 x = q.value(1).toUInt(), y = (1u << z) - 1 - q.value(2).toUInt();
            tiles.append({*LuPmTilesFile::tileId(z, x, y), q.value(3).toByteArray()});
            minZoom = std::min(minZoom, z);
            maxZoom = std::max(maxZoom, z);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    QFile f(out);
    return !tiles.isEmpty() && f.open(QIODevice::WriteOnly)
           && f.write(pmTiles(tiles, 1, 2, minZoom, maxZoom, 11.55, 48.12, 11.60, 48.15)) > 0;
}

} // namespace MapFileFixture
