// A one-hour route (3600 points, one a second) handed to the OpenStreetMap
// page as the main window hands it: the time from the call until the page
// has run it and answered, and, measured in the page, until the frame after
// the drawing was painted. Tiles are kept off (as offline) so that only the
// drawing is measured. Needs an X display.
#include <QApplication>
#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <cmath>
#include <unistd.h>

namespace {

// Set in main to the single view before the benchmarks run; run() sends every script through its
// page.
QWebEngineView *g_view = nullptr;
// Built once in main and spliced into the call on every iteration; its length is also reported as
// script_kB.
QString g_route;

class LocalOnly : public QWebEngineUrlRequestInterceptor
{
public:
    // Blocks every request whose scheme is not file, so only local files load, and no tiles or
    // other network loads go out.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        info.block(info.requestUrl().scheme() != QLatin1String("file"));
    }
};

// A winding drive at about 50 km/h, written as "{lng:%1,lat:%2}" points.
QString oneHourRoute()
{
    // Each of the 3600 steps moves lat by up to 0.000125 and lng by up to 0.000187 degrees along a
    // heading that swings with a sine and slowly turns; at second 0 the heading is 0, so the first
    // point only steps north, to lat 48.137225, lng 11.575400.
    QStringList points;
    double lng = 11.5754, lat = 48.1371;
    for (int second = 0; second < 3600; ++second) {
        const double heading = 0.6 * std::sin(second / 300.0) + second / 1200.0;
        lat += 0.000125 * std::cos(heading);
        lng += 0.000187 * std::sin(heading);
        points << QString::asprintf("{lng:%.6f,lat:%.6f}", lng, lat);
    }
    // The result is a JavaScript array literal, ready to be pasted in as a call argument.
    return QLatin1Char('[') + points.join(QLatin1Char(',')) + QLatin1Char(']');
}

QVariant run(const QString &script)
{
    QVariant result;
    bool done = false;
    // The callback writes into this frame's locals, and qWaitFor keeps processing events until it
    // has fired; after 60 s without an answer an invalid QVariant comes back, which the caller
    // reads as 0 points.
    g_view->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 60000))
        return QVariant();
    return result;
}

void BM_InitGPSLineOneHour(benchmark::State &state)
{
    // The page takes its own start time, draws the route, and after two animation frames stores
    // the elapsed ms in window.benchPainted; it returns how many points the page now holds, so the
    // caller can check that all 3600 arrived.
    const QString call = QStringLiteral(
        "(function () { var t0 = performance.now(); window.benchPainted = null;"
        " initGPSLine(%1, '#5298ff');"
        " requestAnimationFrame(function () { requestAnimationFrame(function () {"
        " window.benchPainted = performance.now() - t0; }); });"
        " return quilanRouteState().points; })()").arg(g_route);
    double paintedMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int points = run(call).toInt();
        // With manual time, only the call's round trip counts, not the later wait for painting or
        // the clearing.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (points != 3600)
            state.SkipWithError("the page did not take the whole route");
        QVariant painted;
        // benchPainted stays null until the second frame callback has run, so this polls until it
        // holds a number, for at most 10 s.
        if (!QTest::qWaitFor([&] { return (painted = run(QStringLiteral("window.benchPainted"))).isValid()
                                       && !painted.isNull(); }, 10000))
            state.SkipWithError("the page painted no frame after drawing");
        paintedMs += painted.toDouble();
        // Clearing leaves the next iteration to draw on an empty map.
        run(QStringLiteral("clearGPSLine()"));
    }
    // The mean over iterations: 20 iterations that add up to 400 ms report 20.
    state.counters["painted_ms"] = benchmark::Counter(paintedMs / state.iterations());
    state.counters["script_kB"] = g_route.size() / 1024.0;
}

} // namespace

BENCHMARK(BM_InitGPSLineOneHour)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The web engine's sandbox cannot run as root, so it is turned off in that case only.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Must be set before the QApplication is made, as Qt WebEngine requires.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    LocalOnly interceptor;
    QWebEngineProfile profile;
    profile.setUrlRequestInterceptor(&interceptor);
    QWebEngineView view;
    // The page is built on the intercepted profile and owned by the view.
    view.setPage(new QWebEnginePage(&profile, &view));
    view.resize(480, 360);
    view.show();
    g_view = &view;
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    view.load(QUrl::fromLocalFile(QStringLiteral(DRAVELO_BINARY_DIR "/quilanos.html")));
    // loaded turns true only on a successful load; a failed load, or none within 30 s, ends the
    // program before any benchmark runs.
    if (!QTest::qWaitFor([&] { return loaded; }, 30000)) {
        qCritical("the OpenStreetMap page did not load from %s", DRAVELO_BINARY_DIR);
        return 1;
    }
    g_route = oneHourRoute();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
