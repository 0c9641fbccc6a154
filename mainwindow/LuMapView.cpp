#include "LuMapView.h"

#include "AppConstants.h"
#include "DraveloMapKeys.h"
#include "DraveloMaps.h"
#include "HWDefaultSettings.h"
#include "HWFileManager.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuMapBridge.h"
#include "LuMapPage.h"
#include "LuMapPoints.h"
#include "LuMapRequestInterceptor.h"
#include "LuMapScheme.h"
#include "LuMapSchemeHandler.h"
#include "LuMapWebPage.h"
#include "LuTrackPoint.h"

#include <QCoreApplication>
#include <QDir>
#include <QChildEvent>
#include <QEventLoop>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <QStandardPaths>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtDebug>

namespace {
// Ends a wait when the widget it watches has painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QEventLoop *loop)
        : m_loop(loop)
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, m_loop, &QEventLoop::quit); // once the paint is done
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *m_loop;
};
} // namespace

LuMapView::LuMapView(QWebEngineView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_bridge(new LuMapBridge(this))
    , m_channel(new QWebChannel(this))
{
    m_channel->registerObject(QStringLiteral("bridge"), m_bridge);
    connect(m_view, &QWebEngineView::loadFinished, this, &LuMapView::loaded);
    // The map takes the keys when it is clicked, never by itself: hiding
    // the picture that holds them, or activating the window, passes them
    // along the tab chain, and on the map Left and Right would pan it
    // instead of switching recordings. The page draws into a child widget
    // made with each page; it gets the same rule.
    m_view->setFocusPolicy(Qt::ClickFocus);
    m_view->installEventFilter(this);
}

bool LuMapView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::ChildPolished) {
        auto *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            static_cast<QWidget *>(child)->setFocusPolicy(Qt::ClickFocus);
    }
    return QObject::eventFilter(watched, event);
}

void LuMapView::start()
{
    if (m_started)
        return;
    m_started = true;
    QWebEngineProfile *profile =
        LuMapWebPage::persistentProfile(HWFileManager::instance()->cacheRoot() + QStringLiteral("/MapCache"), this);
    m_schemeHandler = new LuMapSchemeHandler(profile);
    profile->installUrlSchemeHandler(LuMapScheme::kName, m_schemeHandler);
    m_interceptor = new LuMapRequestInterceptor(profile);
    profile->setUrlRequestInterceptor(m_interceptor);
    auto *page = new LuMapWebPage(profile, m_view);
    page->setBackgroundColor(QColor(34, 34, 34));
    page->setWebChannel(m_channel);
    m_view->setPage(page);
    m_view->show();
    reload();
}

void LuMapView::reload()
{
    if (!m_started)
        return;
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    LuMapPage::Choice choice = LuMapPage::choose(settings->mapType(), settings->language(),
                                                       DraveloMapKeys::kHasGoogleKey, DraveloMapKeys::kHasBaiduKey);
    if (choice.fellBack && !m_fallbackLogged) {
        m_fallbackLogged = true;
        qCInfo(lcMap) << "LuMapView::reload" << "map type" << settings->mapType()
                      << "has no provider key in this build: showing OpenStreetMap instead";
    }
    // Without the network only the Leaflet page draws anything.
    if (settings->mapNetworkOff() && choice.mapType != LuMapPage::OpenStreetMap) {
        choice.mapType = LuMapPage::OpenStreetMap;
        choice.pageName = QStringLiteral("/quilanos.html");
    }
    m_mapType = choice.mapType;
    configureSources();
    // The Leaflet page draws offline (the world, the map files): it comes
    // through the program's scheme, with everything it shows.
    const QUrl url = m_mapType == LuMapPage::OpenStreetMap ? LuMapScheme::pageUrl(choice.pageName)
                                                           : draveloMapPageUrl(choice.pageName);
    // Where the page's files are read: the installed ones, the build's, or
    // the copy compiled in.
    qCDebug(lcMap) << "LuMapView::reload" << url.toString() << "from" << LuMapSchemeHandler::pageFolders().first();
    m_view->load(url);
}

void LuMapView::configureSources()
{
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    LuMapSources sources;
    sources.files = settings->mapFiles();
    sources.networkAllowed = !settings->mapNetworkOff();
    sources.onlineTemplate = settings->mapTileUrl();
    sources.onlineAttribution =
        QStringLiteral("&copy; <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> contributors");
    // The provider's usage rules ask for a User-Agent that names the program.
    sources.userAgent = QByteArrayLiteral("DraveloPlayer/") + AppConstants::kProgramVersion;
    sources.cacheFolder = HWFileManager::instance()->cacheRoot() + QStringLiteral("/MapTiles");
    sources.cacheCapBytes = qint64(settings->mapTileCacheMB()) * 1024 * 1024;
    sources.pageFolders = LuMapSchemeHandler::pageFolders();
    m_interceptor->setNetworkAllowed(sources.networkAllowed);
    m_schemeHandler->configure(sources);
}

int LuMapView::leavingRequests() const
{
    return m_interceptor ? m_interceptor->leavingRequests() : 0;
}

bool LuMapView::usesMapDatum() const
{
    return LuMapPage::usesMapDatum(m_mapType);
}

void LuMapView::loaded(bool ok)
{
    if (!ok) {
        qCWarning(lcMap) << "LuMapView::loaded" << "cannot load" << m_view->url();
        emit loadFailed();
        return;
    }
    emit ready();
}

void LuMapView::call(const QString &function, const QJsonArray &arguments)
{
    if (m_view->url().isEmpty())
        return;
    // Only the page's own functions, by name; the values as one JSON array
    // spread over the parameters. JSON is a script's literal, but for two
    // line separators older engines refuse inside strings.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!name.match(function).hasMatch()) {
        qCWarning(lcMap) << "LuMapView::call" << "not a function name:" << function;
        return;
    }
    QString values = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    values.replace(QChar(0x2028), QLatin1String("\\u2028")).replace(QChar(0x2029), QLatin1String("\\u2029"));
    m_view->page()->runJavaScript(function + QStringLiteral(".apply(null, ") + values + QLatin1Char(')'));
}

void LuMapView::showRoute(const LuFileInfoModel &lead)
{
    call(QStringLiteral("initGPSLine"),
         {LuMapPoints::route(lead.samples(), LuMapPage::usesMapDatum(m_mapType)), QStringLiteral("#5298ff")});
}

void LuMapView::showTripRoute(const QJsonArray &parts, int playing)
{
    call(QStringLiteral("initTripLine"), {parts, playing, QStringLiteral("#5298ff")});
}

void LuMapView::clearRoute()
{
    call(QStringLiteral("clearGPSLine"));
}

void LuMapView::moveMarker(const QJsonObject &point)
{
    call(QStringLiteral("moveGPS"), {point});
}

void LuMapView::showDrives(const QJsonArray &drives, bool fit)
{
    call(QStringLiteral("showDrives"), {drives, QStringLiteral("#ffb84d"), fit});
}

void LuMapView::clearDrives()
{
    call(QStringLiteral("clearDrives"));
}

QString LuMapView::grabRoute(const QVector<LuTrackPoint> &track)
{
    if (track.isEmpty() || !m_view->isVisible())
        return QString();
    QJsonArray points;
    for (const LuTrackPoint &p : track)
        points.append(LuMapPoints::point(p.longitude, p.latitude));
    // The page says when this route is on the screen; the window goes on
    // meanwhile. A page that never says (its provider away) is taken as it
    // stands after the timeout.
    const QString tag = QStringLiteral("grab-%1").arg(++m_grabs);
    QEventLoop drawn;
    const QMetaObject::Connection told =
        connect(m_bridge, &LuMapBridge::routeDrawn, &drawn, [&drawn, tag](const QString &what) {
            if (what == tag)
                drawn.quit();
        });
    QTimer::singleShot(kDrawnTimeoutMs, &drawn, &QEventLoop::quit);
    call(QStringLiteral("initGPSLine"), {points, QStringLiteral("#ff8c1a"), tag});
    drawn.exec();
    disconnect(told);
    // The page's frame reaches the window's surface on its own way: the
    // picture waits for the surface's next paint (briefly, if none comes).
    if (QWidget *surface = m_view->focusProxy()) {
        QEventLoop painted;
        PaintWatch watch(&painted);
        surface->installEventFilter(&watch);
        surface->update();
        QTimer::singleShot(kPaintTimeoutMs, &painted, &QEventLoop::quit);
        painted.exec();
        surface->removeEventFilter(&watch);
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QString picture = QDir(folder).filePath(QStringLiteral("dravelo-map-%1.png").arg(QCoreApplication::applicationPid()));
    if (!m_view->grab().save(picture, "PNG"))
        picture.clear();
    clearRoute();
    return picture;
}
