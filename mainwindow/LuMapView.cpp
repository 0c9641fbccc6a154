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
#include "LuMapRequestInterceptor.h"
#include "LuMapScheme.h"
#include "LuMapSchemeHandler.h"
#include "LuMapWebPage.h"
#include "LuTrackPoint.h"

#include <QCoreApplication>
#include <QDir>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtDebug>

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

void LuMapView::run(const QString &script)
{
    if (m_view->url().isEmpty())
        return;
    m_view->page()->runJavaScript(script);
}

void LuMapView::showRoute(const LuFileInfoModel &lead)
{
    const QString &route = m_mapType == LuMapPage::Baidu           ? lead.baiduRouteText()
                           : m_mapType == LuMapPage::OpenStreetMap ? lead.osmRouteText()
                                                                   : lead.googleRouteText();
    run(QStringLiteral("initGPSLine(%1, '#5298ff')").arg(route));
}

void LuMapView::showTripRoute(const QString &parts, int playing)
{
    run(QStringLiteral("initTripLine(%1, %2, '#5298ff')").arg(parts).arg(playing));
}

void LuMapView::clearRoute()
{
    run(QStringLiteral("clearGPSLine()"));
}

void LuMapView::moveMarker(const QString &point)
{
    run(QStringLiteral("moveGPS(%1)").arg(point));
}

void LuMapView::showDrives(const QString &drives, bool fit)
{
    run(QStringLiteral("showDrives(%1, '#ffb84d', %2)").arg(drives, fit ? QStringLiteral("true") : QStringLiteral("false")));
}

void LuMapView::clearDrives()
{
    run(QStringLiteral("clearDrives()"));
}

QString LuMapView::grabRoute(const QVector<LuTrackPoint> &track)
{
    if (track.isEmpty() || !m_view->isVisible())
        return QString();
    QString points = QStringLiteral("[");
    for (const LuTrackPoint &p : track)
        points += QStringLiteral("{lng:%1,lat:%2},").arg(p.longitude, 0, 'f', 6).arg(p.latitude, 0, 'f', 6);
    points += QLatin1Char(']');
    run(QStringLiteral("initGPSLine(%1, '#ff8c1a')").arg(points));
    // The page draws in its own time: the window goes on meanwhile.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QString picture = QDir(folder).filePath(QStringLiteral("dravelo-map-%1.png").arg(QCoreApplication::applicationPid()));
    if (!m_view->grab().save(picture, "PNG"))
        picture.clear();
    clearRoute();
    return picture;
}
