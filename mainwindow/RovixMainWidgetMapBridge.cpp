// The bridge of RovixMainWidget to the map page: which page, the route of
// the lead file, and the script calls the page answers.
#include "RovixMainWidget.h"

#include "LuTripSession.h"

#include "DraveloMapKeys.h"
#include "DraveloMaps.h"
#include "HWDefaultSettings.h"
#include "HWFileManager.h"
#include "HWPlayWidget.h"
#include "LuCoverWidget.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuMapPage.h"
#include "LuMapWebPage.h"
#include "LuTripIndex.h"
#include "RovixMainWidgetForm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <QWebEngineView>
#include <QtDebug>

void RovixMainWidget::startMap()
{
    if (m_mapStarted)
        return;
    m_mapStarted = true;
    auto *mapPage = new LuMapWebPage(
        LuMapWebPage::persistentProfile(HWFileManager::instance()->cacheRoot() + QStringLiteral("/MapCache"), this),
        ui->webview);
    mapPage->setBackgroundColor(QColor(34, 34, 34));
    ui->webview->setPage(mapPage);
    ui->webview->show();
    loadMap();
}

void RovixMainWidget::loadMap()
{
    // The web engine starts once the window is on screen (or a file is
    // played before that).
    if (!m_mapStarted)
        return;
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    const LuMapPage::Choice choice = LuMapPage::choose(settings->mapType(), settings->language(),
                                                       DraveloMapKeys::kHasGoogleKey, DraveloMapKeys::kHasBaiduKey);
    if (choice.fellBack && !m_fallbackLogged) {
        m_fallbackLogged = true;
        qCInfo(lcMap) << "RovixMainWidget::loadMap" << "map type" << settings->mapType()
                   << "has no provider key in this build: showing OpenStreetMap instead";
    }
    m_mapType = choice.mapType;
    const QUrl url = draveloMapPageUrl(choice.pageName);
    qCDebug(lcMap) << "RovixMainWidget::loadMap" << url.toString();
    ui->webview->load(url);
}

void RovixMainWidget::drawRoute()
{
    LuFileInfoModel *lead = playing()[0];
    if (!lead)
        return;
    // A trip of several recordings shows its whole route.
    const int trip = playingTrip();
    if (trip >= 0 && m_tripSession->index().trip(trip).recordings.size() > 1) {
        updateTripOverview();
        return;
    }
    const QString &route = m_mapType == LuMapPage::Baidu           ? lead->baiduRouteText()
                           : m_mapType == LuMapPage::OpenStreetMap ? lead->osmRouteText()
                                                                   : lead->googleRouteText();
    runMapScript(QStringLiteral("initGPSLine(%1, '#5298ff')").arg(route));
}

void RovixMainWidget::slotLoadFinished(const QUrl &url, const QString &html)
{
    Q_UNUSED(url);
    Q_UNUSED(html);
    qCDebug(lcMap) << "load map result ok";
    drawRoute();
}

void RovixMainWidget::slotLoadError()
{
    qCWarning(lcMap) << "load map result Error";
}

void RovixMainWidget::mapLoadFinishedSlot(bool ok)
{
    qCDebug(lcMap) << "RovixMainWidget::mapLoadFinishedSlot" << ok;
    if (!ok) {
        qCWarning(lcMap) << "RovixMainWidget::mapLoadFinishedSlot" << "cannot load" << ui->webview->url();
        notify(QCoreApplication::translate("RovixMainWidget", "地图页面无法加载，路线和位置暂不显示。详情见日志。"), true);
        return;
    }
    drawRoute();
}

void RovixMainWidget::runMapScript(const QString &script)
{
    if (ui->webview->url().isEmpty())
        return;
    ui->webview->page()->runJavaScript(script);
}
