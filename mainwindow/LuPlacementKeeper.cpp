/*
 * Saves and brings back the window's normal rectangle and whether it was maximised, through the
 * settings. restore() gathers the screens' available areas, the primary first, lets
 * LuWindowPlacement fit the saved rectangle onto them, then maximises through the title bar.
 * save() takes the normal rectangle from the full-screen keeper or the title bar when the window
 * is not in its normal state.
 */
#include "LuPlacementKeeper.h"

#include "HWDefaultSettings.h"
#include "LuFullScreen.h"
#include "LuLog.h"
#include "LuTitleBar.h"
#include "LuWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtDebug>

LuPlacementKeeper::LuPlacementKeeper(QWidget *window, LuTitleBar *titleBar, const LuFullScreen *fullScreen)
    : m_window(window)
    , m_titleBar(titleBar)
    , m_fullScreen(fullScreen)
{
}

void LuPlacementKeeper::restore()
{
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    QVector<QRect> screens;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        screens << primary->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != primary)
            screens << screen->availableGeometry();
    const QRect placed = LuWindowPlacement::onScreens(settings->windowRect(), screens);
    qCDebug(lcUi) << "LuPlacementKeeper::restore" << settings->windowRect() << "->" << placed;
    // An empty result leaves the window where it already is.
    if (!placed.isEmpty())
        m_window->setGeometry(placed);
    if (settings->windowMaximised())
        m_titleBar->onButtonMaxClicked();
}

void LuPlacementKeeper::save() const
{
    const bool maximised = m_titleBar->windowIsMaximised();
    QRect normal = m_fullScreen->active() ? m_fullScreen->restoreRect() : m_window->geometry();
    // Maximised wins over full screen: the title bar's restore point and size replace either
    // rectangle.
    if (maximised) {
        QPoint point;
        QSize size;
        m_titleBar->getRestoreInfo(point, size);
        normal = QRect(point, size);
    }
    HWDefaultSettings::instance()->setWindowPlacement(normal, maximised);
}
