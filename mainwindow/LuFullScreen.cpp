#include "LuFullScreen.h"

#include "LuLog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtDebug>

LuFullScreen::LuFullScreen(QWidget *window, const QList<QWidget *> &aside)
    : m_window(window)
{
    for (QWidget *widget : aside)
        m_aside << widget;
}

void LuFullScreen::enter()
{
    if (m_active)
        return;
    m_active = true;
    for (QWidget *widget : qAsConst(m_aside))
        if (widget)
            widget->hide();
    m_restoreRect = m_window->geometry();
    qCDebug(lcUi) << "LuFullScreen::enter" << "restore rect is" << m_restoreRect;
    // Around the pictures the screen is black, as in any player.
    m_style = m_window->styleSheet();
    // Only the window itself: dialogs opened from it take its sheet too.
    m_window->setStyleSheet(QStringLiteral("#%1 { background-color: rgb(0, 0, 0); }").arg(m_window->objectName()));
    // The panes move and grow but are never re-created: libmpv keeps
    // drawing into the same native windows.
    m_window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
}

void LuFullScreen::leave()
{
    if (!m_active)
        return;
    m_active = false;
    for (QWidget *widget : qAsConst(m_aside))
        if (widget)
            widget->show();
    qCDebug(lcUi) << "LuFullScreen::leave" << "restore rect is" << m_restoreRect;
    m_window->setStyleSheet(m_style);
    m_window->setGeometry(m_restoreRect);
}
