// The window's map with the offline settings, as a user on a machine kept
// off the network sets it: the Google choice served by the Leaflet page
// through the program's scheme, the map file of the settings drawn, online
// tiles answered only from what was kept, and no request leaving the
// program; a map file chosen later is taken at the next reload. The calls
// carry their values intact, and the picture for an export is taken when
// the page says its route is drawn.
#include "HWDefaultSettings.h"
#include "LuMapBridge.h"
#include "LuMapPoints.h"
#include "LuMapView.h"
#include "LuTrackPoint.h"
#include "MapFileFixture.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

class tst_LuMapView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString log;
        m_mbtiles = MapFileFixture::makeMbTiles(m_dir.path(), &log);
        QVERIFY2(!m_mbtiles.isEmpty(), qPrintable(log));
    }

    void offlineSettingsKeepTheMapInside()
    {
        HWDefaultSettings *settings = HWDefaultSettings::instance();
        settings->setMapType(0); // Google: it needs the network
        settings->setMapNetworkOff(true);
        settings->setMapFiles({});
        // The view (and its page) goes before the map that owns the profile.
        std::unique_ptr<QWebEngineView> owned(new QWebEngineView);
        QWebEngineView &view = *owned;
        view.resize(640, 480);
        view.show();
        LuMapView map(&view);
        QSignalSpy ready(&map, &LuMapView::ready);
        map.start();
        QVERIFY(ready.wait(20000));
        QCOMPARE(view.url().toString(), QStringLiteral("dravelo-map://app/quilanos.html"));
        QCOMPARE(js(view, QStringLiteral("quilanMapConfig.networkAllowed")).toBool(), false);
        QCOMPARE(js(view, QStringLiteral("quilanMapConfig.files.length")).toInt(), 0);
        // The page still asks for online tiles: the program answers them
        // from what it kept (nothing here), and nothing leaves it.
        QTRY_VERIFY(js(view, QStringLiteral("!!quilanBaseLayers.online")).toBool());

        // A map file chosen in the settings is drawn after the reload.
        settings->setMapFiles({m_mbtiles});
        ready.clear();
        map.reload();
        QVERIFY(ready.wait(20000));
        QCOMPARE(js(view, QStringLiteral("quilanMapConfig.files.length")).toInt(), 1);
        QCOMPARE(js(view, QStringLiteral("quilanMapConfig.files[0].vector")).toBool(), true);
        js(view, QStringLiteral("quilanMap.setView([48.137, 11.575], 15, {animate: false}); true"));
        QTRY_VERIFY_WITH_TIMEOUT(js(view, QStringLiteral("!quilanBaseLayers.files[0]._loading")).toBool(), 15000);
        QCOMPARE(map.leavingRequests(), 0);
        QCOMPARE(map.mapType(), 2);
        owned.reset();
    }

    // What the window hands the page travels as values: a text holding
    // quotes, backslashes, a closing script tag, line breaks and a line
    // separator reaches the page as it was, and comes back as it went.
    void callsCarryValuesIntact()
    {
        std::unique_ptr<QWebEngineView> owned;
        std::unique_ptr<LuMapView> map;
        openOffline(owned, map);
        const QString odd = QStringLiteral("it's \"quoted\" \\ back\\slash </script><script>alert(1)</script>\n"
                                           "next line\r\n\t") + QChar(0x2028) + QStringLiteral(" ${x} `tick` ');//");
        QSignalSpy drawn(map->bridge(), &LuMapBridge::routeDrawn);
        const QJsonArray route{LuMapPoints::point(11.5754, 48.1371), LuMapPoints::point(11.5801, 48.1403)};
        map->call(QStringLiteral("initGPSLine"), {route, QStringLiteral("#ff8c1a"), odd});
        QVERIFY(drawn.wait(10000));
        QCOMPARE(drawn.last().at(0).toString(), odd);
        QCOMPARE(drawn.last().at(1).toInt(), 2);
        QCOMPARE(js(*owned, QStringLiteral("quilanRouteState().drawn")).toString(), odd);
        QCOMPARE(js(*owned, QStringLiteral("quilanRouteState().points")).toInt(), 2);
        // No name but a function's is called.
        map->call(QStringLiteral("clearGPSLine(); initGPSLine"), {QJsonArray()});
        QCOMPARE(js(*owned, QStringLiteral("quilanRouteState().points")).toInt(), 2);
        map.reset();
        owned.reset();
    }

    // The picture for an export is taken when the page says the route is
    // drawn: the route is on it, and the page said so for this picture.
    void grabRouteWaitsForTheDrawing()
    {
        std::unique_ptr<QWebEngineView> owned;
        std::unique_ptr<LuMapView> map;
        openOffline(owned, map);
        QSignalSpy drawn(map->bridge(), &LuMapBridge::routeDrawn);
        QVector<LuTrackPoint> track;
        for (int i = 0; i < 50; ++i) {
            LuTrackPoint p;
            p.latitude = 48.1300 + i * 0.0002;
            p.longitude = 11.5600 + i * 0.0006;
            track.append(p);
        }
        const QString path = map->grabRoute(track);
        QVERIFY(!path.isEmpty());
        QCOMPARE(drawn.count(), 1);
        QVERIFY(drawn.first().at(0).toString().startsWith(QStringLiteral("grab-")));
        QCOMPARE(drawn.first().at(1).toInt(), 50);
        const QImage picture(path);
        QFile::remove(path);
        if (!qEnvironmentVariableIsEmpty("DRAVELO_TEST_SHOTS"))
            picture.save(qEnvironmentVariable("DRAVELO_TEST_SHOTS") + QStringLiteral("/grab.png"));
        QVERIFY(!picture.isNull());
        // The route's colour along its middle.
        int orange = 0;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2) {
                const QColor c = picture.pixelColor(x, y);
                if (qAbs(c.red() - 0xff) < 24 && qAbs(c.green() - 0x8c) < 30 && qAbs(c.blue() - 0x1a) < 40)
                    ++orange;
            }
        QVERIFY2(orange > 100, qPrintable(QString::number(orange)));
        map.reset();
        owned.reset();
    }

private:
    void openOffline(std::unique_ptr<QWebEngineView> &view, std::unique_ptr<LuMapView> &map)
    {
        HWDefaultSettings *settings = HWDefaultSettings::instance();
        settings->setMapType(2);
        settings->setMapNetworkOff(true);
        settings->setMapFiles({});
        view.reset(new QWebEngineView);
        view->resize(640, 480);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        map.reset(new LuMapView(view.get()));
        QSignalSpy ready(map.get(), &LuMapView::ready);
        map->start();
        QVERIFY(ready.wait(20000));
        // The page's channel is there once its script has met the window.
        QTRY_VERIFY_WITH_TIMEOUT(js(*view, QStringLiteral("quilanRouteState().bridge")).toBool(), 10000);
    }

    static QVariant js(QWebEngineView &view, const QString &script)
    {
        QVariant result;
        bool done = false;
        view.page()->runJavaScript(script, [&](const QVariant &v) {
            result = v;
            done = true;
        });
        QTest::qWaitFor([&] { return done; }, 10000);
        return result;
    }

    QTemporaryDir m_dir;
    QString m_mbtiles;
};

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_LuMapView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LuMapView.moc"
