/*
 * Reads MBTiles files through Qt's SQLite driver. open validates the database, collects metadata,
 * measures the real zoom range and settles a MIME type; a file that passes is returned ready for
 * tile lookups. Each file has its own uniquely named read-only connection. tile() prepares one
 * lookup query on first use and reuses it. Tiles are addressed in the XYZ scheme and converted to
 * the table's south-counted rows, and gzip tiles are inflated within the size cap.
 */
#include "LuMbTilesFile.h"

#include "LuGzip.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// The atomic counter gives each file a distinct connection name even when files are opened on
// several threads. The first name ends in 1.
QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("dravelo-mbtiles-%1").arg(++counter);
}

// What a tile is, by its first bytes, when the metadata does not say.
QByteArray sniff(const QByteArray &tile)
{
    // Compares the tile's leading bytes with a few image signatures. Anything unrecognised,
    // including empty bytes, is taken as a vector tile.
    if (tile.startsWith("\x89PNG"))
        return "image/png";
    if (tile.startsWith("\xff\xd8"))
        return "image/jpeg";
    if (tile.startsWith("RIFF") && tile.mid(8, 4) == "WEBP")
        return "image/webp";
    return "application/x-protobuf";
}

} // namespace

LuMbTilesFile::~LuMbTilesFile()
{
    // The query and the scoped handle are released before removeDatabase, because Qt expects no
    // QSqlQuery or QSqlDatabase to still use a connection when it is removed.
    m_tileQuery.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// Each early return drops f, whose destructor removes the connection that was just added, so a
// refused file leaves no connection behind.
LuMapFile::Opened LuMbTilesFile::open(const QString &path)
{
    std::unique_ptr<LuMbTilesFile> f(new LuMbTilesFile);
    f->m_connection = nextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), f->m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // The read-only option keeps the driver from creating or changing the file. A path that cannot
    // be opened is reported as unreadable.
    if (!db.open())
        return {nullptr, Problem::Unreadable, db.lastError().text()};
    const QStringList tables = db.tables(QSql::AllTables);
    // An empty table list together with an error means SQLite could not read the file, for example
    // a file that is not a database. This is told apart from a readable database that merely lacks
    // the tiles table.
    if (tables.isEmpty() && db.lastError().isValid())
        return {nullptr, Problem::Damaged, db.lastError().text()};
    if (!tables.contains(QStringLiteral("tiles")))
        return {nullptr, Problem::NotAMap, QStringLiteral("an SQLite database without a tiles table")};
    Info &info = f->m_info;
    QByteArray format;
    QSqlQuery meta(db);
    // Metadata is optional. Without the table, or if the query fails, the name, attribution and
    // bounds keep their defaults, and the format is found by sniffing.
    if (tables.contains(QStringLiteral("metadata")) && meta.exec(QStringLiteral("SELECT name, value FROM metadata"))) {
        while (meta.next()) {
            const QString name = meta.value(0).toString();
            const QString value = meta.value(1).toString();
            if (name == QLatin1String("format"))
                format = value.toLatin1().toLower();
            else if (name == QLatin1String("name"))
                info.name = value;
            else if (name == QLatin1String("attribution"))
                info.attribution = value;
            else if (name == QLatin1String("bounds")) {
                const QStringList b = value.split(QLatin1Char(','));
                bool ok[4] = {};
                const double v[4] = {b.value(0).toDouble(&ok[0]), b.value(1).toDouble(&ok[1]),
                                     b.value(2).toDouble(&ok[2]), b.value(3).toDouble(&ok[3])};
                // Bounds must be exactly "west,south,east,north" in range, with west below east
                // and south below north, such as "-10,35,5,44"; anything else is ignored.
                // Latitudes are clamped to the Web Mercator limit of about 85.05 degrees.
                if (b.size() == 4 && ok[0] && ok[1] && ok[2] && ok[3] && v[0] < v[2] && v[1] < v[3]
                    && v[0] >= -180 && v[2] <= 180 && v[1] >= -90 && v[3] <= 90) {
                    info.west = v[0];
                    info.south = std::max(v[1], -85.0511);
                    info.east = v[2];
                    info.north = std::min(v[3], 85.0511);
                }
            }
        }
    }
    // The zooms the tiles really have: the metadata's may be missing or stale.
    QSqlQuery zooms(db);
    // Only the first million rows of the inner query are scanned, which bounds the time spent on
    // huge files. Zoom levels found only beyond that sample are not counted.
    if (!zooms.exec(QStringLiteral("SELECT MIN(zoom_level), MAX(zoom_level), COUNT(*) FROM "
                                   "(SELECT zoom_level FROM tiles LIMIT 1000000)"))
        || !zooms.next())
        return {nullptr, Problem::Damaged, zooms.lastError().text()};
    // COUNT of zero means the tiles table has no rows at all, which is reported as an empty map
    // rather than as damage.
    if (zooms.value(2).toLongLong() == 0)
        return {nullptr, Problem::Empty, QStringLiteral("no tiles")};
    info.minZoom = zooms.value(0).toInt();
    info.maxZoom = zooms.value(1).toInt();
    // tile() and the tile-ID math accept zooms 0 to 26 only, so a file claiming more is refused
    // here.
    if (info.minZoom < 0 || info.maxZoom > 26)
        return {nullptr, Problem::Damaged, QStringLiteral("zoom levels %1..%2").arg(info.minZoom).arg(info.maxZoom)};
    if (format == "pbf" || format == "mvt")
        info.mimeType = "application/x-protobuf";
    else if (format == "png")
        info.mimeType = "image/png";
    else if (format == "jpg" || format == "jpeg")
        info.mimeType = "image/jpeg";
    else if (format == "webp")
        info.mimeType = "image/webp";
    else {
        // With no usable format in the metadata, one stored tile decides the MIME type.
        QSqlQuery first(db);
        if (!first.exec(QStringLiteral("SELECT tile_data FROM tiles LIMIT 1")) || !first.next())
            return {nullptr, Problem::Damaged, first.lastError().text()};
        QByteArray bytes = first.value(0).toByteArray();
        // A gzip-wrapped tile is inflated first so the signatures are checked against the real
        // content. If inflating fails, the empty result is sniffed as protobuf.
        if (LuGzip::isGzip(bytes))
            bytes = LuGzip::inflate(bytes, kMaxTileBytes).value_or(QByteArray());
        info.mimeType = sniff(bytes);
    }
    // Only protobuf counts as vector; every image type is raster.
    info.kind = info.mimeType == "application/x-protobuf" ? Kind::Vector : Kind::Raster;
    return {std::move(f), Problem::None, QString()};
}

std::optional<QByteArray> LuMbTilesFile::tile(int z, int x, int y)
{
    // Coordinates outside the zoom's grid get an empty answer meaning "no such tile", not an
    // error. Example: at z 3, x must lie in 0..7.
    if (z < 0 || z > 26 || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return QByteArray();
    // The query is prepared on first use on this connection. If preparing fails it is dropped, so
    // a later call tries again.
    if (!m_tileQuery) {
        m_tileQuery.reset(new QSqlQuery(QSqlDatabase::database(m_connection, false)));
        if (!m_tileQuery->prepare(QStringLiteral(
                "SELECT tile_data FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?"))) {
            m_tileQuery.reset();
            return std::nullopt;
        }
    }
    QSqlQuery &q = *m_tileQuery;
    q.bindValue(0, z);
    q.bindValue(1, x);
    // The table counts rows from the south, so the XYZ row is flipped. Example: z 3, y 2 gives row
    // 8 - 1 - 2 = 5.
    q.bindValue(2, (1 << z) - 1 - y);
    if (!q.exec())
        return std::nullopt;
    if (!q.next())
        return QByteArray();
    const QByteArray bytes = q.value(0).toByteArray();
    // Releases the result set so the same prepared query can be bound and run again for the next
    // tile.
    q.finish();
    // An oversized stored blob is treated as a failure. The later inflate is held to the same cap.
    if (bytes.size() > kMaxTileBytes)
        return std::nullopt;
    if (LuGzip::isGzip(bytes))
        return LuGzip::inflate(bytes, kMaxTileBytes);
    return bytes;
}
