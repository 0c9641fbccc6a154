// Map files read as the map reads them, tile by tile, from bytes built here:
// PMTiles tile ids in Hilbert order against values the format publishes, a
// file with leaf directories, tiles stored plain and gzip-compressed, MBTiles
// rows counted from the south; and one defect per row that must be refused
// (or answered as a missing tile) rather than read past the file.
#include "LuGzip.h"
#include "LuMapFile.h"
#include "LuPmTilesFile.h"
#include "MapFileFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

Q_DECLARE_METATYPE(LuMapFile::Problem)

namespace {

// Window bits of 16 + 15 ask zlib for a gzip header and trailer instead of the zlib wrapper. The
// output buffer is sized from deflateBound with spare room, so a single Z_FINISH call completes
// the stream and total_out gives the final length.
QByteArray gzip(const QByteArray &data)
{
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&s, uLong(data.size()))) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

// Returns an empty string unless every byte reached the file, so a partial write never passes for
// a fixture.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return f.fileName();
}

// Dereferences the optional id without a check, so it is only for a zoom the format accepts and
// coordinates inside that zoom's grid.
quint64 id(int z, quint32 x, quint32 y) { return *LuPmTilesFile::tileId(z, x, y); }

QByteArray tileText(int z, int x, int y) { return QStringLiteral("tile %1/%2/%3").arg(z).arg(x).arg(y).toLatin1(); }

// Every tile of zooms 0..2 holding its own name.
QVector<MapFileFixture::PmTile> allTiles(bool compressed)
{
    // Tiles come out in z, x, y order, not in id order: 1 + 4 + 16 = 21 of them.
    QVector<MapFileFixture::PmTile> tiles;
    for (int z = 0; z <= 2; ++z)
        for (int x = 0; x < (1 << z); ++x)
            for (int y = 0; y < (1 << z); ++y)
                tiles.append({id(z, x, y), compressed ? gzip(tileText(z, x, y)) : tileText(z, x, y)});
    return tiles;
}

} // namespace

class tst_LuMapFile : public QObject
{
    Q_OBJECT

private slots:
    void tileIds_data();
    void tileIds();
    void pmTilesTiles_data();
    void pmTilesTiles();
    void leafDirectories();
    void damagedPmTiles_data();
    void damagedPmTiles();
    void mbTilesRowsFromTheSouth();

private:
    QTemporaryDir m_dir;
};

void tst_LuMapFile::tileIds_data()
{
    QTest::addColumn<int>("z");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<quint64>("expected");
    // The format's own examples.
    QTest::newRow("0/0/0") << 0 << 0 << 0 << quint64(0);
    // Within zoom 1 the four tiles follow the Hilbert curve through x/y 0/0, 0/1, 1/1, 1/0, so
    // 1/1/0 comes last with 4.
    QTest::newRow("1/0/0") << 1 << 0 << 0 << quint64(1);
    QTest::newRow("1/0/1") << 1 << 0 << 1 << quint64(2);
    QTest::newRow("1/1/1") << 1 << 1 << 1 << quint64(3);
    QTest::newRow("1/1/0") << 1 << 1 << 0 << quint64(4);
    // Ids count every tile of the lower zooms first: zoom 2 starts after 1 + 4 = 5 tiles, zoom 3
    // after 1 + 4 + 16 = 21, and zoom 20 after (4^20 - 1) / 3 = 366503875925.
    QTest::newRow("2/0/0") << 2 << 0 << 0 << quint64(5);
    QTest::newRow("3/0/0") << 3 << 0 << 0 << quint64(21);
    QTest::newRow("3/7/0") << 3 << 7 << 0 << quint64(84);
    QTest::newRow("20/0/0") << 20 << 0 << 0 << quint64(366503875925);
}

void tst_LuMapFile::tileIds()
{
    QFETCH(int, z);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(quint64, expected);
    QCOMPARE(id(z, quint32(x), quint32(y)), expected);
    // Besides the row's value, an x equal to 2^z lies outside the grid and zoom 27 is refused;
    // both give an empty optional.
    QVERIFY(!LuPmTilesFile::tileId(z, 1u << z, 0));
    QVERIFY(!LuPmTilesFile::tileId(27, 0, 0));
}

void tst_LuMapFile::pmTilesTiles_data()
{
    QTest::addColumn<bool>("compressed");
    QTest::newRow("plain tiles") << false;
    QTest::newRow("gzip tiles") << true;
}

void tst_LuMapFile::pmTilesTiles()
{
    QFETCH(bool, compressed);
    const QString path = write(m_dir, QStringLiteral("all-%1.pmtiles").arg(compressed),
                               MapFileFixture::pmTiles(allTiles(compressed), 2, compressed ? 2 : 1, 0, 2, -180, -85, 180, 85));
    LuMapFile::Opened opened = LuMapFile::open(path);
    QVERIFY2(opened.file, qPrintable(opened.detail));
    QCOMPARE(opened.file->info().kind, LuMapFile::Kind::Raster);
    QCOMPARE(opened.file->info().mimeType, QByteArray("image/png"));
    QCOMPARE(opened.file->info().maxZoom, 2);
    for (int z = 0; z <= 2; ++z)
        for (int x = 0; x < (1 << z); ++x)
            for (int y = 0; y < (1 << z); ++y)
                QCOMPARE(*opened.file->tile(z, x, y), tileText(z, x, y));
    // A zoom past the file's range, or an x outside the grid, reads as an empty tile rather than
    // as a refused one, which would be an empty optional.
    QCOMPARE(*opened.file->tile(3, 0, 0), QByteArray());
    QCOMPARE(*opened.file->tile(2, 4, 0), QByteArray());
}

void tst_LuMapFile::leafDirectories()
{
    // A root of two leaf entries, each leaf listing half of the tiles: the
    // way writers lay out files too large for one directory.
    QVector<MapFileFixture::PmTile> tiles = allTiles(false);
    // The tiles are sorted by id because each directory stores the difference to the previous id,
    // and in z, x, y order those differences would wrap below zero.
    std::sort(tiles.begin(), tiles.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    auto directory = [](const QVector<MapFileFixture::PmTile> &entries, const QVector<quint64> &offsets,
                         const QVector<quint64> &lengths, quint32 run) {
        QByteArray d;
        MapFileFixture::putVarint(d, quint64(entries.size()));
        quint64 last = 0;
        for (const auto &e : entries) {
            MapFileFixture::putVarint(d, e.id - last);
            last = e.id;
        }
        // Tile entries get run length 1. The root passes 0, which marks an entry that points to a
        // leaf directory.
        for (int i = 0; i < entries.size(); ++i)
            MapFileFixture::putVarint(d, run);
        for (quint64 l : lengths)
            MapFileFixture::putVarint(d, l);
        // Each offset is written plus one, because in the format a stored zero means the entry
        // follows straight after the previous one.
        for (quint64 o : offsets)
            MapFileFixture::putVarint(d, o + 1);
        return d;
    };
    QByteArray data;
    QVector<quint64> offsets, lengths;
    for (const auto &t : tiles) {
        offsets.append(quint64(data.size()));
        lengths.append(quint64(t.data.size()));
        data += t.data;
    }
    // The 21 tiles split as 10 and 11. Each root entry carries the first id of its leaf, and its
    // offset and length count from the start of the leaf section.
    const int half = tiles.size() / 2;
    const QByteArray leaf1 = directory(tiles.mid(0, half), offsets.mid(0, half), lengths.mid(0, half), 1);
    const QByteArray leaf2 = directory(tiles.mid(half), offsets.mid(half), lengths.mid(half), 1);
    const QByteArray root = directory({tiles[0], tiles[half]}, {0, quint64(leaf1.size())},
                                      {quint64(leaf1.size()), quint64(leaf2.size())}, 0);
    // Laid out as the fixture lays out a file, then its sections replaced.
    QByteArray file = MapFileFixture::pmTiles({{0, "x"}}, 2, 1, 0, 2, -180, -85, 180, 85).left(127);
    const quint64 rootOffset = 127, leafOffset = rootOffset + quint64(root.size());
    const quint64 dataOffset = leafOffset + quint64(leaf1.size() + leaf2.size());
    char *h = file.data();
    qToLittleEndian<quint64>(rootOffset, h + 8);
    qToLittleEndian<quint64>(quint64(root.size()), h + 16);
    qToLittleEndian<quint64>(0, h + 32); // no metadata
    qToLittleEndian<quint64>(leafOffset, h + 40);
    qToLittleEndian<quint64>(quint64(leaf1.size() + leaf2.size()), h + 48);
    qToLittleEndian<quint64>(dataOffset, h + 56);
    qToLittleEndian<quint64>(quint64(data.size()), h + 64);
    file += root + leaf1 + leaf2 + data;
    LuMapFile::Opened opened = LuMapFile::open(write(m_dir, QStringLiteral("leaves.pmtiles"), file));
    QVERIFY2(opened.file, qPrintable(opened.detail));
    for (int z = 0; z <= 2; ++z)
        for (int x = 0; x < (1 << z); ++x)
            for (int y = 0; y < (1 << z); ++y)
                QCOMPARE(*opened.file->tile(z, x, y), tileText(z, x, y));
}

void tst_LuMapFile::damagedPmTiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LuMapFile::Problem>("problem"); // None: opens, its tiles read as missing
    // Every row below starts from this well-formed gzip file and damages one thing in it.
    const QByteArray good = MapFileFixture::pmTiles(allTiles(true), 2, 2, 0, 2, -180, -85, 180, 85);
    // Overwrites the 8 little-endian bytes at `at`, one header field, with `value`.
    auto patched = [&](int at, quint64 value) {
        QByteArray b = good;
        qToLittleEndian<quint64>(value, b.data() + at);
        return b;
    };
    QTest::newRow("cut in the header") << good.left(100) << LuMapFile::Problem::Damaged;
    QTest::newRow("cut in the tiles") << good.left(good.size() - 20) << LuMapFile::Problem::Damaged;
    QTest::newRow("root past the end") << patched(8, quint64(good.size())) << LuMapFile::Problem::Damaged;
    // The length is near half of 2^64, far past the end of the file; the expected answer is
    // Damaged, not a read.
    QTest::newRow("root length huge") << patched(16, ~quint64(0) / 2) << LuMapFile::Problem::Damaged;
    QTest::newRow("root of zero entries") << patched(16, 0) << LuMapFile::Problem::Damaged;
    QByteArray lying = good;
    // The root starts at byte 127, and its first varint is the entry count; 0x7f fits in one byte,
    // so only the count changes.
    lying[127] = char(0x7f); // the root claims 127 entries
    QTest::newRow("entry count lies") << lying << LuMapFile::Problem::Damaged;
    QByteArray zooms = good;
    zooms[100] = 5; // min zoom past max zoom
    QTest::newRow("zooms upside down") << zooms << LuMapFile::Problem::Damaged;
    QByteArray brotli = good;
    brotli[98] = 3;
    QTest::newRow("brotli tiles") << brotli << LuMapFile::Problem::Unsupported;
    QByteArray avif = good;
    avif[99] = 5;
    QTest::newRow("tile type unknown to the map") << avif << LuMapFile::Problem::Unsupported;
    // Only the version byte after the seven-letter magic is replaced.
    QTest::newRow("version 2") << QByteArray("PMTiles\x02", 8) + good.mid(8) << LuMapFile::Problem::Unsupported;
    QByteArray badTile = good;
    badTile[badTile.size() - 5] = char(badTile[badTile.size() - 5] ^ 0x55); // the last tile's gzip trailer
    QTest::newRow("a damaged tile") << badTile << LuMapFile::Problem::None;
}

void tst_LuMapFile::damagedPmTiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(LuMapFile::Problem, problem);
    LuMapFile::Opened opened = LuMapFile::open(write(m_dir, QStringLiteral("damaged.pmtiles"), bytes));
    QCOMPARE(opened.problem, problem);
    // A file opens exactly when no problem is expected.
    QCOMPARE(bool(opened.file), problem == LuMapFile::Problem::None);
    if (!opened.file)
        return;
    // Every tile either its own bytes or refused, never garbage.
    int refused = 0;
    for (int z = 0; z <= 2; ++z)
        for (int x = 0; x < (1 << z); ++x)
            for (int y = 0; y < (1 << z); ++y) {
                const auto tile = opened.file->tile(z, x, y);
                if (!tile)
                    ++refused;
                else
                    QCOMPARE(*tile, tileText(z, x, y));
            }
    // Exactly one of the 21 tiles, the one whose gzip trailer was flipped, fails to read.
    QCOMPARE(refused, 1);
}

void tst_LuMapFile::mbTilesRowsFromTheSouth()
{
    const QString path = m_dir.filePath(QStringLiteral("rows.mbtiles"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)")));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO tiles VALUES (?, ?, ?, ?)")));
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y) {
                q.addBindValue(2);
                q.addBindValue(x);
                // Rows are stored flipped, as 3 - y at zoom 2, so reading tile(2, x, 0) must find
                // the row stored as 3.
                q.addBindValue(3 - y); // TMS: row 0 is the south
                // Tiles are stored gzip-compressed and must come back as plain text.
                q.addBindValue(gzip(tileText(2, x, y)));
                QVERIFY(q.exec());
            }
    }
    // The query and database handle were destroyed with the block above; Qt warns when a
    // connection still in use is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    LuMapFile::Opened opened = LuMapFile::open(path);
    QVERIFY2(opened.file, qPrintable(opened.detail));
    // The file has no metadata table, and 2 is the only zoom present in its rows.
    QCOMPARE(opened.file->info().minZoom, 2);
    QCOMPARE(opened.file->info().kind, LuMapFile::Kind::Vector); // no format: not a picture
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            QCOMPARE(*opened.file->tile(2, x, y), tileText(2, x, y));
    // There are no zoom 1 rows, so this tile reads as empty.
    QCOMPARE(*opened.file->tile(1, 0, 0), QByteArray());
}

QTEST_GUILESS_MAIN(tst_LuMapFile)
#include "tst_LuMapFile.moc"
