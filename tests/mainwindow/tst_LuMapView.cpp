// The window's map with the offline settings, as a user on a machine kept
// off the network sets it: the Google choice served by the Leaflet page
// through the program's scheme, the map file of the settings drawn, online
// tiles answered only from what was kept, and no request leaving the
// program; a map file chosen later is taken at the next reload.
#include "HWDefaultSettings.h"
#include "LuMapView.h"
#include "MapFileFixture.h"

#include <QApplication>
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

private:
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
