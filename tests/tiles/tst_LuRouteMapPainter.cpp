// A route's map drawn with QPainter, as a film made without the window
// draws it: on the shipped world (sea and land where they are, the route
// over them) when there are no tiles, on raster tiles where there are, at
// a zoom that shows the whole route; broken points cost only themselves.
#include "LuRouteMapPainter.h"
#include "LuWorldShapes.h"

#include <QFile>
#include <QSet>
#include <QtTest>

namespace {

const QColor kSea(0xaa, 0xd3, 0xdf);
const QColor kLand(0xf2, 0xef, 0xe9);
const QColor kRoute(0x52, 0x98, 0xff);
const QColor kTile(0x30, 0x90, 0x40);

bool near(const QColor &a, const QColor &b, int tolerance = 10)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

QVector<LuRouteMapPainter::Point> line(LuRouteMapPainter::Point from, LuRouteMapPainter::Point to, int count)
{
    QVector<LuRouteMapPainter::Point> points;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / (count - 1);
        points.append({from.lat + t * (to.lat - from.lat), from.lng + t * (to.lng - from.lng)});
    }
    return points;
}

} // namespace

class tst_LuRouteMapPainter : public QObject
{
    Q_OBJECT

private slots:
    void worldWithoutTiles()
    {
        QFile file(QStringLiteral(DRAVELO_SOURCE_DIR "/node_modules/world-atlas/countries-50m.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QVector<LuWorldShapes::Country> world = LuWorldShapes::countries(file.readAll());
        QVERIFY(world.size() > 200);
        // The copy the map page reads, as installed beside the program.
        QFile script(QStringLiteral(DRAVELO_BINARY_DIR "/quilanworld.js"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QCOMPARE(LuWorldShapes::countries(script.readAll()).size(), world.size());
        LuRouteMapPainter painter(QSize(640, 480));
        painter.setWorld(world);
        // London to Rome, with a broken fix on the way.
        QVector<LuRouteMapPainter::Point> route = line({51.5, -0.1}, {41.9, 12.5}, 200);
        route.insert(100, {qQNaN(), 500});
        const QImage image = painter.draw(route);
        QVERIFY(painter.zoom() >= 3 && painter.zoom() <= 6);
        const auto at = [&](double lat, double lng) { return image.pixelColor(painter.pixelOf({lat, lng}).toPoint()); };
        QVERIFY(near(at(45.5, -5.0), kSea));    // the Bay of Biscay
        QVERIFY(near(at(50.5, 10.0), kLand));   // Germany
        QVERIFY(near(at(40.0, 5.0), kSea));     // between Spain and Sardinia
        QVERIFY(near(at(46.7, 6.2), kRoute));   // on the way
        if (!qEnvironmentVariableIsEmpty("DRAVELO_TEST_SHOTS"))
            image.save(qEnvironmentVariable("DRAVELO_TEST_SHOTS") + QStringLiteral("/route-world.png"));
    }

    void rasterTiles()
    {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(kTile);
        QList<QPoint> asked;
        int askedZoom = -1;
        LuRouteMapPainter painter(QSize(400, 300));
        painter.setTiles([&](int z, int x, int y) {
            askedZoom = z;
            asked.append(QPoint(x, y));
            return tile;
        }, 15);
        const QVector<LuRouteMapPainter::Point> route = line({48.1300, 11.5600}, {48.1400, 11.5900}, 50);
        const QImage image = painter.draw(route);
        // The whole route with its margin, as near as the tiles allow.
        QCOMPARE(askedZoom, painter.zoom());
        QVERIFY(painter.zoom() >= 13 && painter.zoom() <= 15);
        const QPointF a = painter.pixelOf(route.first()), b = painter.pixelOf(route.last());
        QVERIFY(QRectF(0, 0, 400, 300).contains(a) && QRectF(0, 0, 400, 300).contains(b));
        QVERIFY(near(image.pixelColor(5, 5), kTile));
        QVERIFY(near(image.pixelColor(painter.pixelOf({48.1350, 11.5750}).toPoint()), kRoute));
        // Only the tiles in sight were asked for.
        QVERIFY(asked.size() <= 9);
    }

    // The ground of a box as the shared video's route map frames it (even
    // in degrees both ways): the world's land with its large lakes as water.
    void groundOfABoxWithLakes()
    {
        QFile world(QStringLiteral(DRAVELO_BINARY_DIR "/quilanworld.js"));
        QFile features(QStringLiteral(DRAVELO_BINARY_DIR "/quilanworldfeatures.js"));
        QVERIFY(world.open(QIODevice::ReadOnly) && features.open(QIODevice::ReadOnly));
        const QVector<LuWorldShapes::Country> lakes = LuWorldShapes::polygons(features.readAll(), QStringLiteral("lakes"));
        QVERIFY(lakes.size() > 100);
        LuRouteMapPainter painter(QSize(300, 300));
        painter.setWorld(LuWorldShapes::countries(world.readAll()));
        painter.setLakes(lakes);
        // Round Lake Victoria.
        const double west = 30.5, east = 35.5, south = -3.5, north = 1.5;
        const QImage image = painter.ground(west, south, east, north, QSize(300, 300));
        const auto at = [&](double lat, double lng) {
            return image.pixelColor(int((lng - west) / (east - west) * 300), int((north - lat) / (north - south) * 300));
        };
        QVERIFY(near(at(-1.0, 33.0), kSea)); // the lake
        QVERIFY(near(at(-2.5, 34.9), kLand)); // the plains south-east of it
        QVERIFY(near(at(0.8, 31.0), kLand)); // Uganda
    }

    // A box smaller than the tiles' own zoom shows: the part of their tile
    // that lies there, enlarged, never the tile whole.
    void groundPastTheTilesZoom()
    {
        // A tile of zoom 10 in four colours, a quarter each.
        QImage quartered(256, 256, QImage::Format_RGB32);
        const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int q = 0; q < 4; ++q)
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x)
                    quartered.setPixelColor((q % 2) * 128 + x, (q / 2) * 128 + y, colours[q]);
        QSet<int> zooms;
        LuRouteMapPainter painter(QSize(200, 200));
        painter.setTiles([&](int z, int, int) {
            zooms.insert(z);
            return quartered;
        }, 10);
        // A few hundred metres in the lower right quarter of tile (545, 355)
        // of zoom 10: three quarters across it, 47.99° N some 94 % down.
        const double tileWest = 545.0 / 1024 * 360 - 180, tileEast = 546.0 / 1024 * 360 - 180;
        const double lng = tileWest + (tileEast - tileWest) * 0.75;
        const QImage image = painter.ground(lng - 0.002, 47.99, lng + 0.002, 47.995, QSize(200, 200));
        QCOMPARE(zooms, QSet<int>{10});
        for (const QPoint &p : {QPoint(5, 5), QPoint(100, 100), QPoint(195, 195)})
            QVERIFY2(near(image.pixelColor(p), colours[3]), qPrintable(image.pixelColor(p).name()));
    }

    void noTileNoWorld()
    {
        // Nothing to draw on: the sea's colour, and the route still there.
        LuRouteMapPainter painter(QSize(200, 200));
        painter.setTiles([](int, int, int) { return QImage(); }, 10);
        const QImage image = painter.draw(line({10, 10}, {10.5, 10.5}, 10));
        QVERIFY(near(image.pixelColor(2, 2), kSea));
        QVERIFY(near(image.pixelColor(painter.pixelOf({10.25, 10.25}).toPoint()), kRoute));
        // No usable point at all: the world, with nothing on it.
        const QImage empty = painter.draw({{qQNaN(), 0}, {200, 400}});
        QCOMPARE(empty.size(), QSize(200, 200));
    }
};

QTEST_MAIN(tst_LuRouteMapPainter)
#include "tst_LuRouteMapPainter.moc"
