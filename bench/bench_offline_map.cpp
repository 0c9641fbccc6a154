// The offline map through the program's scheme, as the player shows it:
//   first map: from load() until the page shows the world and the roads of
//     a map file (made from an extract with tilemaker, as a user makes it);
//   pan: a tile's width to the east, until the vector layer has drawn every
//     tile it shows (the median of 40 pans over ground never shown before);
//   a route of 100,000 points, from the call until the frame after it
//     was drawn.
// Needs an X display, osmium and tilemaker. Prints its own figures.
#include "LuMapRequestInterceptor.h"
#include "LuMapScheme.h"
#include "LuMapSchemeHandler.h"
#include "LuRouteMapPainter.h"
#include "MapFileFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QEventLoop>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

QWebEngineView *g_view = nullptr;

// Waits in a real event loop: polling with QTest::qWaitFor delays every
// request the page makes of the scheme handler by a few hundred ms here.
QVariant run(const QString &script, int ms = 60000)
{
    auto answer = std::make_shared<std::pair<bool, QVariant>>();
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    g_view->page()->runJavaScript(script, [answer, guard](const QVariant &value) {
        *answer = {true, value};
        if (guard)
            guard->quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!answer->first)
        loop.exec();
    return answer->second;
}

bool waitFor(const QString &condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (run(condition).toBool())
            return true;
        QEventLoop pause;
        QTimer::singleShot(2, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return false;
}

QString longRoute(int count)
{
    QString text = QStringLiteral("[");
    text.reserve(count * 32);
    double lng = 11.5754, lat = 48.1371;
    for (int i = 0; i < count; ++i) {
        const double heading = 0.6 * std::sin(i / 300.0) + i / 1200.0;
        lat += 0.000125 * std::cos(heading);
        lng += 0.000187 * std::sin(heading);
        text += QString::asprintf("{lng:%.6f,lat:%.6f},", lng, lat);
    }
    text += QLatin1Char(']');
    return text;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    LuMapScheme::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QTemporaryDir dir;
    QString log;
    const QString mbtiles = MapFileFixture::makeMbTiles(dir.path(), &log);
    if (mbtiles.isEmpty()) {
        std::fprintf(stderr, "cannot make the map file: %s\n", qPrintable(log));
        return 1;
    }
    QWebEngineProfile profile;
    auto *handler = new LuMapSchemeHandler(&profile);
    profile.installUrlSchemeHandler(LuMapScheme::kName, handler);
    LuMapRequestInterceptor interceptor;
    interceptor.setNetworkAllowed(false);
    profile.setUrlRequestInterceptor(&interceptor);
    LuMapSources sources;
    sources.files = QStringList{mbtiles};
    sources.networkAllowed = false;
    sources.cacheFolder = dir.filePath(QStringLiteral("cache"));
    sources.cacheCapBytes = 1 << 20;
    sources.pageFolders = LuMapSchemeHandler::pageFolders();
    QSignalSpy checked(handler, &LuMapSchemeHandler::filesChecked);
    handler->configure(sources);
    checked.wait(10000);

    QWebEngineView view;
    view.setPage(new QWebEnginePage(&profile, &view));
    view.resize(800, 600);
    view.show();
    g_view = &view;
    QTest::qWaitForWindowExposed(&view);

    // The web engine starts a process for the page's origin with its first
    // page (seconds on a busy machine): the player does that once, at start.
    {
        QSignalSpy warm(&view, &QWebEngineView::loadFinished);
        view.load(LuMapScheme::pageUrl(QStringLiteral("/quilanos.html")));
        warm.wait(30000);
    }
    // First map: the page opens on the extract at zoom 16 (as after a route
    // was fitted); drawn when the vector layer reports its tiles loaded.
    QElapsedTimer first;
    first.start();
    qint64 loadedAt = -1;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&] { loadedAt = first.elapsed(); });
    view.load(LuMapScheme::pageUrl(QStringLiteral("/quilanos.html")));
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    if (loadedAt < 0 && !loaded.wait(30000))
        return 1;
    run(QStringLiteral("window.benchDrawn = null; var f = quilanBaseLayers.files[0]; var t0 = performance.now();"
                       " f.once('load', function () { window.benchDrawn = performance.now() - t0; });"
                       " quilanMap.setView([48.137, 11.575], 16, {animate: false}); true"));
    if (!waitFor(QStringLiteral("window.benchDrawn !== null")))
        return 1;
    std::printf("first map (world + offline file): %lld ms from the page's load event (%lld ms from load()),"
                " of which %.0f ms in the page from moving to the file's place until its tiles were drawn\n",
                first.elapsed() - loadedAt, first.elapsed(), run(QStringLiteral("window.benchDrawn")).toDouble());

    // Pans over ground never shown: rows of 8 tiles at zoom 18, each row
    // further south.
    std::vector<double> pans;
    run(QStringLiteral("quilanMap.setView([48.1445, 11.5610], 18, {animate: false}); true"));
    waitFor(QStringLiteral("!quilanBaseLayers.files[0]._loading"));
    for (int i = 0; i < 40; ++i) {
        const bool newRow = i % 8 == 0 && i > 0;
        const QString move = newRow ? QStringLiteral("quilanMap.panBy([-2048, 256], {animate: false});")
                                    : QStringLiteral("quilanMap.panBy([256, 0], {animate: false});");
        run(QStringLiteral("window.benchPan = null; var t0 = performance.now();"
                           " quilanBaseLayers.files[0].once('load', function () { window.benchPan = performance.now() - t0; });"
                           " %1 true").arg(move));
        if (!waitFor(QStringLiteral("window.benchPan !== null"), 5000))
            continue; // nothing new came into view
        if (!newRow)
            pans.push_back(run(QStringLiteral("window.benchPan")).toDouble());
    }
    std::printf("pan a tile (local MBTiles, zoom 18): median %.1f ms over %zu pans, slowest %.1f ms\n",
                median(pans), pans.size(), pans.empty() ? 0.0 : *std::max_element(pans.begin(), pans.end()));

    // A route of 100,000 points.
    const QString route = longRoute(100000);
    std::vector<double> routes;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        run(QStringLiteral("window.benchPainted = false; initGPSLine(%1, '#5298ff');"
                           " requestAnimationFrame(function () { requestAnimationFrame(function () {"
                           " window.benchPainted = true; }); }); true").arg(route));
        waitFor(QStringLiteral("window.benchPainted"), 30000);
        routes.push_back(timer.elapsed());
        run(QStringLiteral("clearGPSLine(); true"));
    }
    std::printf("route of 100,000 points: median %.0f ms from the call to the frame after drawing (%.1f MB of script)\n",
                median(routes), route.size() / 1e6);
    std::printf("requests leaving the program: %d\n", interceptor.leavingRequests());

    // The same route drawn with QPainter on the shipped world, as a film
    // made without the window would draw it.
    QFile world(QStringLiteral(DRAVELO_BINARY_DIR "/quilanworld.js"));
    world.open(QIODevice::ReadOnly);
    LuRouteMapPainter painter(QSize(1280, 720));
    painter.setWorld(LuWorldShapes::countries(world.readAll()));
    QVector<LuRouteMapPainter::Point> points;
    double lng = 11.5754, lat = 48.1371;
    for (int i = 0; i < 100000; ++i) {
        const double heading = 0.6 * std::sin(i / 300.0) + i / 1200.0;
        lat += 0.000125 * std::cos(heading);
        lng += 0.000187 * std::sin(heading);
        points.append({lat, lng});
    }
    std::vector<double> paints;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QImage picture = painter.draw(points);
        paints.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("route of 100,000 points drawn with QPainter on the world (1280 x 720): median %.0f ms\n", median(paints));
    return 0;
}
