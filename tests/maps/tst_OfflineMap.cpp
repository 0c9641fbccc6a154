// The map pages as the player shows them, through the program's map
// scheme, with no network: the world drawn from the shipped data on every
// page (land and sea, large lakes and capitals where they are), a map file made from an OpenStreetMap extract drawn
// where the extract put its roads (MBTiles and PMTiles), damaged and foreign
// files refused with their reason while the world still draws, online tiles
// from a stand-in provider kept and shown again offline. The interceptor
// counts every request that would leave the program: none may.
#include "LuMapRequestInterceptor.h"
#include "LuMapScheme.h"
#include "LuMapSchemeHandler.h"
#include "MapConsolePage.h"
#include "MapFileFixture.h"
#include "TileServerFixture.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(LuMapFile::Problem)

namespace {

const QColor kSea(0xaa, 0xd3, 0xdf);
const QColor kLand(0xf2, 0xef, 0xe9);
const QColor kMajorRoad(0xf3, 0xa8, 0x6b);
const QColor kMinorRoad(0xff, 0xff, 0xff);

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

using ConsolePage = MapConsolePage;

} // namespace

class tst_OfflineMap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void worldDrawsLandAndSea_data();
    void worldDrawsLandAndSea();
    void worldDrawsLakesAndCapitals();
    void mapFileDrawsRoads_data();
    void mapFileDrawsRoads();
    void unusableFileRefused_data();
    void unusableFileRefused();
    void onlineTileKeptForOffline();

private:
    LuMapSources sources(const QStringList &files = {}) const;
    QVector<LuMapFileState> configure(const LuMapSources &s);
    void loadPage(const QString &page = QStringLiteral("/quilanos.html"));
    QVariant js(const QString &script);
    void showAt(double lat, double lng, int zoom);
    QColor pixelAt(double lat, double lng, int dx = 0, int dy = 0);

    QTemporaryDir m_dir;
    QString m_mbtiles, m_pmtiles;
    std::unique_ptr<QWebEngineProfile> m_profile;
    LuMapSchemeHandler *m_handler = nullptr;
    LuMapRequestInterceptor *m_interceptor = nullptr;
    std::unique_ptr<QWebEngineView> m_view;
    ConsolePage *m_page = nullptr;
};

void tst_OfflineMap::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString log;
    m_mbtiles = MapFileFixture::makeMbTiles(m_dir.path(), &log);
    QVERIFY2(!m_mbtiles.isEmpty(), qPrintable(log));
    m_pmtiles = m_dir.filePath(QStringLiteral("extract.pmtiles"));
    QVERIFY(MapFileFixture::mbTilesToPmTiles(m_mbtiles, m_pmtiles));
}

void tst_OfflineMap::init()
{
    m_profile.reset(new QWebEngineProfile);
    m_handler = new LuMapSchemeHandler(m_profile.get());
    m_profile->installUrlSchemeHandler(LuMapScheme::kName, m_handler);
    m_interceptor = new LuMapRequestInterceptor(m_profile.get());
    m_interceptor->setNetworkAllowed(false);
    m_profile->setUrlRequestInterceptor(m_interceptor);
    m_view.reset(new QWebEngineView);
    m_page = new ConsolePage(m_profile.get(), m_view.get());
    m_view->setPage(m_page);
    m_view->resize(800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void tst_OfflineMap::cleanup()
{
    if (m_interceptor)
        QCOMPARE(m_interceptor->leavingRequests(), 0);
    m_view.reset();
    m_profile.reset();
}

LuMapSources tst_OfflineMap::sources(const QStringList &files) const
{
    LuMapSources s;
    s.files = files;
    s.networkAllowed = false;
    s.cacheFolder = m_dir.filePath(QStringLiteral("tile-cache"));
    s.cacheCapBytes = 8 * 1024 * 1024;
    s.pageFolders = LuMapSchemeHandler::pageFolders();
    s.userAgent = "DraveloPlayer-test";
    return s;
}

QVector<LuMapFileState> tst_OfflineMap::configure(const LuMapSources &s)
{
    QSignalSpy checked(m_handler, &LuMapSchemeHandler::filesChecked);
    m_handler->configure(s);
    if (!checked.wait(10000))
        return {};
    return checked.first().first().value<QVector<LuMapFileState>>();
}

void tst_OfflineMap::loadPage(const QString &page)
{
    QSignalSpy loaded(m_view.get(), &QWebEngineView::loadFinished);
    m_view->load(LuMapScheme::pageUrl(page));
    QVERIFY(loaded.wait(15000));
    QVERIFY(loaded.first().first().toBool());
    QCOMPARE(js(QStringLiteral("typeof quilanMap")).toString(), QStringLiteral("object"));
}

QVariant tst_OfflineMap::js(const QString &script)
{
    QVariant result;
    bool done = false;
    m_page->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning() << "no answer from the page to" << script;
    return result;
}

void tst_OfflineMap::showAt(double lat, double lng, int zoom)
{
    js(QStringLiteral("quilanMap.setView([%1, %2], %3, {animate: false}); true").arg(lat, 0, 'f', 6).arg(lng, 0, 'f', 6).arg(zoom));
}

QColor tst_OfflineMap::pixelAt(double lat, double lng, int dx, int dy)
{
    const QVariantMap p = js(QStringLiteral("(function () { var p = quilanMap.latLngToContainerPoint([%1, %2]);"
                                            " return {x: p.x, y: p.y}; })()")
                                 .arg(lat, 0, 'f', 6)
                                 .arg(lng, 0, 'f', 6))
                              .toMap();
    const QImage shot = m_view->grab().toImage();
    const QPoint at(qRound(p.value(QStringLiteral("x")).toDouble()) + dx, qRound(p.value(QStringLiteral("y")).toDouble()) + dy);
    if (!shot.rect().contains(at))
        return QColor();
    return shot.pixelColor(at);
}

void tst_OfflineMap::worldDrawsLandAndSea_data()
{
    // Every map page: the providers' pages show the world until their
    // provider's map arrives, which offline is never.
    QTest::addColumn<QString>("page");
    QTest::newRow("Leaflet") << "/quilanos.html";
    QTest::newRow("Google") << "/quilangg.html";
    QTest::newRow("Google ja") << "/quilangg_ja.html";
    QTest::newRow("Baidu") << "/quilanbd.html";
}

void tst_OfflineMap::worldDrawsLandAndSea()
{
    QFETCH(QString, page);
    QCOMPARE(configure(sources()).size(), 0);
    loadPage(page);
    showAt(20, -20, 3);
    // Mid-Atlantic, the Sahara, Brazil's north-east, the Pacific off Peru.
    QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(20, -20, 0, 0), kSea), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(23, 5), kLand), 10000);
    if (!qEnvironmentVariableIsEmpty("DRAVELO_TEST_SHOTS"))
        m_view->grab().save(qEnvironmentVariable("DRAVELO_TEST_SHOTS") + QStringLiteral("/world%1.png").arg(page.mid(1)));
    QVERIFY(near(pixelAt(-7, -39), kLand));
    QVERIFY(near(pixelAt(-15, -85), kSea));
    QVERIFY2(m_page->errors.isEmpty(), qPrintable(m_page->errors.join('\n')));
}

void tst_OfflineMap::worldDrawsLakesAndCapitals()
{
    configure(sources());
    loadPage();
    // East Africa: Lake Victoria's water inside the land, Nairobi's dot.
    showAt(-1.0, 34.5, 6);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(-1.0, 33.0), kSea), 10000);
    QVERIFY(near(pixelAt(-2.6, 35.5), kLand));
    const QColor capital(0x5a, 0x4f, 0x63);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(-1.28, 36.82), capital, 30), 10000);
    // Its name beside it, at this zoom.
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("Array.prototype.some.call(document.querySelectorAll('.quilan-capital'),"
                                                " function (e) { return e.textContent === 'Nairobi'; })"))
                                  .toBool(),
                              true, 10000);
    // Zoomed out to the world, the dots go before the names, then both.
    showAt(20, 0, 2);
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.querySelectorAll('.quilan-capital').length")).toInt(), 0, 10000);
    QVERIFY(!near(pixelAt(-1.28, 36.82), capital, 30));
    // The Barents Sea: sea, though Russia's rings run round the date line.
    QVERIFY(near(pixelAt(75, 40), kSea));
    if (!qEnvironmentVariableIsEmpty("DRAVELO_TEST_SHOTS"))
        m_view->grab().save(qEnvironmentVariable("DRAVELO_TEST_SHOTS") + QStringLiteral("/lakes.png"));
    QVERIFY2(m_page->errors.isEmpty(), qPrintable(m_page->errors.join('\n')));
}

void tst_OfflineMap::mapFileDrawsRoads_data()
{
    QTest::addColumn<bool>("pmtiles");
    QTest::newRow("MBTiles") << false;
    QTest::newRow("PMTiles") << true;
}

void tst_OfflineMap::mapFileDrawsRoads()
{
    QFETCH(bool, pmtiles);
    const QVector<LuMapFileState> states = configure(sources({pmtiles ? m_pmtiles : m_mbtiles}));
    QCOMPARE(states.size(), 1);
    QCOMPARE(states[0].problem, LuMapFile::Problem::None);
    QCOMPARE(states[0].info.kind, LuMapFile::Kind::Vector);
    loadPage();
    using namespace MapFileFixture;
    showAt(kRoadLat, kStreetLng, 16);
    // On the primary road, west of the crossing; on the street north of it;
    // off both, the land beneath.
    QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(kRoadLat, 11.5680), kMajorRoad), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(48.1400, kStreetLng), kMinorRoad), 10000);
    QVERIFY(near(pixelAt(48.1400, 11.5680), kLand));
    if (!qEnvironmentVariableIsEmpty("DRAVELO_TEST_SHOTS"))
        m_view->grab().save(qEnvironmentVariable("DRAVELO_TEST_SHOTS") + QStringLiteral("/streets-%1.png").arg(QTest::currentDataTag()));
    QVERIFY2(m_page->errors.isEmpty(), qPrintable(m_page->errors.join('\n')));
}

void tst_OfflineMap::unusableFileRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LuMapFile::Problem>("problem");
    QTest::newRow("empty") << QByteArray() << LuMapFile::Problem::Empty;
    QTest::newRow("a text file") << QByteArray("trip notes\n") << LuMapFile::Problem::NotAMap;
    QTest::newRow("a photo") << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10) << LuMapFile::Problem::NotAMap;
    QTest::newRow("PMTiles cut in its header") << QByteArray("PMTiles\x03", 8) + QByteArray(40, '\0')
                                               << LuMapFile::Problem::Damaged;
    QTest::newRow("PMTiles version 2") << QByteArray("PMTiles\x02", 8) + QByteArray(200, '\0')
                                       << LuMapFile::Problem::Unsupported;
    QTest::newRow("SQLite without tiles") << QByteArray() << LuMapFile::Problem::NotAMap;
}

void tst_OfflineMap::unusableFileRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(LuMapFile::Problem, problem);
    const QString path = m_dir.filePath(QStringLiteral("unusable-%1").arg(QTest::currentDataTag()));
    if (QByteArray(QTest::currentDataTag()) == "SQLite without tiles") {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE trips (id INTEGER)")));
        db.close();
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    // Beside a good file: the refused one costs nothing but itself.
    const QVector<LuMapFileState> states = configure(sources({path, m_mbtiles}));
    QCOMPARE(states.size(), 2);
    QCOMPARE(states[0].problem, problem);
    QVERIFY(!LuMapFile::problemText(problem).isEmpty());
    QCOMPARE(states[1].problem, LuMapFile::Problem::None);
    loadPage();
    QCOMPARE(js(QStringLiteral("quilanMapConfig.files.length")).toInt(), 1);
    showAt(20, -20, 3);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(23, 5), kLand), 10000);
    QVERIFY(near(pixelAt(20, -20), kSea));
}

void tst_OfflineMap::onlineTileKeptForOffline()
{
    TileServerFixture provider;
    QVERIFY(provider.listen());
    LuMapSources online = sources();
    online.networkAllowed = true;
    online.onlineTemplate = provider.urlTemplate();
    configure(online);
    loadPage();
    showAt(48.137, 11.575, 12);
    // The provider's tiles are red; the view needs a handful of them.
    QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(48.137, 11.575), TileServerFixture::kColor), 10000);
    const int asked = provider.requests();
    QVERIFY(asked > 0);
    QVERIFY(provider.userAgents().contains("DraveloPlayer-test"));

    // Offline now, and the provider gone: the same place still shows them.
    provider.close();
    LuMapSources offline = online;
    offline.networkAllowed = false;
    configure(offline);
    loadPage();
    showAt(48.137, 11.575, 12);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(48.137, 11.575), TileServerFixture::kColor), 10000);
    // A place never seen: the world beneath, and no request made.
    showAt(20, -20, 3);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(23, 5), kLand), 10000);
    QCOMPARE(provider.requests(), asked);
}

int main(int argc, char **argv)
{
    LuMapScheme::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_OfflineMap test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_OfflineMap.moc"
