// The map pages in a real web view on the X display, with every network
// request blocked: the script calls the main window makes, read back from the
// page; pages whose provider script never arrives stay free of script errors;
// a provider that arrives late draws the route given before it; the files are
// embedded as they lie beside the executable.
#include "DraveloMapKeys.h"
#include "DraveloMaps.h"
#include "MapConsolePage.h"

#include <QApplication>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {

// Folder from the DRAVELO_BINARY_DIR macro; openPage and pagesEmbeddedAsBuilt join it with '/' and
// a file name to find the files beside the executable.
const char kBinaryDir[] = DRAVELO_BINARY_DIR;
// Passed to initGPSLine and compared back unchanged: kLeafletState reads it from the line's
// options.color, the fakes from the strokeColor they were given.
const char kRouteColor[] = "#5298ff";

// The route text as the main window writes it: longitude first, six decimals.
const char kRoute[] = "[{lng:11.575400,lat:48.137100},{lng:11.576000,lat:48.138000},"
                      "{lng:11.577200,lat:48.138600},{lng:11.578900,lat:48.139100},"
                      "{lng:11.580100,lat:48.140300}]";

// Keeps the tests off the network whatever the machine offers, and records
// what a page asks of it.
class BlockingInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    // One blocked request: its URL and its resource type. The tests check the type to see that
    // only images went out, or that exactly one script load was asked for.
    struct Request
    {
        QUrl url;
        QWebEngineUrlRequestInfo::ResourceType type;
    };

    // Runs for each request a page of the shared profile makes. The mutex guards m_remote, because
    // remote() may read the list while requests arrive.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        // Local schemes pass without being recorded, so the page, leaflet.js, its style and the
        // marker images still load.
        if (scheme == QLatin1String("file") || scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
            return;
        QMutexLocker lock(&m_mutex);
        m_remote.append({info.requestUrl(), info.resourceType()});
        // Cancels the request, so nothing reaches the network; the page only sees a failed load.
        info.block(true);
    }

    // Returns a copy taken under the lock. Only interceptRequest appends to the list, so it grows
    // over the whole run; tests take its size first and later look only at the entries after it.
    QList<Request> remote() const
    {
        QMutexLocker lock(&m_mutex);
        return m_remote;
    }

private:
    // mutable so that the const remote() can lock it.
    mutable QMutex m_mutex;
    QList<Request> m_remote;
};

using ConsolePage = MapConsolePage;

// Stand-ins for the providers' map classes, with just what the pages use;
// state() reads back the overlays on the map in one shape for both.
const char kFakeGoogle[] = R"JS(
(function () {
    var f = window.fake = { map: null, overlays: [] };
    function Overlay(o) { this.map = o.map || null; this.position = o.position; f.overlays.push(this); }
    Overlay.prototype.setMap = function (m) { this.map = m; };
    Overlay.prototype.setPosition = function (p) { this.position = p; };
    function Polyline(o) { Overlay.call(this, o); this.kind = 'line'; this.path = o.path; this.color = o.strokeColor; }
    Polyline.prototype = Object.create(Overlay.prototype);
    function Marker(o) { Overlay.call(this, o); this.kind = 'marker'; this.icon = o.icon.url; }
    Marker.prototype = Object.create(Overlay.prototype);
    function Map(el, o) { this.element = el; this.options = o; f.map = this; }
    Map.prototype.setCenter = function (c) { this.center = c; };
    Map.prototype.fitBounds = function (b) { this.fitted = b.n; };
    function LatLngBounds() { this.n = 0; }
    LatLngBounds.prototype.extend = function () { this.n++; };
    window.google = { maps: {
        Map: Map, Polyline: Polyline, Marker: Marker, LatLngBounds: LatLngBounds,
        Size: function (w, h) { this.width = w; this.height = h; },
        Point: function (x, y) { this.x = x; this.y = y; }
    } };
    f.state = function () {
        var on = f.overlays.filter(function (o) { return o.map === f.map; });
        return {
            element: f.map.element ? f.map.element.id : '',
            lines: on.filter(function (o) { return o.kind === 'line'; }),
            markers: on.filter(function (o) { return o.kind === 'marker'; })
        };
    };
})();
)JS";

// Unlike the Google fake, overlays live on the map itself, and clearOverlays empties them in one
// step. Points are built longitude first, and state() reports the map's id as the element.
const char kFakeBaidu[] = R"JS(
(function () {
    var f = window.fake = { map: null };
    window.BMAP_NORMAL_MAP = 1; window.BMAP_SATELLITE_MAP = 2; window.BMAP_HYBRID_MAP = 3;
    function Map(id, o) { this.id = id; this.options = o; this.overlays = []; this.controls = []; f.map = this; }
    Map.prototype.centerAndZoom = function (p, z) { this.center = p; this.zoom = z; };
    Map.prototype.enableScrollWheelZoom = function () {};
    Map.prototype.addControl = function (c) { this.controls.push(c); };
    Map.prototype.addOverlay = function (o) { this.overlays.push(o); };
    Map.prototype.clearOverlays = function () { this.overlays = []; };
    Map.prototype.setViewport = function (pts) { this.viewport = pts.length; };
    function Marker(p, o) { this.kind = 'marker'; this.position = p; this.icon = o.icon.url; }
    Marker.prototype.setPosition = function (p) { this.position = p; };
    window.BMap = {
        Map: Map, Marker: Marker,
        Point: function (lng, lat) { this.lng = lng; this.lat = lat; },
        Size: function (w, h) { this.width = w; this.height = h; },
        Icon: function (url, size, o) { this.url = url; this.size = size; this.options = o; },
        Polyline: function (pts, o) { this.kind = 'line'; this.path = pts; this.color = o.strokeColor; },
        NavigationControl: function () {},
        MapTypeControl: function (o) { this.options = o; }
    };
    f.state = function () {
        var on = f.map.overlays;
        return {
            element: f.map.id,
            lines: on.filter(function (o) { return o.kind === 'line'; }),
            markers: on.filter(function (o) { return o.kind === 'marker'; })
        };
    };
})();
)JS";

// The same summary for the three kinds of map: lines on the map, points of
// the first, markers, and where the start, finish and moving markers stand.
const char kLeafletState[] = R"JS(
(function () {
    var lines = [], markers = [];
    quilanMap.eachLayer(function (l) {
        if (l.options.pane === 'quilanWorld' || l.options.pane === 'quilanWorldLabels') return; // the world beneath
        if (l instanceof L.Polyline) lines.push(l);
        else if (l instanceof L.Marker) markers.push(l);
    });
    function at(name) {
        var m = markers.filter(function (m) { return m.options.icon.options.iconUrl === name; });
        if (m.length !== 1) return null;
        var p = m[0].getLatLng();
        return { lng: p.lng, lat: p.lat };
    }
    return {
        lines: lines.length,
        points: lines.length ? lines[0].getLatLngs().length : 0,
        color: lines.length ? lines[0].options.color : '',
        markers: markers.length,
        start: at('map_tab_s.png'), finish: at('map_tab_f.png'), moving: at('map_tab_current.png')
    };
})()
)JS";

// Maps fake.state() onto the keys of kLeafletState, plus the element, so verifyWholeRoute checks
// either kind of map. A marker is found by its icon file name; at() gives null unless exactly one
// marker has that icon.
const char kFakeState[] = R"JS(
(function () {
    var s = fake.state();
    function at(name) {
        var m = s.markers.filter(function (m) { return m.icon === name; });
        return m.length === 1 ? { lng: m[0].position.lng, lat: m[0].position.lat } : null;
    }
    return {
        element: s.element,
        lines: s.lines.length,
        points: s.lines.length ? s.lines[0].path.length : 0,
        color: s.lines.length ? s.lines[0].color : '',
        markers: s.markers.length,
        start: at('map_tab_s.png'), finish: at('map_tab_f.png'), moving: at('map_tab_current.png')
    };
})()
)JS";

// The expected point, with the same keys the summary scripts return.
QVariantMap lngLat(double lng, double lat)
{
    return {{QStringLiteral("lng"), lng}, {QStringLiteral("lat"), lat}};
}

// The web engine hands back JavaScript numbers as int or double, as it likes.
bool samePoint(const QVariant &actual, const QVariantMap &expected)
{
    // A JavaScript null, or the invalid result of a run() that timed out, turns into an empty map,
    // so the point counts as different rather than as 0,0.
    const QVariantMap a = actual.toMap();
    return !a.isEmpty() && qFuzzyCompare(a.value("lng").toDouble(), expected.value("lng").toDouble())
        && qFuzzyCompare(a.value("lat").toDouble(), expected.value("lat").toDouble());
}

// kRoute drawn whole: one line of its five points in the route colour, the
// start and finish markers at its ends, the moving marker at `moving`.
void verifyWholeRoute(const QVariantMap &s, const QVariantMap &moving)
{
    // Five points, as kRoute has.
    QCOMPARE(s.value("lines").toInt(), 1);
    QCOMPARE(s.value("points").toInt(), 5);
    QCOMPARE(s.value("color").toString(), QString::fromLatin1(kRouteColor));
    // Start, finish and moving marker; no others.
    QCOMPARE(s.value("markers").toInt(), 3);
    // Start is kRoute's first point and finish its fifth, written with fewer decimals.
    QVERIFY(samePoint(s.value("start"), lngLat(11.5754, 48.1371)));
    QVERIFY(samePoint(s.value("finish"), lngLat(11.5801, 48.1403)));
    QVERIFY(samePoint(s.value("moving"), moving));
}

} // namespace

// Each test opens its own page with openPage, which replaces the view. The profile and its
// interceptor are shared by every page of the run.
class tst_MapPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesEmbeddedAsBuilt_data();
    void pagesEmbeddedAsBuilt();
    void pageFoundInstalledThenBesideThenInside_data();
    void pageFoundInstalledThenBesideThenInside();
    void openStreetMapDrawsMovesAndClears();
    void openStreetMapDrivesTellTheWindow();
    void openStreetMapOddRoutes_data();
    void openStreetMapOddRoutes();
    void providerPagesWithoutProviderScript_data();
    void providerPagesWithoutProviderScript();
    void lateProviderDrawsTheRouteGivenBefore_data();
    void lateProviderDrawsTheRouteGivenBefore();

private:
    void openPage(const QString &page, QWebChannel *channel = nullptr);
    QVariant run(const QString &script);
    // Runs a summary script such as kLeafletState or kFakeState and takes the object it returns as
    // a map.
    QVariantMap state(const char *script) { return run(QString::fromUtf8(script)).toMap(); }

    // Child of the test object, so it is deleted with it.
    QWebEngineProfile *m_profile = nullptr;
    BlockingInterceptor m_interceptor;
    // Replaced on each openPage; deleting it also deletes m_page, whose parent is the view.
    std::unique_ptr<QWebEngineView> m_view;
    // Owned by m_view; it is only valid until the next openPage.
    ConsolePage *m_page = nullptr;
};

void tst_MapPages::initTestCase()
{
    // Called once, before any page is opened.
    initDraveloMaps();
    // Off the record: no cache from an earlier run can stand in for a file.
    m_profile = new QWebEngineProfile(this);
    // Every request of every page opened with this profile passes through m_interceptor.
    m_profile->setUrlRequestInterceptor(&m_interceptor);
}

// Shows a fresh view, optionally with a web channel, loads the named file from kBinaryDir and
// fails the current test unless the load ends well within 30 seconds.
void tst_MapPages::openPage(const QString &page, QWebChannel *channel)
{
    // Deleting the old view also deletes the old page, since the page's parent is the view.
    m_view.reset(new QWebEngineView);
    m_page = new ConsolePage(m_profile, m_view.get());
    // The channel is set before the page loads.
    if (channel)
        m_page->setWebChannel(channel);
    m_view->setPage(m_page);
    m_view->resize(800, 600);
    m_view->show();
    // The view must be on screen before the page is loaded.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // Created before load(), so a loadFinished that comes quickly is not missed.
    QSignalSpy loaded(m_page, &QWebEnginePage::loadFinished);
    const QString path = QString::fromUtf8(kBinaryDir) + QLatin1Char('/') + page;
    QVERIFY2(QFile::exists(path), qPrintable(path));
    m_view->load(QUrl::fromLocalFile(path));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 30000);
    // loadFinished carries a flag that is true only if the load succeeded.
    QVERIFY(loaded.at(0).at(0).toBool());
}

// runJavaScript answers through a callback; this waits up to 20 seconds for it. On a timeout it
// warns and returns an invalid QVariant, which reads as false, 0 or empty, so the caller's check
// fails instead of hanging.
QVariant tst_MapPages::run(const QString &script)
{
    bool done = false;
    QVariant result;
    m_page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        qWarning() << "no answer from the page to" << script.left(80);
    return result;
}

// One row per file; the same name is looked up beside the executable and under qrc:/maps/mapinfo/.
void tst_MapPages::pagesEmbeddedAsBuilt_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"quilanbd.html", "quilanos.html", "quilangg.html", "quilangg_ja.html",
                             "quilangg_ru.html", "quilangg_vi.html", "leaflet.js", "leaflet.css",
                             "images/layers.png", "map_tab_s.png", "map_tab_f.png", "map_tab_current.png"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Each row says which copies of quilanos.html exist, and where draveloMapPageUrl must then point.
void tst_MapPages::pageFoundInstalledThenBesideThenInside_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("beside");
    QTest::addColumn<QString>("expected"); // relative to the prefix, or a resource
    QTest::newRow("both: the installed one") << true << true << "share/dravelo-player/quilanos.html";
    QTest::newRow("installed only") << true << false << "share/dravelo-player/quilanos.html";
    QTest::newRow("beside the program only") << false << true << "bin/quilanos.html";
    QTest::newRow("neither: the copy inside") << false << false << "qrc:/maps/mapinfo/quilanos.html";
}

// Builds prefix/bin and prefix/share/dravelo-player in a temporary folder, creates empty pages as
// the row asks, then asks draveloMapPageUrl with bin as the program's folder.
void tst_MapPages::pageFoundInstalledThenBesideThenInside()
{
    QFETCH(bool, installed);
    QFETCH(bool, beside);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/dravelo-player")));
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    // Opening for writing creates the empty file; the temporary QFile closes it at the end of the
    // statement.
    if (installed)
        QVERIFY(QFile(prefix.filePath(QStringLiteral("share/dravelo-player/quilanos.html"))).open(QIODevice::WriteOnly));
    if (beside)
        QVERIFY(QFile(bin + QStringLiteral("/quilanos.html")).open(QIODevice::WriteOnly));
    const QUrl url = draveloMapPageUrl(bin, QStringLiteral("/quilanos.html"));
    // Resource rows compare the URL as written. File rows use the canonical path, so a temporary
    // folder reached through a symbolic link still matches.
    if (expected.startsWith(QLatin1String("qrc:")))
        QCOMPARE(url, QUrl(expected));
    else
        QCOMPARE(url, QUrl::fromLocalFile(QFileInfo(prefix.filePath(expected)).canonicalFilePath()));
}

void tst_MapPages::pagesEmbeddedAsBuilt()
{
    QFETCH(QString, name);
    QFile built(QString::fromUtf8(kBinaryDir) + QLatin1Char('/') + name);
    // A Qt resource path inside the executable.
    QFile embedded(QStringLiteral(":/maps/mapinfo/") + name);
    QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(built.fileName()));
    QVERIFY2(embedded.open(QIODevice::ReadOnly), qPrintable(embedded.fileName()));
    const QByteArray bytes = built.readAll();
    QVERIFY(!bytes.isEmpty());
    // The embedded copy must match the built file byte for byte.
    QCOMPARE(embedded.readAll(), bytes);
    if (name.endsWith(QLatin1String(".html"))) {
        // Each page must have had its @DRAVELO_ placeholders replaced when it was built.
        QVERIFY2(!bytes.contains("@DRAVELO_"), "a placeholder was left unconfigured");
        // The exact text is searched for, so changing this function header in the pages breaks the
        // test.
        QVERIFY(bytes.contains("function (pts, lineColor, tag)"));
    }
    if (name.endsWith(QLatin1String(".png")))
        QVERIFY(!QImage::fromData(bytes).isNull());
}

// Draws kRoute on the OpenStreetMap page, then moves, restarts, redraws and clears it, checking
// the layers after each step and the network requests at the end.
void tst_MapPages::openStreetMapDrawsMovesAndClears()
{
    openPage(QStringLiteral("quilanos.html"));
    // Leaflet's L and the page's quilanMap must both exist once the page has loaded.
    QVERIFY(run(QStringLiteral("typeof L === 'object' && typeof quilanMap === 'object'")).toBool());

    run(QStringLiteral("initGPSLine(%1, '%2')").arg(QLatin1String(kRoute), QLatin1String(kRouteColor)));
    // Before any moveGPS, the moving marker stands on the route's first point.
    verifyWholeRoute(state(kLeafletState), lngLat(11.5754, 48.1371));
    // Every later step needs the route drawn, so a failure here ends the test.
    if (QTest::currentTestFailed())
        return;
    // The view fits the route, not the initial view far away.
    const QVariantMap centre = run(QStringLiteral("(function () { var c = quilanMap.getCenter();"
                                                  " return {lng: c.lng, lat: c.lat}; })()")).toMap();
    // Centre of kRoute's box: lat (48.1371 + 48.1403) / 2 = 48.1387 and lng (11.5754 + 11.5801) /
    // 2 = 11.57775, allowed 0.01 degrees either way.
    QVERIFY(qAbs(centre.value("lat").toDouble() - 48.1387) < 0.01);
    QVERIFY(qAbs(centre.value("lng").toDouble() - 11.5778) < 0.01);

    // The marker images lie beside the page and load from there.
    QTRY_VERIFY_WITH_TIMEOUT(
        run(QStringLiteral("(function () { var i = document.querySelectorAll('img.leaflet-marker-icon');"
                           " return i.length === 3 && Array.prototype.every.call(i,"
                           " function (e) { return e.complete && e.naturalWidth > 0; }); })()")).toBool(),
        10000);
    // Offline, a scale and the sea under the world's land stay, not Leaflet's grey.
    QVERIFY(run(QStringLiteral("!!document.querySelector('.leaflet-control-scale')")).toBool());
    // The computed colour of the map element.
    QCOMPARE(run(QStringLiteral("getComputedStyle(document.getElementById('map_canvas')).backgroundColor")).toString(),
             QStringLiteral("rgb(170, 211, 223)"));

    // moveGPS moves only the moving marker; start and finish stay where they are.
    run(QStringLiteral("moveGPS({lng:11.578900,lat:48.139100})"));
    QVariantMap s = state(kLeafletState);
    QVERIFY(samePoint(s.value("moving"), lngLat(11.5789, 48.1391)));
    QVERIFY(samePoint(s.value("start"), lngLat(11.5754, 48.1371)));
    // The index is zero-based: 1 picks kRoute's second point, 11.576, 48.138.
    run(QStringLiteral("startGPS(1)"));
    QVERIFY(samePoint(state(kLeafletState).value("moving"), lngLat(11.576, 48.138)));

    // Drawing again (the window does on every load finish) replaces the route.
    run(QStringLiteral("initGPSLine([{lng:2.294500,lat:48.858400},{lng:2.295500,lat:48.859400}], '%1')")
            .arg(QLatin1String(kRouteColor)));
    // A route of two points replaces the old one: still one line and three markers.
    s = state(kLeafletState);
    QCOMPARE(s.value("lines").toInt(), 1);
    QCOMPARE(s.value("points").toInt(), 2);
    QCOMPARE(s.value("markers").toInt(), 3);

    // Clearing removes the line and all three markers.
    run(QStringLiteral("clearGPSLine()"));
    s = state(kLeafletState);
    QCOMPARE(s.value("lines").toInt(), 0);
    QCOMPARE(s.value("markers").toInt(), 0);
    // The route the page keeps for itself is emptied as well.
    QCOMPARE(run(QStringLiteral("quilanRouteState().points")).toInt(), 0);
    // After clearing there is no marker to move, and none comes back.
    run(QStringLiteral("moveGPS({lng:11.578900,lat:48.139100}); startGPS(0)"));
    QCOMPARE(state(kLeafletState).value("markers").toInt(), 0);

    // Any text in the page's errors list fails the test and is printed.
    QVERIFY2(m_page->errors.isEmpty(), qPrintable(m_page->errors.join('\n')));
    // Only tiles may come from the network: the page, script and style are local.
    for (const BlockingInterceptor::Request &request : m_interceptor.remote())
        QVERIFY2(request.type == QWebEngineUrlRequestInfo::ResourceTypeImage, qPrintable(request.url.toString()));
}

namespace {
// Stands in for the window's side of the page's web channel.
class Listener : public QObject
{
    Q_OBJECT
public:
    // Keeps each message as its kind, a space, then its JSON.
    Q_INVOKABLE void notify(const QString &kind, const QString &json) { heard << kind + QLatin1Char(' ') + json; }
    QStringList heard;
};
}

// Checks what the page sends through the web channel: a clicked drive, a right click on the map
// and a change of view.
void tst_MapPages::openStreetMapDrivesTellTheWindow()
{
    QWebChannel channel;
    Listener listener;
    // The page reaches the listener under the name "bridge".
    channel.registerObject(QStringLiteral("bridge"), &listener);
    openPage(QStringLiteral("quilanos.html"), &channel);
    // The page connects to the channel only after it has loaded, so this polls until the page
    // reports the bridge.
    QTRY_VERIFY_WITH_TIMEOUT(run(QStringLiteral("quilanRouteState().bridge")).toBool(), 10000);
    // Counts drive and route lines, leaving out those of the quilanWorld pane beneath.
    const char *lines = "(function () { var n = 0; quilanMap.eachLayer(function (l) {"
                        " if (l instanceof L.Polyline && l.options.pane !== 'quilanWorld') ++n; }); return n; })()";

    // Two drives, one of two parts; a drive without an id or with a single
    // point in a part is left out, not thrown at.
    run(QStringLiteral("showDrives([{id: 7, parts: [[{lng:11.57,lat:48.13},{lng:11.58,lat:48.14}],"
                       " [{lng:11.58,lat:48.14},{lng:11.59,lat:48.15}]]},"
                       " {id: 9, parts: [[{lng:2.29,lat:48.85},{lng:2.30,lat:48.86}]]},"
                       " {parts: [[{lng:1,lat:1},{lng:2,lat:2}]]}, {id: 11, parts: [[{lng:1,lat:1}]]}], '#ffb84d', true)"));
    // Only ids 7 and 9 count: one drive has no id, and drive 11's only part has a single point.
    QCOMPARE(run(QStringLiteral("quilanRouteState().drives")).toInt(), 2);
    // Drive 7 has two parts and drive 9 one, so three lines.
    QCOMPARE(run(QString::fromLatin1(lines)).toInt(), 3);
    // A route drawn later leaves the drives beside it.
    run(QStringLiteral("initGPSLine(%1, '%2')").arg(QLatin1String(kRoute), QLatin1String(kRouteColor)));
    // Three drive lines plus the route line.
    QCOMPARE(run(QString::fromLatin1(lines)).toInt(), 4);

    // Cleared first, so only the messages from here on are compared.
    listener.heard.clear();
    // Drive 9 is the only orange line whose first point lies north of 48.5 (48.85); firing its
    // click sends its id.
    run(QStringLiteral("(function () { var hit = null; quilanMap.eachLayer(function (l) {"
                       " if (!hit && l instanceof L.Polyline && l.options.color === '#ffb84d'"
                       " && l.getLatLngs()[0].lat > 48.5) hit = l; }); hit.fire('click'); })()"));
    // Channel messages arrive asynchronously, hence the polling comparison.
    QTRY_COMPARE(listener.heard, QStringList{QStringLiteral("drive 9")});
    // The trailing true keeps runJavaScript from having to hand back the event object.
    run(QStringLiteral("quilanMap.fire('contextmenu', {latlng: L.latLng(48.137, 11.575)}); true"));
    QTRY_COMPARE(listener.heard.size(), 2);
    // The point comes back as JSON, latitude first.
    QCOMPARE(listener.heard.last(), QStringLiteral("near {\"lat\":48.137,\"lng\":11.575}"));
    // Moving the view sends a "view" message whose JSON starts with the south edge.
    run(QStringLiteral("quilanMap.setView([48.14, 11.58], 12); true"));
    QTRY_VERIFY(listener.heard.last().startsWith(QStringLiteral("view {\"south\":")));

    run(QStringLiteral("clearDrives()"));
    // Only the route line is left.
    QCOMPARE(run(QString::fromLatin1(lines)).toInt(), 1);
    QCOMPARE(run(QStringLiteral("quilanRouteState().drives")).toInt(), 0);
    QVERIFY2(m_page->errors.isEmpty(), qPrintable(m_page->errors.join('\n')));
}

// Each row gives the calls to make, the expected number of route points and markers, and where the
// moving marker must stand; an empty map means the moving marker is not checked.
void tst_MapPages::openStreetMapOddRoutes_data()
{
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("markers");
    QTest::addColumn<QVariantMap>("moving");

    // A recording without a valid fix gives the route "[]".
    QTest::newRow("empty route") << "initGPSLine([], '#5298ff')" << 0 << 0 << QVariantMap();
    // One point gives one line and three markers, all on that point.
    QTest::newRow("one point") << "initGPSLine([{lng:11.575400,lat:48.137100}], '#5298ff')" << 1 << 3
                               << lngLat(11.5754, 48.1371);
    // NaN, a missing lng, null, lat 95 and the string '11.7' are dropped; the two valid points
    // remain, and the moving marker starts on the first of them.
    QTest::newRow("broken points dropped")
        << "initGPSLine([{lng:NaN,lat:48.1},{lng:11.575400,lat:48.137100},{lat:48.2},null,"
           "{lng:11.6,lat:95},{lng:'11.7',lat:48.3},{lng:11.576000,lat:48.138000}], '#5298ff')"
        << 2 << 3 << lngLat(11.5754, 48.1371);
    // Neither a missing argument nor a number draws anything.
    QTest::newRow("no array") << "initGPSLine(undefined); initGPSLine(42, null)" << 0 << 0 << QVariantMap();
    QTest::newRow("move before any route") << "moveGPS({lng:11.575400,lat:48.137100}); startGPS(0)" << 0 << 0
                                           << QVariantMap();
    // Each unusable argument leaves the moving marker on the first point.
    QTest::newRow("broken move keeps the marker")
        << QString::fromLatin1("initGPSLine(%1, '#5298ff'); moveGPS(null); moveGPS({lng:NaN,lat:1}); moveGPS()")
               .arg(QLatin1String(kRoute))
        << 5 << 3 << lngLat(11.5754, 48.1371);
    // 5 lies one past the last of five points; -1, 1.5 and '2' are not valid indexes either, so
    // all four calls are ignored.
    QTest::newRow("start index out of range")
        << QString::fromLatin1("initGPSLine(%1, '#5298ff'); startGPS(5); startGPS(-1); startGPS(1.5); startGPS('2')")
               .arg(QLatin1String(kRoute))
        << 5 << 3 << lngLat(11.5754, 48.1371);
    // Index 4 is the last point, where the finish marker stands. No colour is given, yet the test
    // still expects kRouteColor.
    QTest::newRow("start index last") << QString::fromLatin1("initGPSLine(%1); startGPS(4)").arg(QLatin1String(kRoute))
                                      << 5 << 3 << lngLat(11.5801, 48.1403);
    // On a fresh page, clearing twice must not throw.
    QTest::newRow("clear twice") << "clearGPSLine(); clearGPSLine()" << 0 << 0 << QVariantMap();
}

void tst_MapPages::openStreetMapOddRoutes()
{
    QFETCH(QString, calls);
    QFETCH(int, points);
    QFETCH(int, markers);
    QFETCH(QVariantMap, moving);

    openPage(QStringLiteral("quilanos.html"));
    // Each call stands alone as the window runs it; a throw would end the text.
    QVERIFY(run(calls + QStringLiteral("; true")).toBool());
    const QVariantMap s = state(kLeafletState);
    // A line exists only when there are points.
    QCOMPARE(s.value("lines").toInt(), points > 0 ? 1 : 0);
    QCOMPARE(s.value("points").toInt(), points);
    QCOMPARE(s.value("markers").toInt(), markers);
    if (!moving.isEmpty())
        QVERIFY(samePoint(s.value("moving"), moving));
    if (points > 0)
        QCOMPARE(s.value("color").toString(), QString::fromLatin1(kRouteColor));
    QVERIFY2(m_page->errors.isEmpty(), qPrintable(m_page->errors.join('\n')));
}

void tst_MapPages::providerPagesWithoutProviderScript_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("hasKey");
    QTest::addColumn<QString>("language");
    // The key flags come from DraveloMapKeys; the Baidu row's language is empty, so its URL is not
    // checked for one.
    QTest::newRow("baidu") << "quilanbd.html" << DraveloMapKeys::kHasBaiduKey << QString();
    QTest::newRow("google en") << "quilangg.html" << DraveloMapKeys::kHasGoogleKey << "en";
    QTest::newRow("google ja") << "quilangg_ja.html" << DraveloMapKeys::kHasGoogleKey << "ja";
    QTest::newRow("google ru") << "quilangg_ru.html" << DraveloMapKeys::kHasGoogleKey << "ru";
    QTest::newRow("google vi") << "quilangg_vi.html" << DraveloMapKeys::kHasGoogleKey << "vi";
}

void tst_MapPages::providerPagesWithoutProviderScript()
{
    QFETCH(QString, page);
    QFETCH(bool, hasKey);
    QFETCH(QString, language);

    // Taken before the page opens, so only this page's requests are checked later.
    const int requestsBefore = m_interceptor.remote().size();
    openPage(page);
    // All four entry points must exist even though the provider's script never arrives.
    QCOMPARE(run(QStringLiteral("[typeof initGPSLine, typeof clearGPSLine, typeof moveGPS, typeof startGPS]"
                                ".join()")).toString(),
             QStringLiteral("function,function,function,function"));

    // The calls of one recording as the window makes them, each a script of its own.
    const QStringList calls = {
        QStringLiteral("initGPSLine(%1, '%2')").arg(QLatin1String(kRoute), QLatin1String(kRouteColor)),
        QStringLiteral("moveGPS({lng:11.576000,lat:48.138000})"),
        QStringLiteral("startGPS(2)"),
        QStringLiteral("initGPSLine([], '%1')").arg(QLatin1String(kRouteColor)),
        QStringLiteral("clearGPSLine()"),
        QStringLiteral("initGPSLine(%1, '%2')").arg(QLatin1String(kRoute), QLatin1String(kRouteColor)),
        QStringLiteral("moveGPS({lng:11.578900,lat:48.139100})"),
    };
    // Each call runs as a script of its own, as the window runs it.
    for (const QString &call : calls)
        QVERIFY2(run(call + QStringLiteral("; true")).toBool(), qPrintable(call));

    // No provider's map: the route drawn on the world beneath, and kept for
    // a provider that arrives late.
    const QVariantMap s = run(QStringLiteral("quilanRouteState()")).toMap();
    // The route that is left is the last one drawn, five points, with the moving marker at the
    // last moveGPS.
    QCOMPARE(s.value("mapReady").toBool(), true);
    QCOMPARE(s.value("fallback").toBool(), true);
    QCOMPARE(s.value("points").toInt(), 5);
    QVERIFY(samePoint(s.value("current"), lngLat(11.5789, 48.1391)));
    verifyWholeRoute(state(kLeafletState), lngLat(11.5789, 48.1391));

    // Let a provider load that was asked for fail, and what the calls
    // started run, before looking for errors (nothing tells when they have).
    QTest::qWait(500);
    QVERIFY2(m_page->errors.isEmpty(), qPrintable(m_page->errors.join('\n')));
    // Without a key the provider is never asked; with one, its loader is,
    // in the page's language.
    const QList<BlockingInterceptor::Request> requests = m_interceptor.remote().mid(requestsBefore);
    // The later check depends on whether the build has a key.
    if (!hasKey) {
        QCOMPARE(requests.size(), 0);
    } else {
        // Exactly one script request: the provider's loader.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).type, QWebEngineUrlRequestInfo::ResourceTypeScript);
        if (!language.isEmpty())
            QCOMPARE(QUrlQuery(requests.at(0).url).queryItemValue(QStringLiteral("language")), language);
    }
}

// element is the id of the page element the provider's map must be built on.
void tst_MapPages::lateProviderDrawsTheRouteGivenBefore_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("fake");
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("markersOfOnePoint");

    // Both Google rows build the map on the element with the id "map".
    QTest::newRow("google") << "quilangg.html" << QString::fromUtf8(kFakeGoogle) << "map" << 3;
    QTest::newRow("google ru") << "quilangg_ru.html" << QString::fromUtf8(kFakeGoogle) << "map" << 3;
    // This provider's page puts no markers on a route of one point.
    QTest::newRow("baidu") << "quilanbd.html" << QString::fromUtf8(kFakeBaidu) << "map_canvas" << 0;
}

// Gives a route and a move to a page without its provider, then runs the fake provider and
// initMap, and checks that the route given earlier appears on the provider's map and keeps
// working.
void tst_MapPages::lateProviderDrawsTheRouteGivenBefore()
{
    QFETCH(QString, page);
    QFETCH(QString, fake);
    QFETCH(QString, element);
    QFETCH(int, markersOfOnePoint);

    // The route and the move are given while the provider is still missing.
    openPage(page);
    run(QStringLiteral("initGPSLine(%1, '%2')").arg(QLatin1String(kRoute), QLatin1String(kRouteColor)));
    run(QStringLiteral("moveGPS({lng:11.577200,lat:48.138600})"));

    // The provider's loader arrives and calls back.
    run(fake);
    // Calls initMap as the provider's loader would; afterwards the page must report its map ready.
    QVERIFY(run(QStringLiteral("initMap(); quilanRouteState().mapReady")).toBool());
    // The world shown meanwhile gives the page to the provider's map.
    QCOMPARE(run(QStringLiteral("quilanRouteState().fallback")).toBool(), false);
    // The world element is hidden once the provider's map takes over.
    QCOMPARE(run(QStringLiteral("getComputedStyle(document.getElementById('world')).display")).toString(),
             QStringLiteral("none"));
    QVariantMap s = state(kFakeState);
    QCOMPARE(s.value("element").toString(), element);
    // The moving marker keeps the move given before the provider arrived: kRoute's third point,
    // 11.5772, 48.1386.
    verifyWholeRoute(s, lngLat(11.5772, 48.1386));
    if (QTest::currentTestFailed())
        return;

    run(QStringLiteral("moveGPS({lng:11.578900,lat:48.139100})"));
    QVERIFY(samePoint(state(kFakeState).value("moving"), lngLat(11.5789, 48.1391)));

    run(QStringLiteral("clearGPSLine()"));
    s = state(kFakeState);
    QCOMPARE(s.value("lines").toInt(), 0);
    QCOMPARE(s.value("markers").toInt(), 0);

    // A route of one point: one line, and as many markers as the row says.
    run(QStringLiteral("initGPSLine([{lng:11.575400,lat:48.137100}], '%1')").arg(QLatin1String(kRouteColor)));
    s = state(kFakeState);
    QCOMPARE(s.value("lines").toInt(), 1);
    QCOMPARE(s.value("markers").toInt(), markersOfOnePoint);
    // On the Baidu row no marker stands here; the errors check below still requires this move to
    // throw nothing.
    run(QStringLiteral("moveGPS({lng:11.578900,lat:48.139100})"));

    QVERIFY2(m_page->errors.isEmpty(), qPrintable(m_page->errors.join('\n')));
}

int main(int argc, char **argv)
{
    // The web engine shares its OpenGL context with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // QApplication rather than QCoreApplication, because the tests show widgets.
    QApplication app(argc, argv);
    tst_MapPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MapPages.moc"
