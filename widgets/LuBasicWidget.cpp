/*
 * Base for frameless top-level windows: initTitleBar(), called by a subclass while it builds
 * itself, places a LuTitleBar at the origin and links it to this window.
 */
#include "LuBasicWidget.h"

#include "LuTitleBar.h"

#include <QCoreApplication>
#include <QIcon>

LuBasicWidget::LuBasicWidget(QWidget *parent)
    : QWidget(parent)
{
}

void LuBasicWidget::initTitleBar()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // The desktop's task switcher still needs an icon without a system frame.
    setWindowIcon(QIcon(QStringLiteral(":/images/images/logo.png")));
    m_titleBar = new LuTitleBar(this);
    m_titleBar->move(0, 0);
    m_titleBar->connectWindow(this);
}

void LuBasicWidget::onButtonMinClicked()
{
    showMinimized();
}

void LuBasicWidget::onButtonRestoreClicked()
{
    m_titleBar->restoreWindow(this);
}

void LuBasicWidget::onButtonMaxClicked()
{
    m_titleBar->maximiseWindow(this);
}

void LuBasicWidget::onButtonCloseClicked()
{
    // Closes the whole application, not only this window.
    QCoreApplication::exit(0);
}
